// Weibull distribution in rate form, F(t) = 1 - exp(-(lambda t)^gamma), with
// rate lambda > 0 and shape gamma > 0, and its closed-form inverse.  Shape 1
// (the exponential distribution) takes its own formula without the power.
#include <cmath>
#include <limits>

#include "numeric/numeric.h"

namespace probcalc {

namespace {

// e^y rounds to +0 for every y below this (the least subnormal double is
// e^-744.4), and exp is slow there: such exponentials are not taken.
constexpr double kExpUnderflow = -746;

double Exp(double y) {
  return y < kExpUnderflow ? 0.0 : std::exp(y);
}

}  // namespace

double WeibullCdf(double t, double lambda, double gamma) {
  if (lambda <= 0) return 0.0;
  if (gamma <= 0) return 0.0;
  if (t < 0) return 0.0;
  if (gamma == 1) return 1 - Exp(-lambda * t);
  return 1 - Exp(-std::pow(lambda * t, gamma));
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
