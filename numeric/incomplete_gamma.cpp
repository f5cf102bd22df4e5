// Incomplete gamma function and the gamma and central chi-square
// distributions.
//
// IncGamma evaluates the regularized lower ratio P(a, x) by its power series
// below x = a + 1 and by the continued fraction of the upper tail from there
// on, each with a budget of 1000 terms.  InvIncGamma brackets the root with a
// coarse search (steps of 15 upwards, halving downwards) and bisects on the
// residual, with a budget of 200 evaluations that the search shares.
#include <cmath>
#include <cstdint>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

using detail::kInt16Max;

namespace {

constexpr std::int16_t kIncGammaTerms = 1000;
constexpr std::int16_t kInvIncGammaBudget = 200;

// The series and the fraction with g = LnGamma(a) given.
double Series(double a, double x, std::int16_t maxTerms, double g, Convergence* status) {
  double ap = a;
  double sum = 1 / a;
  double del = sum;
  std::int16_t n = 1;
  for (;;) {
    n = static_cast<std::int16_t>(n + 1);
    ap = ap + 1;
    del = del * x / ap;
    sum = sum + del;
    if (std::fabs(del) < std::fabs(sum) * Precision) break;
    // The 16-bit count stops rather than wrap.
    if (n > maxTerms || n == kInt16Max) {
      detail::LimitReached(status);
      break;
    }
  }
  detail::Count(status, n - 1);
  return sum * std::exp(-x + a * std::log(x) - g);
}

double Fraction(double a, double x, std::int16_t maxTerms, double g, Convergence* status) {
  double gold = 0;
  double a0 = 1;
  double a1 = x;
  double b0 = 0;
  double b1 = 1;
  double fac = 1;
  double G = 0;
  bool converged = false;
  std::int16_t n = 1;
  for (; n <= maxTerms; ++n) {
    const double an = n;
    const double ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      G = b1 * fac;
      if (G != 0 && std::fabs((G - gold) / G) < Precision) {
        converged = true;
        break;
      }
      gold = G;
    }
    if (n == kInt16Max) break;
  }
  if (!converged) detail::LimitReached(status);
  detail::Count(status, converged ? n : maxTerms);
  return std::exp(-x + a * std::log(x) - g) * G;
}

}  // namespace

double IncGammaSeries(double a, double x, std::int16_t maxTerms, Convergence* status) {
  return Series(a, x, maxTerms, LnGamma(a), status);
}

double IncGammaFraction(double a, double x, std::int16_t maxTerms, Convergence* status) {
  return Fraction(a, x, maxTerms, LnGamma(a), status);
}

double detail::IncGammaWithLnGamma(double x, double a, double lnGammaA, Convergence* status) {
  if (x <= 0 || a == 0) return 0.0;
  double r;
  if (x < a + 1) {
    r = Series(a, x, kIncGammaTerms, lnGammaA, status);
  } else {
    r = 1 - Fraction(a, x, kIncGammaTerms, lnGammaA, status);
  }
  if (r > 1) r = 1;
  if (r < 0) r = 0;
  return r;
}

double IncGamma(double x, double a, Convergence* status) {
  if (x <= 0 || a == 0) return 0.0;
  return detail::IncGammaWithLnGamma(x, a, LnGamma(a), status);
}

double InvIncGamma(double p, double a, Convergence* status) {
  std::int16_t count = 0;
  double x = 1.0;
  if (p < 0) return 0.0;
  if (p > 1) return detail::Sentinel(status, detail::kStandInThreeNines);

  // A 16-bit evaluation count that would pass its largest value ends the
  // search: the root lies beyond 491,000 and no answer is given.
  const auto evaluate = [&](double at) {
    if (count == kInt16Max) return false;
    x = at;
    count = static_cast<std::int16_t>(count + 1);
    return true;
  };
  const auto fail = [&] {
    detail::LimitReached(status);
    detail::Count(status, count);
    return detail::kNaN;
  };

  // ln Gamma(a) is the same at every point of the search: formed once.
  const double g = LnGamma(a);
  double P = detail::IncGammaWithLnGamma(x, a, g, status);
  count = 1;
  double lo;
  double hi;
  if (P < p) {
    // The root lies above 1: probes 31, 46, 61, ...; lo stays 1.
    lo = 1;
    hi = 16;
    while (P < p) {
      if (!evaluate(hi + 15)) return fail();
      P = detail::IncGammaWithLnGamma(x, a, g, status);
      hi = x;
    }
  } else if (P > p) {
    // The root lies below 1: probes 0.5, 0.25, ...; hi stays 1.
    lo = 1;
    hi = 1;
    while (P > p) {
      if (!evaluate(lo * 0.5)) return fail();
      P = detail::IncGammaWithLnGamma(x, a, g, status);
      lo = x;
    }
  } else {
    lo = hi = 1;
  }

  // The bisection shares the budget with the search.  A closed bracket ends
  // it as the budget would: re-evaluating its midpoint changes nothing.
  detail::QuantileSearch search{lo, hi, x, P, count};
  constexpr detail::BisectionRules kRules{kInvIncGammaBudget,
                                          detail::ClosedBracket::EvaluateOnceSpendBudget, true};
  detail::Bisect(p, kRules, search, status, [&](double at, double& value) {
    value = detail::IncGammaWithLnGamma(at, a, g, status);
    return detail::Evaluation::Value;
  });
  return search.x;
}

namespace {

// ln Gamma(1/2), which every Erf needs, formed once by LnGamma itself.
double LnGammaHalf() {
  static const double value = LnGamma(0.5);
  return value;
}

}  // namespace

double Erf(double z, Convergence* status) {
  double r = detail::IncGammaWithLnGamma(z * z, 0.5, LnGammaHalf(), status);
  if (z < 0) r = -r;
  return r;
}

double ChiSquareCdf(double x, double df, Convergence* status) {
  if (x > 0 && df > 0) return IncGamma(x / 2, df / 2, status);
  return 0.0;
}

double InvChiSquare(double p, double df, Convergence* status) {
  const double a = df / 2;
  if (p <= 0) return 0.0;
  if (p >= 1) return detail::Sentinel(status, detail::kStandInEightNines);
  return 2 * InvIncGamma(p, a, status);
}

EntryOutcome GammaEntry(InputVector& x) {
  const double shape = x(1);
  const double scale = x(2);
  const double value = x(3);
  if (!(0 < shape && 0 < scale && 0 <= value)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= X");
  }
  Convergence status;
  const double p = IncGamma(value / scale, shape, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseGammaEntry(InputVector& x) {
  const double shape = x(1);
  const double scale = x(2);
  const double p = x(3);
  if (!(0 < shape && 0 < scale && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= P < 1");
  }
  Convergence status;
  const double quantile = InvIncGamma(p, shape, &status) * scale;
  EntryOutcome out;
  out.Value(0, quantile, 0.0, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
