// The details of a row's distribution beside its probability: the density
// (or for a count the point probability) at the row's point, the mean,
// standard deviation, skewness, excess kurtosis, median and mode, from the
// inputs and results of the row's last accepted calculation.  An inverse row
// gives those of its distribution at the quantile it shows; the bivariate
// normal row its joint density at (h, k) and the correlation r.
//
// Every quantity is computed to full accuracy whatever the method of the
// calculation: closed forms and Boost.Math where they exist (in long double),
// the sums of the noncentral beta's Poisson mixture for its moments, and
// quadratures of the density for the sample correlation coefficient and the
// studentized range.
#ifndef PROBCALC_APP_CORE_DETAILS_H
#define PROBCALC_APP_CORE_DETAILS_H

#include <array>
#include <string>
#include <vector>

namespace probcalc {

struct DetailQuantity {
  enum class Kind {
    Value,        // value
    Pair,         // not unique: value and other, value < other
    None,         // the quantity does not exist
    Infinite,     // the density is unbounded at the point
    NotComputed,  // a quadrature or search did not reach its tolerance
  };
  Kind kind = Kind::None;
  double value = 0.0;
  double other = 0.0;
  // Written as a whole number (the median and mode of a count).
  bool count = false;
};

struct DetailItem {
  std::string label;
  DetailQuantity quantity;
};

// The details of catalogue row `index` (1 to 24) with the inputs and results
// of its last accepted calculation (Calculator::AcceptedInputs and
// AcceptedResults), in the order they are shown: "density" (for the counts
// "probability"), "mean", "standard deviation", "skewness",
// "excess kurtosis", "median", "mode"; for the bivariate normal row
// "density" and "r".  Empty outside 1 to 24.
std::vector<DetailItem> ComputeDetails(int index, const std::array<double, 4>& inputs,
                                       const std::array<double, 3>& results);

// A quantity as shown: the ten-decimal format (whole numbers for counts)
// with the exponent form below 1e-5 in magnitude, "none", "infinite",
// "could not be computed", and a pair as "a and b".
std::string DetailText(const DetailQuantity& quantity);

struct DetailLine {
  std::string label;
  std::string value;
};

// ComputeDetails with each quantity as DetailText writes it.
std::vector<DetailLine> DetailLines(int index, const std::array<double, 4>& inputs,
                                    const std::array<double, 3>& results);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_DETAILS_H
