// Weibull distribution in rate form, F(t) = 1 - exp(-(lambda t)^gamma), with
// rate lambda > 0 and shape gamma > 0, and its closed-form inverse.  Shape 1
// (the exponential distribution) takes its own formula without the power.
#include <cmath>
#include <limits>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

using detail::ExpOrZero;

double WeibullCdf(double t, double lambda, double gamma) {
  if (lambda <= 0) return 0.0;
  if (gamma <= 0) return 0.0;
  if (t < 0) return 0.0;
  if (gamma == 1) return 1 - ExpOrZero(-lambda * t);
  return 1 - ExpOrZero(-std::pow(lambda * t, gamma));
}

double InvWeibull(double p, double lambda, double gamma) {
  if (lambda <= 0) return 0.0;
  if (gamma <= 0) return 0.0;
  if (p < 0 || p >= 1) return 0.0;
  if (gamma == 1) return (-std::log(1 - p)) / lambda;
  return std::pow(-std::log(1 - p), 1 / gamma) / lambda;
}

EntryOutcome WeibullEntry(InputVector& x) {
  const double lambda = x(1);
  const double gamma = x(2);
  const double t = x(3);
  if (!(0 < lambda && 0 < gamma && 0 <= t)) {
    return EntryOutcome::Rejected("0 < Lambda, 0 < Gamma, 0 <= T");
  }
  const double p = WeibullCdf(t, lambda, gamma);
  return EntryOutcome::Complements(p);
}

EntryOutcome InverseWeibullEntry(InputVector& x) {
  const double lambda = x(1);
  const double gamma = x(2);
  const double p = x(3);
  if (!(0 < lambda && 0 < gamma && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("0 < Lambda, 0 < Gamma, 0 <= P < 1");
  }
  EntryOutcome out;
  out.Value(0, InvWeibull(p, lambda, gamma), 0.0, std::numeric_limits<double>::infinity());
  return out;
}

}  // namespace probcalc
