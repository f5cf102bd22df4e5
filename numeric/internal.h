// Small helpers that the numeric files share; not part of the library's
// interface.
#ifndef PROBCALC_NUMERIC_INTERNAL_H
#define PROBCALC_NUMERIC_INTERNAL_H

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/numeric.h"

namespace probcalc::detail {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr std::int16_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// Records that a loop ended on a limit before its own stopping test held.
inline void LimitReached(Convergence* status) {
  if (status != nullptr) status->limitReached = true;
}

// Records that a quantile came back as a stand-in value.
inline double Sentinel(Convergence* status, double value) {
  if (status != nullptr) status->sentinel = true;
  return value;
}

// The counting hook: the loop count of the routine that returns.
inline void Count(Convergence* status, std::int32_t count) {
  if (status != nullptr) status->count = count;
}

// A bracket [lo, hi] that holds no double strictly inside it: a bisection
// has converged as far as doubles allow.
inline bool Neighbours(double lo, double hi) {
  const double mid = (lo + hi) / 2;
  return mid == lo || mid == hi;
}

// ln B(a, b) exactly as IncBeta forms it.
inline double LogBeta(double a, double b) {
  return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
}

// IncBeta(x, a, b) with ln B(a, b) given as lbeta = LogBeta(a, b), for callers
// that evaluate many x at the same shapes; the same value as IncBeta.
double IncBetaWithLogBeta(double x, double a, double b, double lbeta, Convergence* status);

// IncGamma(x, a) with ln Gamma(a) given as lnGammaA = LnGamma(a), for callers
// that evaluate many x at the same shape; the same value as IncGamma.
double IncGammaWithLnGamma(double x, double a, double lnGammaA, Convergence* status);

}  // namespace probcalc::detail

#endif  // PROBCALC_NUMERIC_INTERNAL_H
