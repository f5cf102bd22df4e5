// The row table: one record per calculation of the catalogue, holding what
// the rest of the program needs to know about a row besides its texts (which
// the catalogue keeps): its calculation entries, the kind of each result, the
// inputs it reads, whether it is a quantile and of which row, and where its
// accuracy notes come from.  Dispatch, the calculation cycle, the accuracy
// notes, the plot model, the command line, the accuracy tool, the benchmarks
// and the fuzz target look a row up here instead of switching on its number.
//
// Adding a calculation: its family file in numeric/ (functions and entry),
// its texts in the catalogue, and its record below.
#ifndef PROBCALC_APP_CORE_ROW_TABLE_H
#define PROBCALC_APP_CORE_ROW_TABLE_H

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>

#include "app/core/catalogue.h"
#include "numeric/numeric.h"

namespace probcalc {

class RegionBuilder;

// The 24 rows, named; the value of each is its catalogue index.
enum class Row : std::int16_t {
  Beta = 1,
  InverseBeta,
  Binomial,
  InverseBinomial,
  BivariateNormal,
  ChiSquare,
  InverseChiSquare,
  Correlation,
  F,
  InverseF,
  Gamma,
  InverseGamma,
  Normal,
  InverseNormal,
  T,
  InverseT,
  Hypergeometric,
  NegativeBinomial,
  Poisson,
  Weibull,
  InverseWeibull,
  StudentizedRange,
  InverseStudentizedRange,
  InverseCorrelation,
};

constexpr int IndexOf(Row row) {
  return static_cast<int>(row);
}

// What a result box of the row shows.
enum class Shown : std::uint8_t {
  None,         // the box is not used
  Probability,  // a probability, ten decimals, in [0, 1]
  Value,        // a value of the variable (a z value, a quantile), ten decimals
  Count,        // a whole number
};

struct RowResult {
  Shown shown = Shown::None;
  // Where the value may lie: a quantile in its distribution's support, a
  // count not below 0.  Probabilities lie in [0, 1].
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
};

// The family whose picture a row draws; the plot model maps each to its
// builder (app/core/plot_rows.h), so that the programs link the plot model
// only where they draw.
enum class PlotFamily : std::uint8_t {
  Beta,
  Binomial,
  BivariateNormal,
  ChiSquare,
  Correlation,
  F,
  Gamma,
  Normal,
  T,
  Hypergeometric,
  NegativeBinomial,
  Poisson,
  Weibull,
  StudentizedRange,
};
inline constexpr int kPlotFamilyCount = 14;

// How the details and the tails read a forward row's variable: its name in
// the tails' labels, the input holding the point, the results holding its
// two tails, and the values the point may take.
struct RowVariable {
  const char* name = "x";
  int input = 0;  // 0-based, as the result slots below
  int lower = 0;
  int upper = 1;
  bool count = false;  // whole numbers: point probabilities, P(x > X)
  // The point lies in [lo, hi], and at most each input of hiInputs (bit i
  // for slot i); with sampleSurplus at least R + M - N, the marked items a
  // sample of R from N must hold when N - M are unmarked.
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  std::uint8_t hiInputs = 0;
  bool sampleSurplus = false;
};

// Where the two-sided probability is P(|x - centre| >= |X - centre|): the
// centre is input centreInput (0 where -1), while input whileZero is 0
// (always where -1).  Rows that are not symmetric take 2 min(lower, upper).
struct RowSymmetry {
  bool symmetric = false;
  int centreInput = -1;
  int whileZero = -1;
};

struct RowRecord {
  Row row = Row::Beta;
  // For an inverse row, the row whose quantile it computes; a row that is
  // not an inverse names itself.
  Row inverseOf = Row::Beta;
  // The input holding the given probability of an inverse row, 1 to 4; 0
  // for the other rows.
  int probabilityInput = 0;
  // The inputs the row reads: bit i for input box i + 1.
  std::uint8_t inputs = 0;
  // The inputs it truncates to whole numbers before it computes (counts).
  std::uint8_t truncated = 0;
  std::array<RowResult, 3> results{};
  // The classic method, and the full-accuracy one (nullptr until the row
  // has its own).
  CalculationEntry classic = nullptr;
  CalculationEntry accurate = nullptr;
  // Adds the row's accuracy-note regions (app/core/accuracy_notes.h).
  void (*regions)(RegionBuilder& builder) = nullptr;
  // Whose picture the row draws: also the distribution its details and
  // tails describe (app/core/details.h, tails.h).
  PlotFamily plot = PlotFamily::Beta;
  // The variable of a forward row (an inverse row reads its forward
  // row's), the result holding an inverse row's quantile, and the symmetry
  // the two-sided probability uses.
  RowVariable variable{};
  int quantileResult = 0;
  RowSymmetry symmetry{};

  int index() const { return IndexOf(row); }
  bool inverse() const { return inverseOf != row; }
  bool UsesInput(int i) const { return (inputs >> i & 1U) != 0; }
  bool Truncates(int i) const { return (truncated >> i & 1U) != 0; }
  int InputCount() const { return std::popcount(inputs); }
  int ResultCount() const {
    int used = 0;
    for (const RowResult& result : results)
      used += result.shown != Shown::None ? 1 : 0;
    return used;
  }
};

// Every record, in catalogue order.
std::span<const RowRecord> Rows();

// The record of a row, or of catalogue index 1 to 24.
const RowRecord& RecordOf(Row row);
// nullptr outside 1 to 24.
const RowRecord* RecordAt(int index);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_ROW_TABLE_H
