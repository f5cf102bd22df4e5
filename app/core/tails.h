// Tails and intervals of a row's last accepted calculation: the row's own
// lower and upper tails, the two-sided probability, and the probabilities
// between and outside X and a second bound A; for an inverse row, where
// alpha = P lies: the row's quantile, the quantile of 1 - P, and the
// equal-tailed pair.  Every probability and quantile comes from the row's
// own entries through the calculation cycle, with the method that computed
// the row's stored results.
#ifndef PROBCALC_APP_CORE_TAILS_H
#define PROBCALC_APP_CORE_TAILS_H

#include <optional>
#include <string>
#include <vector>

#include "app/core/calculator.h"

namespace probcalc {

enum class Tail { Lower, Upper, TwoSided, Between, Outside };

// An interval lo < x <= hi of the variable; an end may be infinite.
struct TailInterval {
  double lo = 0.0;
  double hi = 0.0;
};

struct TailOutcome {
  // False where the choice does not apply to the row, or a calculation
  // behind it was not accepted; `message` says why.
  bool ok = false;
  std::string message;
  // "P(-1.96 < x ≤ 1.96)" and "0.9500042097"; for an inverse row's
  // two-sided choice the value is the pair, "-1.9599639845 and 1.9599639845".
  std::string label;
  std::string value;
  // The probability (or the quantile, or the smaller of the pair) and, for
  // the pair, the larger.
  double probability = 0.0;
  double second = 0.0;
  // Where that probability lies, for the picture: one interval, or two for
  // the two-sided and outside choices.  Empty for the bivariate normal.
  std::vector<TailInterval> region;
};

// Where a forward row reads its point X: the input slot (0 to 3), whether
// X is a count, and the values it may take with the row's other accepted
// inputs.  Empty for inverse rows and the bivariate normal.
struct PointShape {
  int slot = 0;
  bool count = false;
  double lo = 0.0;
  double hi = 0.0;
};
std::optional<PointShape> PointOf(const Calculator& calculator, int index);

// The second bound A at first: the point as far below the centre (the
// distribution's mean, or its median where it has no mean) as X is above
// it, kept within the values the row accepts (whole for counts).  Empty for
// inverse rows and the bivariate normal.
std::optional<double> DefaultBound(const Calculator& calculator, int index);

// The choice `tail` for catalogue row `index` after an accepted calculation;
// `bound` is A for Between and Outside (DefaultBound where empty).  The
// calculator is left as it is: the other bound runs on a copy.
TailOutcome ComputeTail(const Calculator& calculator, int index, Tail tail,
                        std::optional<double> bound = std::nullopt);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_TAILS_H
