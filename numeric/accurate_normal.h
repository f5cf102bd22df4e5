// The normal distribution as the accurate methods of our own use it: tails
// by erfc with their relative digits, and logs of tails beyond the doubles;
// not part of the library's interface.
#ifndef PROBCALC_NUMERIC_ACCURATE_NORMAL_H
#define PROBCALC_NUMERIC_ACCURATE_NORMAL_H

#include <cmath>

namespace probcalc::detail {

inline constexpr double kLogSqrtTwoPi = 0.91893853320467274178032973640562;
inline constexpr double kSqrtHalf = 0.70710678118654752440084436210485;
inline constexpr double kInvSqrtTwoPi = 0.39894228040143267793994605993438;

// From here on ln Q(x) comes from Laplace's continued fraction for Mills'
// ratio (Q itself is near the smallest doubles by x = 37.5).
inline constexpr double kContinuedFractionFrom = 37;
inline constexpr int kContinuedFractionTerms = 40;

inline double UpperPhi(double x) {
  return 0.5 * std::erfc(x * kSqrtHalf);
}
inline double Phi(double x) {
  return 0.5 * std::erfc(-x * kSqrtHalf);
}
inline double LogNormalDensity(double z) {
  return -0.5 * z * z - kLogSqrtTwoPi;
}

// ln Q(x), also where Q(x) is below the doubles.
inline double LogUpperPhi(double x) {
  if (x < kContinuedFractionFrom) return std::log(UpperPhi(x));
  // Q(x) = phi(x) / (x + 1 / (x + 2 / (x + 3 / (x + ...)))).
  double cf = x;
  for (int j = kContinuedFractionTerms; j >= 1; --j)
    cf = x + j / cf;
  return LogNormalDensity(x) - std::log(cf);
}

// ln Phi(x).
inline double LogPhi(double x) {
  if (x > 0) return std::log1p(-UpperPhi(x));
  return LogUpperPhi(-x);
}

}  // namespace probcalc::detail

#endif  // PROBCALC_NUMERIC_ACCURATE_NORMAL_H
