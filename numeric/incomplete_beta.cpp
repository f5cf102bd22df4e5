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
#include <optional>
#include <utility>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace detail {
// FCdf(f[j], df1[j], df2, status[j]) for j = 0 and 1 into value[j]: the same
// values, the two series evaluated side by side (the correlation series
// needs its F probabilities in pairs).
void FCdfPair(const double* f, const double* df1, double df2, Convergence* const* status,
              double* value);
}  // namespace detail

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

// The AS 63 series for 0 < x < 1 and finite a, b > 0, one term at a time,
// so that two evaluations can run side by side: each term waits for the
// division of the one before, and two independent chains overlap.
class Series {
 public:
  Series(double x, double a, double b) : acu_(Precision / 100), psq_(a + b), cx_(1 - x) {
    // Sum over the tail whose series converges faster.
    if (a >= psq_ * x) {
      xx_ = x;
      pp_ = a;
      qq_ = b;
      swapped_ = false;
    } else {
      xx_ = cx_;
      cx_ = x;
      pp_ = b;
      qq_ = a;
      swapped_ = true;
    }
    ns_ = std::floor(qq_ + cx_ * psq_);
    rx_ = xx_ / cx_;
    temp_ = qq_ - ai_;  // point A, first entry
    if (ns_ == 0) rx_ = xx_;
  }

  // The next term; true once the series has ended.
  bool Step() {
    // Point B.
    term_ = term_ * temp_ * rx_ / (pp_ + ai_);
    value_ = value_ + term_;
    temp_ = std::fabs(term_);
    if (temp_ <= acu_ && temp_ <= acu_ * value_) return true;
    if (++terms_ == kIncBetaTermBound) {
      failed_ = true;
      return true;
    }
    ai_ = ai_ + 1;
    ns_ = ns_ - 1;
    if (ns_ >= 0) {
      // Point A: the factors qq - ai of Soper's reduction, rx switching to
      // xx at the term where ns has counted down to 0.
      temp_ = qq_ - ai_;
      if (ns_ == 0) rx_ = xx_;
    } else {
      temp_ = psq_;
      psq_ = psq_ + 1;
    }
    return false;
  }

  // The ratio, with lbeta = ln B(a, b), once Step has ended the series.
  double Finish(double lbeta, Convergence* status) const {
    if (failed_) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
    detail::Count(status, static_cast<std::int32_t>(terms_ + 1));
    const double temp = pp_ * std::log(xx_) + (qq_ - 1) * std::log(cx_) - lbeta;
    const double f = temp > kPowerFactorCutoff ? std::exp(temp) : 0;
    double value = value_ * f / pp_;
    if (swapped_) value = 1 - value;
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

 private:
  double acu_;
  double psq_;
  double cx_;
  double xx_ = 0;
  double pp_ = 0;
  double qq_ = 0;
  bool swapped_ = false;
  double term_ = 1;
  double ai_ = 1;
  double value_ = 1;
  double ns_ = 0;
  double rx_ = 0;
  double temp_ = 0;
  std::int64_t terms_ = 0;
  bool failed_ = false;
};

double IncBetaSeries(double x, double a, double b, double lbeta, Convergence* status) {
  Series series(x, a, b);
  while (!series.Step()) {
  }
  return series.Finish(lbeta, status);
}

// FCdf's transformation: the incomplete beta's x and shapes for F(f; df1,
// df2), with the smaller degree of freedom first, and whether the ratio is
// to be complemented.
struct FArguments {
  double x;
  double a;
  double b;
  bool exchanged;
};

FArguments ForF(double f, double df1, double df2) {
  double u = df1;
  double w = df2;
  double g = f;
  const bool exchanged = u > w;
  if (exchanged) {
    std::swap(u, w);
    g = 1 / g;
  }
  return {u * g / (w + u * g), u / 2, w / 2, exchanged};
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
  const FArguments in = ForF(f, df1, df2);
  double r = IncBeta(in.x, in.a, in.b, status);
  if (in.exchanged) r = 1 - r;
  return r;
}

void detail::FCdfPair(const double* f, const double* df1, double df2, Convergence* const* status,
                      double* value) {
  // Each as FCdf gives it; the two series run side by side.
  std::optional<Series> series[2];
  FArguments in[2]{};
  for (int j = 0; j < 2; ++j) {
    if (df1[j] < 1 || df2 < 1) {
      value[j] = 1;
    } else if (f[j] <= 0) {
      value[j] = 0;
    } else {
      in[j] = ForF(f[j], df1[j], df2);
      if (IncBetaFixed(in[j].x, in[j].a, in[j].b, status[j], value[j])) {
        if (in[j].exchanged) value[j] = 1 - value[j];
      } else {
        series[j].emplace(in[j].x, in[j].a, in[j].b);
      }
    }
  }
  bool done0 = !series[0];
  bool done1 = !series[1];
  while (!done0 && !done1) {
    done0 = series[0]->Step();
    done1 = series[1]->Step();
  }
  while (!done0)
    done0 = series[0]->Step();
  while (!done1)
    done1 = series[1]->Step();
  for (int j = 0; j < 2; ++j) {
    if (!series[j]) continue;
    double r = series[j]->Finish(detail::LogBeta(in[j].a, in[j].b), status[j]);
    if (in[j].exchanged) r = 1 - r;
    value[j] = r;
  }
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
