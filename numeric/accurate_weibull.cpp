// Accurate Weibull distribution in rate form, F(t) = 1 - exp(-(lambda t)^gamma)
// (rows 20 and 21).
//
// Method: the closed forms, evaluated so that no rounding is magnified.
// With u = (lambda t)^gamma = exp(gamma ln(lambda t)) the lower tail is
// -expm1(-u) and the upper tail exp(-u), each computed as itself.  A large
// shape magnifies any error in ln(lambda t) by gamma, so the product
// lambda t is formed exactly as a head and a tail (the tail from a fused
// multiply-add) and its logarithm taken as log1p of (head - 1) + tail near 1,
// in double: gamma ln(lambda t) is ln u, so a relative error of a few units
// in the last place of each step leaves u within a few units times ln u,
// and exp(-u) within u of that (5e-13 relative at u = 690, a tail of
// 1e-300), well inside what the rows show.  The quantile is
// (-ln(1 - P))^(1 / gamma) / lambda, with -log1p(-P) below P = 1/2 and -ln
// of the exact complement 1 - P above.
// Boost.Math's weibull_distribution computes the same closed forms, in the
// scale form with scale 1 / lambda, which rounds 1 / lambda first: here the
// rate is used as read.
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Positive;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// ln(lambda t) for lambda, t > 0, with the product's rounding taken back.
double LogProduct(double lambda, double t) {
  const double head = lambda * t;
  if (!std::isnormal(head)) return std::log(lambda) + std::log(t);
  const double tail = std::fma(lambda, t, -head);
  if (head >= 0.5 && head <= 2) return std::log1p((head - 1) + tail);
  return std::log(head) + tail / head;
}

}  // namespace

AccurateTails AccurateWeibullTails(double t, double lambda, double gamma, Convergence* status) {
  AccurateTails out;
  if (t <= 0) {
    out.upper = 1;
    return out;
  }
  const double u = std::exp(gamma * LogProduct(lambda, t));
  out.lower = Positive(-std::expm1(-u), status);
  out.upper = Positive(std::exp(-u), status);
  return out;
}

double AccurateWeibullQuantile(double p, double lambda, double gamma, Convergence* status) {
  if (p <= 0) return 0;
  const double w = p <= 0.5 ? -std::log1p(-p) : -std::log(1 - p);
  const double t = std::exp(std::log(w) / gamma) / lambda;
  if (!std::isfinite(static_cast<double>(t)) && status != nullptr) status->limitReached = true;
  return Positive(t, status);
}

EntryOutcome AccurateWeibullEntry(InputVector& x) {
  const double lambda = x(1);
  const double gamma = x(2);
  const double t = x(3);
  if (!(0 < lambda && 0 < gamma && 0 <= t)) {
    return EntryOutcome::Rejected("0 < Lambda, 0 < Gamma, 0 <= T");
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateWeibullTails(t, lambda, gamma, &status), status);
  });
}

EntryOutcome AccurateInverseWeibullEntry(InputVector& x) {
  const double lambda = x(1);
  const double gamma = x(2);
  const double p = x(3);
  if (!(0 < lambda && 0 < gamma && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("0 < Lambda, 0 < Gamma, 0 <= P < 1");
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double q = AccurateWeibullQuantile(p, lambda, gamma, &status);
    EntryOutcome out;
    out.Value(0, q, 0.0, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
