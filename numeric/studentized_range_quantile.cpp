// Studentized range quantile.
//
// The quantile procedure of Applied Statistics algorithm AS 190 (Lund and
// Lund, 1983; functions QTRNG0 and QTRNG): a closed-form start built on the
// normal quantile, then secant steps on StudentizedRangeCdf.
//
// The secant steps have no safeguard besides their limit: at extreme P with
// small DF or many means they can end far from the quantile, even below 0.
// Then the quantile is found instead by bisection on StudentizedRangeCdf
// between 0 and an upper end found by doubling.  The count of a Convergence
// is the number of secant steps, plus the evaluations of the bisection when
// it takes over.
#include <cmath>
#include <cstdint>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

constexpr std::int16_t kSecantLimit = 20;
constexpr double kSecantTolerance = 1e-06;

// The doubling that finds an upper end for the bisection starts from 1 and
// stops once StudentizedRangeCdf reaches p.  The rule's probability stops
// short of 1 (at 0.99928 for DF = 1, 0.99991 for DF = 121 and K = 200) and
// is at its largest by q = 1e6, so 64 doublings (to 2^63) reach every
// quantile it has; a p above its largest value has none.
constexpr std::int16_t kDoublingBound = 64;

// The bisection ends once no double lies inside its bracket: about 60
// halvings in practice, and never more than about 1,140 (from [0, 2^63] down
// to the smallest subnormal); the bound is a backstop.
constexpr std::int16_t kBisectionBound = 2200;

// The quantile as the smallest q (to a double) with
// StudentizedRangeCdf(q) >= p.  Where the rule never reaches p, the secant
// steps' own value `unconverged` comes back, marked as such.  `evaluations`
// counts on from the secant steps' iterations.
double BisectStudentizedRange(double p, double r, double nu, double unconverged,
                              std::int32_t evaluations, Convergence* status) {
  double lo = 0;
  double hi = 1;
  std::int16_t doublings = 0;
  for (;;) {
    const double phi = StudentizedRangeCdf(hi, r, nu, status);
    ++evaluations;
    if (std::isnan(phi)) return detail::kNaN;
    if (phi >= p) break;
    if (++doublings == kDoublingBound) {
      detail::LimitReached(status);
      detail::Count(status, evaluations);
      return unconverged;
    }
    lo = hi;
    hi = hi * 2;
  }
  std::int16_t halvings = 0;
  while (!detail::Neighbours(lo, hi)) {
    if (++halvings == kBisectionBound) {
      detail::LimitReached(status);
      detail::Count(status, evaluations);
      return detail::kNaN;
    }
    const double mid = (lo + hi) / 2;
    const double pmid = StudentizedRangeCdf(mid, r, nu, status);
    ++evaluations;
    if (std::isnan(pmid)) return detail::kNaN;
    if (pmid >= p) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  detail::Count(status, evaluations);
  return hi;
}

}  // namespace

double StudentizedRangeStart(double p, std::int16_t r, double nu) {
  double t = InvNormal(0.5 + 0.5 * p);
  if (nu < 120) t = t + std::pow(t, 4) / nu / 4;
  double q = 0.8843 - 0.2368 * t;
  if (nu < 120) q = q - 1.214 / nu + 1.208 * t / nu;
  return t * (q * std::log(r - 1) + 1.4142);
}

double InvStudentizedRange(double p, std::int16_t r, double nu, Convergence* status) {
  const std::int16_t jmax = kSecantLimit;
  const double pcut = kSecantTolerance;
  if (nu < 1 || r < 2) return 0;
  if (p < 0 || p > 1) return 0;
  const double rr = r;

  double q1 = StudentizedRangeStart(p, r, nu);
  double p1 = StudentizedRangeCdf(q1, rr, nu, status);
  double qn = q1;
  if (std::fabs(p1 - p) < pcut) {
    // The start can lie below 0 (few DF, many means, P near 0), where the
    // probability is 0 as well.
    if (q1 >= 0) {
      detail::Count(status, 0);
      return q1;
    }
    return BisectStudentizedRange(p, rr, nu, q1, 0, status);
  }

  double p2 = 0;
  if (p1 > p) p2 = 1.75 * p - 0.75 * p1;
  if (p1 < p) p2 = p + (p - p1) * (1 - p) / (1 - p1) * 0.75;
  if (p2 < 0) p2 = 0;
  if (p2 > 1) p2 = 0.9999999;
  double q2 = StudentizedRangeStart(p2, r, nu);

  std::int16_t iterations = 0;
  for (std::int16_t iteration = 2; iteration <= jmax; ++iteration) {
    ++iterations;
    p2 = StudentizedRangeCdf(q2, rr, nu, status);
    const double e1 = p1 - p;
    const double e2 = p2 - p;
    if (e2 - e1 != 0) qn = (e2 * q1 - e1 * q2) / (e2 - e1);
    if (std::fabs(e1) >= std::fabs(e2)) {
      q1 = q2;
      p1 = p2;
    }
    if (std::fabs(p1 - p) < 5 * pcut) {
      // A quantile is never negative: a secant value below 0 is no answer
      // even where the kept point meets the tolerance.
      if (qn >= 0) {
        detail::Count(status, iterations);
        return qn;
      }
      break;
    }
    q2 = qn;
  }
  // The secant steps ended without meeting the tolerance (or below 0).
  return BisectStudentizedRange(p, rr, nu, qn, iterations, status);
}

namespace {

// Bounds that every studentized range quantile keeps, from the t quantile
// of DF degrees of freedom: the range of K means is at least the distance
// of two of them, so q >= sqrt 2 t((1 + P) / 2); and it exceeds q only if
// one of the K (K - 1) / 2 distances does, so q <= sqrt 2 t(1 - (1 - P) /
// (K (K - 1))).  The secant steps meet their absolute tolerance on P near
// P = 1 even at values far outside (DF 20, K 2, P 0.9999999 gave 7.6e9 for
// 12.4); a value beyond twice the bounds (and, for the tiny quantiles of P
// near 0, further off than 0.01) is no answer.  A bound whose t quantile is
// not computed is left out.
struct QuantileBounds {
  double lo = 0;
  double hi = detail::kInfinity;
};

QuantileBounds StudentizedRangeBounds(double p, double k, double df) {
  QuantileBounds bounds;
  Convergence low;
  const double tLow = InvT((1 + p) / 2, df, &low);
  if (std::isfinite(tLow) && !low.limitReached && !low.sentinel && tLow > 0)
    bounds.lo = 0.5 * std::sqrt(2.0) * tLow - 0.01;
  Convergence high;
  const double tHigh = InvT(1 - (1 - p) / (k * (k - 1)), df, &high);
  if (std::isfinite(tHigh) && !high.limitReached && !high.sentinel)
    bounds.hi = 2 * std::sqrt(2.0) * std::max(tHigh, 0.0) + 1;
  return bounds;
}

}  // namespace

EntryOutcome InverseStudentizedRangeEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(2) = std::floor(x(2));
  const double df = x(1);
  const double k = x(2);
  const double p = x(3);
  if (!(1 <= df && 2 <= k && k <= 200 && 0 < p && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF, 2 <= K <= 200, 0 < P < 1");
  }
  Convergence status;
  const double q = InvStudentizedRange(p, static_cast<std::int16_t>(k), df, &status);
  const QuantileBounds bounds = StudentizedRangeBounds(p, k, df);
  EntryOutcome out;
  out.Value(0, q, bounds.lo, bounds.hi, status);
  return out;
}

}  // namespace probcalc
