// Bivariate normal probability.
//
// BivariateNormalCdf gives P(X < h, Y < k) for a standard bivariate normal
// pair with correlation r by the orthant procedure of ACM Algorithm 462
// (Donnelly, 1973), which gives P(X > a, Y > b); by symmetry it runs at
// a = -h, b = -k.  The procedure adds two values of Owen's T function, each
// by its power series in the slope, or by Owen's reflection identity and the
// series in the inverted slope when the slope exceeds 1 in absolute value.
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

constexpr double kTwoPi = 2 * Pi;

// The series tolerance for 15 digits: twopi * 10^-15 / 2.
constexpr double kSeriesTolerance = kTwoPi * 1e-15 / 2;

// The Owen's T series has no limit of its own.  While e^(-h^2/2) is a
// normal double the Poisson weights in its terms are used up within about
// h^2/2 + 7 h terms, some 900 at the most; this bound only makes sure
// that every call ends.
constexpr std::int32_t kOwenSeriesTermBound = 100000;

// One half-step of the procedure: adds the Owen's T contribution of one
// limit, with wh the negated limit, wk the slope and gw twice the limit's
// half tail, to b, and its series terms to terms.  Gives false if the series
// passed its bound.
bool HalfStep(double wh, double wk, double gw, double& b, std::int32_t& terms,
              Convergence* status) {
  double sgn = -1;
  double t = 0;
  if (wk == 0) return true;
  if (std::fabs(wk) == 1) {
    t = wk * gw * (1 - gw) / 2;
    b = b + sgn * t;
    return true;
  }
  if (std::fabs(wk) > 1) {
    // Owen's reflection: T(h, a) from T(h a, 1/a).  The sign is taken
    // before the inversion, where a slope beyond the double range inverts
    // to a zero of either sign.
    sgn = 1;
    const bool negative = wk < 0;
    wh = wh * wk;
    const double g2 = NormalCdf(wh, status);
    wk = 1 / wk;
    if (negative) b = b + 0.5;
    b = b - (gw + g2) / 2 + gw * g2;
  }
  const double h2 = wh * wh;
  const double a2 = wk * wk;
  const double h4 = h2 / 2;
  const double ex = std::exp(-h4);
  if (ex < std::numeric_limits<double>::min()) {
    // T(h, a) is below e^(-h^2/2) / 4: 0 to double precision from here on.
    // The series would not show it: with e^(-h^2/2) = 0 its Poisson
    // weights are all 0 and it is the series of atan(wk) / wk, which gives
    // T = (atan(wk) - atan(wk)) / twopi = 0 only after some 1.5e14 terms for
    // a slope near 1 (and NaN once h^2 overflows); with e^(-h^2/2) below
    // the normal doubles the weights have lost their last bits, no longer
    // add up to 1, and leave a remainder just as slow.
    return true;
  }
  double w2 = h4 * ex;
  double ap = 1;
  double s2 = ap - ex;
  double sp = ap;
  double s1 = 0;
  double sn = s1;
  const double conex = std::fabs(kSeriesTolerance / wk);
  std::int32_t n = 0;
  for (;;) {
    const double cn = ap * s2 / (sn + sp);
    s1 = s1 + cn;
    ++n;
    if (!(std::fabs(cn) - conex > 0)) break;
    if (n == kOwenSeriesTermBound) {
      detail::LimitReached(status);
      return false;
    }
    sn = sp;
    sp = sp + 1;
    s2 = s2 - w2;
    w2 = w2 * h4 / sp;
    ap = -ap * a2;
  }
  terms += n;
  t = (Atan2(wk, 1.0) - wk * s1) / kTwoPi;
  b = b + sgn * t;
  return true;
}

}  // namespace

double BivariateNormalCdf(double h, double k, double r, Convergence* status) {
  const double a = -h;
  const double b = -k;
  double result = 0;
  const double ga = NormalCdf(-a, status) / 2;
  const double gb = NormalCdf(-b, status) / 2;
  std::int32_t terms = 0;
  if (r == 0) {
    result = 4 * ga * gb;
  } else {
    const double rr = 1 - r * r;
    if (rr < 0) return 1;
    if (rr == 0) {
      if (r < 0) {
        if (a + b < 0) result = 2 * (ga + gb) - 1;
      } else {
        result = a - b < 0 ? 2 * gb : 2 * ga;
      }
    } else {
      const double sq = std::sqrt(rr);
      if (a == 0 && b == 0) {
        result = Atan2(r, sq) / kTwoPi + 0.25;
      } else {
        // a * b < 0 asks whether the limits have opposite signs; the product
        // itself can underflow to -0.
        if (a != 0 && b != 0) {
          result = ga + gb;
          if ((a < 0) != (b < 0)) result = result - 0.5;
        } else if (a != 0) {
          result = ga;
        } else {
          result = gb;
        }
        if (a != 0 && !HalfStep(-a, (b / a - r) / sq, 2 * ga, result, terms, status)) {
          return detail::kNaN;
        }
        if (b != 0 && !HalfStep(-b, (a / b - r) / sq, 2 * gb, result, terms, status)) {
          return detail::kNaN;
        }
      }
    }
  }
  detail::Count(status, terms);
  if (result < 0) result = 0;
  if (result - 1 > 0) result = 1;
  return result;
}

EntryOutcome BivariateNormalEntry(InputVector& x) {
  const double h = x(1);
  const double k = x(2);
  const double r = x(3);
  if (!(r > -1 && r < 1)) return EntryOutcome::Rejected("-1 < r < 1");
  Convergence status;
  const double p = BivariateNormalCdf(h, k, r, &status);
  EntryOutcome out;
  out.Probability(0, p, status);
  return out;
}

}  // namespace probcalc
