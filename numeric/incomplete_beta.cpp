// Incomplete beta function and the central beta, F and t distributions.
//
// IncBeta is Applied Statistics algorithm AS 63 (Majumder and Bhattacharjee,
// 1973): Soper's reduction formula on the tail that converges faster, with
// two departures: the accuracy is Precision / 100, and the final power factor
// is taken as 0 once its logarithm is -80 or below.  InvIncBeta bisects on
// [0, 1]; the F and t functions reach the incomplete beta through the usual
// transformations.
#include <cmath>
#include <cstdint>
#include <utility>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// The series of AS 63 has no iteration limit of its own.  Near the mean it
// needs about sqrt(28 n) terms for shapes of size n (some 170,000 for shapes
// of a billion, where the cancellation in ln B(a, b) has already cost six
// decimals); this bound ends larger shapes in a few milliseconds.
constexpr std::int64_t kIncBetaTermBound = 500000;

// The power factor is taken as 0 from this logarithm down.
constexpr double kPowerFactorCutoff = -80;

constexpr std::int16_t kInvIncBetaIterations = 200;

// How far rounding may carry a ratio outside [0, 1].
constexpr double kRatioSlack = 1e-9;

// The fixed values of IncBeta outside the series, in the order it tests for
// them; true when (x, a, b) takes one of them.
bool IncBetaFixed(double x, double a, double b, Convergence* status, double& value) {
  if (x <= 0) {
    value = 0;
  } else if (x >= 1) {
    value = 1;
  } else if (a <= 0 || b <= 0) {
    value = 0;
  } else if (!std::isfinite(x) || !std::isfinite(a) || !std::isfinite(b)) {
    detail::LimitReached(status);
    value = detail::kNaN;
  } else {
    return false;
  }
  return true;
}

// The AS 63 series for 0 < x < 1 and finite a, b > 0, with lbeta = ln B(a, b).
double IncBetaSeries(double x, double a, double b, double lbeta, Convergence* status) {
  const double acu = Precision / 100;
  double psq = a + b;
  double cx = 1 - x;

  // Sum over the tail whose series converges faster.
  double xx;
  double pp;
  double qq;
  bool swapped;
  if (a >= psq * x) {
    xx = x;
    pp = a;
    qq = b;
    swapped = false;
  } else {
    xx = cx;
    cx = x;
    pp = b;
    qq = a;
    swapped = true;
  }

  double term = 1;
  double ai = 1;
  double value = 1;
  double ns = std::floor(qq + cx * psq);
  double rx = xx / cx;
  double temp = qq - ai;  // point A, first entry
  if (ns == 0) rx = xx;
  std::int64_t terms = 0;
  for (;;) {
    // Point B.
    term = term * temp * rx / (pp + ai);
    value = value + term;
    temp = std::fabs(term);
    if (temp <= acu && temp <= acu * value) break;
    if (++terms == kIncBetaTermBound) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
    ai = ai + 1;
    ns = ns - 1;
    if (ns >= 0) {
      // Point A: the factors qq - ai of Soper's reduction, rx switching to
      // xx at the term where ns has counted down to 0.
      temp = qq - ai;
      if (ns == 0) rx = xx;
    } else {
      temp = psq;
      psq = psq + 1;
    }
  }
  detail::Count(status, static_cast<std::int32_t>(terms + 1));

  temp = pp * std::log(xx) + (qq - 1) * std::log(cx) - lbeta;
  const double f = temp > kPowerFactorCutoff ? std::exp(temp) : 0;
  value = value * f / pp;
  if (swapped) value = 1 - value;
  // For shapes near 1e14 and beyond, the rounding of ln B(a, b), a
  // difference of three log-gammas of that size, exceeds 1 and the ratio
  // comes out far outside [0, 1]: no value can be given.
  if (value < -kRatioSlack || value > 1 + kRatioSlack) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  // Within the slack the excess is rounding (a tiny a with a large b puts
  // the error of ln B(a, b), some 1e-10, into a ratio next to 1); the ratio
  // itself lies in [0, 1].
  if (value < 0) return 0;
  if (value > 1) return 1;
  return value;
}

}  // namespace

double detail::IncBetaWithLogBeta(double x, double a, double b, double lbeta, Convergence* status) {
  double fixed;
  if (IncBetaFixed(x, a, b, status, fixed)) return fixed;
  return IncBetaSeries(x, a, b, lbeta, status);
}

double IncBeta(double x, double a, double b, Convergence* status) {
  double fixed;
  if (IncBetaFixed(x, a, b, status, fixed)) return fixed;
  return IncBetaSeries(x, a, b, detail::LogBeta(a, b), status);
}

double InvIncBeta(double p, double a, double b, Convergence* status) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (a <= 0 || b <= 0) return 0;
  const double tol = Precision / 100;
  // ln B(a, b) is the same at every point of the search: formed once.
  const double lbeta = detail::LogBeta(a, b);
  std::int16_t iter = 0;
  double lo = 0;
  double hi = 1;
  double mid = 0;
  while (iter < kInvIncBetaIterations) {
    iter = static_cast<std::int16_t>(iter + 1);
    mid = (lo + hi) / 2;
    const double fmid = detail::IncBetaWithLogBeta(mid, a, b, lbeta, status) - p;
    if (std::isnan(fmid)) return detail::kNaN;  // a failing evaluation ends the search
    if (fmid < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
    if (hi - lo <= tol && std::fabs(fmid) <= tol) {
      detail::Count(status, iter);
      return mid;
    }
    if (detail::Neighbours(lo, hi)) {
      // No double lies inside the bracket: every further iteration would
      // evaluate the same midpoint and keep the bracket, so that midpoint is
      // the answer.  It is evaluated once, as the next iteration would.
      mid = (lo + hi) / 2;
      if (std::isnan(detail::IncBetaWithLogBeta(mid, a, b, lbeta, status))) return detail::kNaN;
      detail::Count(status, iter + 1);
      return mid;
    }
  }
  if (!detail::Neighbours(lo, hi)) detail::LimitReached(status);
  detail::Count(status, iter);
  return mid;
}

double FCdf(double f, double df1, double df2, Convergence* status) {
  if (df1 < 1 || df2 < 1) return 1;
  if (f <= 0) return 0;
  // The incomplete beta is evaluated with the smaller degree of freedom
  // first.
  double u = df1;
  double w = df2;
  double g = f;
  const bool exchanged = u > w;
  if (exchanged) {
    std::swap(u, w);
    g = 1 / g;
  }
  const double x = u * g / (w + u * g);
  double r = IncBeta(x, u / 2, w / 2, status);
  if (exchanged) r = 1 - r;
  return r;
}

double InvF(double p, double df1, double df2, Convergence* status) {
  if (p <= 0) return 0;
  if (df1 < 1 || df2 < 1) return 0;
  if (p >= 1) return detail::Sentinel(status, detail::kStandInThreeNines);
  const double y = InvIncBeta(p, df1 / 2, df2 / 2, status);
  // A beta quantile of exactly 1 has no finite F quantile.
  if (1 - y == 0) return detail::Sentinel(status, detail::kStandInThreeNines);
  return df2 * y / (df1 * (1 - y));
}

double TCdf(double t, double df, Convergence* status) {
  if (df > 200) return NormalCdf(t, status);
  const double x = df / (df + t * t);
  // The two-sided tail P(|T| >= |t|).
  const double r = IncBeta(x, df / 2, 0.5, status);
  if (t >= 0) return (1 - r) + r / 2;
  return r / 2;
}

double InvT(double p, double df, Convergence* status) {
  if (p >= 1) return detail::Sentinel(status, detail::kStandInSixNines);
  if (p <= 0) return 0;
  if (df > 200) return InvNormal(p, status);
  if (df < 0) return 0;
  const bool positive = p >= 0.5;
  const double s = positive ? 2 * p - 1 : 2 * (1 - p) - 1;
  // y = t^2 / (df + t^2) is the complementary variable, hence shape 0.5
  // first.
  const double y = InvIncBeta(s, 0.5, df / 2, status);
  const double standIn = positive ? detail::kStandInSixNines : -detail::kStandInSixNines;
  if (1 - y == 0) return detail::Sentinel(status, standIn);
  const double t = std::sqrt(df * y / (1 - y));
  return positive ? t : -t;
}

}  // namespace probcalc
