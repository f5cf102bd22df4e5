// Accurate t distribution, central and noncentral (rows 15 and 16).
//
// Method: Boost.Math in long double.  The central t is Boost's
// students_t_distribution: the incomplete beta at DF / (DF + T^2) (or at
// T^2 / (DF + T^2) where that is the smaller), each tail computed as itself,
// with no normal approximation at large DF; its quantile is Boost's
// (Shaw's expansions and the incomplete beta inverse; W. T. Shaw, "New
// methods for simulating the Student t distribution", J. Comp. Finance 9
// (2006)).  The noncentral t is Boost's non_central_t_distribution: Benton
// and Krishnamoorthy's series of incomplete betas summed outward from the
// Poisson mode (CSDA 43 (2003) 249-267), the upper tail as a tail of its own,
// and its quantile a root search on the smaller tail.
//
// Where Boost falls short: below T = 0 its noncentral lower tail comes from
// a reflection that keeps the absolute error but not the relative one (DF
// 10, NCP 5, T -3: 2.4581259879e-12, off in the ninth digit).  A lower tail
// at T < 0 below 1e-5 is therefore the mixture over W = chi2(DF) / DF,
//   P(T <= t) = integral of f_W(w) Phi(t sqrt(w) - NCP) dw,
// whose integrand is positive and whose Phi is an erfc tail: tanh-sinh on
// (0, 1] and exp-sinh on [1, infinity) in long double (Boost.Math
// quadrature), split at the peak of f_W.  Where Boost's series gives no
// value at all both tails come from this integral, the upper one with
// Phi(NCP - t sqrt(w)).
//
// From NCP 300 on, and beyond DF 1e7, Boost's series costs milliseconds per
// evaluation (NCP 65113: its quantile took 0.9 s) or gives no value (DF
// 1e15, NCP 1e5; NCP 1e5, DF 10): both tails there are the same mixture in
// the chi scale S = sqrt(W), integrated around its one peak (the integrand
// is log-concave) by Gauss-Legendre panels that grow outward from the peak
// and from the knee of Phi at s = NCP / t (ChiScaleTail), and the quantile
// is the root of the smaller of them.  That root search also serves every
// noncentral quantile from NCP 100 on and every P within 1e-3 of 0 or 1
// (ChiScaleQuantile).
#include <algorithm>
#include <array>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/log1p.hpp>
#include <cerrno>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_double.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::QuantileOf;
using accurate_detail::Real;
using accurate_detail::TailsOf;

using StudentsT = boost::math::students_t_distribution<Real, Policy>;
using NoncentralT = boost::math::non_central_t_distribution<Real, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// From this noncentrality on the quantile is the root of the chi-scale
// tails: a search on Boost's series costs milliseconds there (NCP 299, P
// 0.998: 3.3 ms; NCP 100, P 1e-3: 95 ms where its start was poor), one on
// the integral a fraction of one.
constexpr Real kQuantileByChiScaleNcp = 100;

// A tail below this is shown in exponent form and needs its relative digits.
constexpr Real kFarTail = 1e-5L;

// Quantiles within this of 0 or 1 are roots of the chi-scale integral: a
// search on Boost's series there meets lower tails below kFarTail at T < 0,
// each a mixture quadrature of milliseconds (DF 1e7, NCP 1, P 1e-5: 78 ms).
constexpr Real kChiScaleP = 1e-3L;

// The largest DF whose chi-square mixing density the quadrature resolves
// (its peak is sqrt(2 / DF) wide).
constexpr Real kMixtureDfBound = 1e7L;

// Evaluations of the tails that one noncentral quantile search may make.
constexpr int kEvaluations = 60;

// The refinements of the mixture quadratures at most.
constexpr std::size_t kRefinements = 10;

// P(T <= t) (upper: P(T > t)) of the noncentral t by the mixture integral.
Real NoncentralTailByMixture(Real t, Real df, Real ncp, bool upper, Convergence* status) {
  const Real half = df / 2;
  const auto integrand = [&](Real w) -> Real {
    if (!(w > 0)) return 0;
    const Real density = half * boost::math::gamma_p_derivative(half, half * w, Policy());
    if (density == 0) return 0;
    const Real y = t * std::sqrt(w) - ncp;
    return density *
           boost::math::erfc((upper ? y : -y) / boost::math::constants::root_two<Real>(),
                             Policy()) /
           2;
  };
  return Guard(
      [&] {
        // Ten refinements bound the work (a few milliseconds); an estimated
        // error above a relative 1e-14 is a failure, not a value.
        static thread_local boost::math::quadrature::tanh_sinh<Real, Policy> inner(kRefinements);
        static thread_local boost::math::quadrature::exp_sinh<Real, Policy> outer(kRefinements);
        constexpr Real tolerance = 1e-17L;
        Real innerError = 0;
        Real outerError = 0;
        Real l1 = 0;
        const Real sum = inner.integrate(integrand, Real(0), Real(1), tolerance, &innerError, &l1) +
                         outer.integrate(integrand, Real(1), std::numeric_limits<Real>::infinity(),
                                         tolerance, &outerError, &l1);
        if (!(innerError + outerError <= 1e-14L * sum)) errno = EDOM;
        return sum;
      },
      status);
}

constexpr Real kHalfLogTwoPi = 0.918938533204672741780329736405617639861L;

// ln Phi(y) and phi(y) / Phi(y).  Double's erfc keeps a relative 1e-16
// down to Phi of 1e-300 (y = -37), where the asymptotic series of the Mills
// ratio takes over (its first omitted term below 1e-14 there).
double AsymptoticSeries(double y) {
  const double r = 1 / (y * y);
  return 1 - r * (1 - 3 * r * (1 - 5 * r * (1 - 7 * r * (1 - 9 * r * (1 - 11 * r)))));
}

constexpr double kAsymptoticFrom = -37;

Real LogPhi(Real deviate) {
  const double y = static_cast<double>(deviate);
  if (y > 0) return std::log1p(-std::erfc(y / std::sqrt(2.0)) / 2);
  if (y > kAsymptoticFrom) return std::log(std::erfc(-y / std::sqrt(2.0)) / 2);
  return -deviate * deviate / 2 - std::log(-deviate) - kHalfLogTwoPi +
         std::log(AsymptoticSeries(y));
}

Real MillsRatio(Real deviate) {
  const double y = static_cast<double>(deviate);
  if (y > kAsymptoticFrom) {
    return std::exp(-y * y / 2 - static_cast<double>(kHalfLogTwoPi)) /
           (std::erfc(-y / std::sqrt(2.0)) / 2);
  }
  return -y / AsymptoticSeries(y);
}

// ln Gamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)), Stirling's remainder.
Real StirlingRemainder(Real a) {
  if (a < 100) return std::lgamma(a) - ((a - 0.5L) * std::log(a) - a + kHalfLogTwoPi);
  const Real r = 1 / (a * a);
  return (1 - r * (1 / Real(30) - r * (1 / Real(105) - r / 140))) / (12 * a);
}

// The tail P(T <= t) (upper: P(T > t)) of the noncentral t as the integral
// over the chi scale S = sqrt(chi2(DF) / DF) of g(s) Phi(+-(t s - NCP)).
// The integrand is log-concave, so it has one peak: found as the root of its
// log's derivative, the integral runs between the points where the log has
// fallen by kCutLog on either side, on 30-point Gauss-Legendre panels of
// exp(log f - log f(peak)) that double in width outward from the peak and
// from the knee of Phi (tanh-sinh on the panel at s = 0 where DF is not
// whole).  Measured against 50-digit references (Boost's series up to NCP
// 1e3, a 50-digit quadrature beyond): within 1e-13.  Near s = 1 the
// integrand is written in u = s - 1 (exact there), so that at DF 1e15, where
// the chi scale is 2e-8 wide, neither ln s nor the normal deviate loses
// digits; below s = 1/2 in s itself.
class ChiScaleTail {
 public:
  ChiScaleTail(Real t, Real df, Real ncp, bool upper)
      : t_(t), df_(df), ncp_(ncp), sign_(upper ? -1 : 1), tMinusNcp_(t - ncp) {
    const Real a = df / 2;
    logNorm_ = std::log(Real(2)) + std::log(a) / 2 - kHalfLogTwoPi - StirlingRemainder(a);
  }

  // The tail, or its natural log (which keeps tails below the long double
  // range apart).
  Real Value(Convergence* status, bool logarithm = false) const;

 private:
  static constexpr Real kCutLog = 64;
  // The evaluations one tail may take (some 300 where it converges).
  static constexpr int kWork = 4000;

  // u = s - 1 where s >= 1/2 (where it is exact), else s itself is the point.
  Real Deviate(Real s, Real u) const {
    return sign_ * (s < 0.5L ? t_ * s - ncp_ : tMinusNcp_ + t_ * u);
  }
  Real LogChi(Real s, Real u) const {
    if (s < 0.5L) {
      const Real power = df_ == 1 ? Real(0) : (df_ - 1) * std::log(s);
      return logNorm_ + power - df_ / 2 * (s - 1) * (s + 1);
    }
    // ln(1 + u) - u: Boost's series where the difference cancels, the
    // difference itself from |u| = 1/4 on (where the series needs hundreds
    // of terms and the difference loses three bits at most).
    const Real log1p = std::log1p(u);
    const Real log1pmx = std::fabs(u) < 0.25L ? boost::math::log1pmx(u, Policy()) : log1p - u;
    return logNorm_ + df_ * log1pmx - log1p - df_ * u * u / 2;
  }
  // ln of the integrand; NaN once the work bound is spent.
  Real Log(Real s, Real u) const {
    if (++evaluations_ > kWork) return std::numeric_limits<Real>::quiet_NaN();
    return LogChi(s, u) + LogPhi(Deviate(s, u));
  }
  Real Slope(Real s, Real u) const {
    if (++evaluations_ > kWork) return std::numeric_limits<Real>::quiet_NaN();
    const Real chi = s < 0.5L ? (df_ - 1) / s - df_ * s : (-1 - df_ * u * (2 + u)) / s;
    return chi + sign_ * t_ * MillsRatio(Deviate(s, u));
  }
  Real Curvature(Real s, Real u) const {
    const Real y = Deviate(s, u);
    const Real m = MillsRatio(y);
    const Real mills = y > kAsymptoticFrom ? -m * (y + m) : Real(-1);
    return -(df_ - 1) / (s * s) - df_ + t_ * t_ * mills;
  }

  Real t_, df_, ncp_, sign_, tMinusNcp_, logNorm_ = 0;
  mutable int evaluations_ = 0;
};

Real ChiScaleTail::Value(Convergence* status, bool logarithm) const {
  return Guard(
      [&]() -> Real {
        constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
        const auto log = [&](Real s) { return Log(s, s - 1); };
        const auto slope = [&](Real s) { return Slope(s, s - 1); };
        // The peak: the root of the slope, bracketed from s = 1 outward (below
        // s = 1/2 by squaring s, the root then closed in ln s).
        const Real width = 1 / std::sqrt(2 * df_);
        Real lo = 1;
        Real hi = 1;
        Real peak = 1;
        bool boundary = false;
        const Real s1 = slope(1);
        if (s1 > 0) {
          Real step = width;
          for (int i = 0;; ++i) {
            hi = 1 + step;
            if (slope(hi) <= 0) break;
            lo = hi;
            step *= 2;
            if (i > 200) return nan;
          }
        } else if (s1 < 0) {
          Real step = width;
          for (;;) {
            const Real next = 1 - step;
            lo = next > 0.5L ? next : (hi > 0.5L ? Real(0.25L) : hi * hi);
            if (lo < 1e-4000L) {
              boundary = true;
              break;
            }
            if (slope(lo) >= 0) break;
            hi = lo;
            step *= 2;
          }
        }
        std::uintmax_t iterations = 200;
        if (boundary) {
          peak = 0;
        } else if (lo != hi && hi <= 0.5L) {
          const auto [a, b] = boost::math::tools::toms748_solve(
              [&](Real v) { return slope(std::exp(v)); }, std::log(lo), std::log(hi),
              boost::math::tools::eps_tolerance<Real>(40), iterations, Policy());
          peak = std::exp((a + b) / 2);
        } else if (lo != hi) {
          const auto [a, b] = boost::math::tools::toms748_solve(
              slope, lo, hi, boost::math::tools::eps_tolerance<Real>(40), iterations, Policy());
          peak = (a + b) / 2;
        }
        const Real top = log(peak);
        if (!std::isfinite(static_cast<double>(top))) return nan;
        Real h = 1 / std::sqrt(-Curvature(std::max(peak, Real(1e-300L)), peak - 1));
        if (!std::isfinite(static_cast<double>(h)) || !(h > 0)) h = width;
        // The cuts where the log has fallen by kCutLog, each closed to a few
        // digits.
        const Real floor = top - kCutLog;
        const auto cut = [&](int direction) -> Real {
          Real inside = peak;
          Real step = h;
          Real outside = peak;
          for (int i = 0;; ++i) {
            outside = peak + direction * step;
            if (outside <= 0) {
              if (!(log(Real(0)) < floor)) return Real(0);
              outside = 0;
              break;
            }
            if (log(outside) < floor) break;
            inside = outside;
            step *= 2;
            if (i > 200) return nan;
          }
          std::uintmax_t n = 100;
          const auto [a, b] = boost::math::tools::toms748_solve(
              [&](Real x) { return log(x) - floor; }, std::min(inside, outside),
              std::max(inside, outside), boost::math::tools::eps_tolerance<Real>(16), n, Policy());
          return direction < 0 ? a : b;
        };
        const Real left = boundary ? Real(0) : cut(-1);
        const Real right = cut(1);
        if (!std::isfinite(static_cast<double>(left)) ||
            !std::isfinite(static_cast<double>(right))) {
          return nan;
        }
        // Panels twice as wide as the one before, outward from the peak (on
        // the scale h of its curvature) and from both sides of the knee of
        // the normal factor at s = NCP / t (on its scale 1 / |t|), so that an
        // integrand of two scales, a steep normal rise and the broad chi
        // density, has panels of both; on each the 21-point Kronrod rule,
        // bisected where it has not converged, in z = (s - peak) / h.
        const bool near = peak >= 0.25L;
        const Real base = near ? peak - 1 : peak;
        const auto f = [&](Real z) {
          const Real x = base + h * z;
          return Real(std::exp(static_cast<double>((near ? Log(1 + x, x) : log(x)) - top)));
        };
        struct Mark {
          Real at;
          Real scale;  // 0: an end of the range
        };
        std::array<Mark, 4> marks = {Mark{(left - peak) / h, 0}, Mark{0, 1},
                                     Mark{(right - peak) / h, 0}, Mark{0, -1}};
        std::size_t count = 3;
        if (t_ != 0) {
          const Real knee = (ncp_ / t_ - peak) / h;
          const Real scale = 1 / (std::fabs(t_) * h);
          if (knee > marks[0].at && knee < marks[2].at && std::fabs(knee) > scale && scale < 0.5L) {
            marks[3] = {knee, scale};
            count = 4;
            std::sort(marks.begin(), marks.end(),
                      [](const Mark& x, const Mark& y) { return x.at < y.at; });
          }
        }
        Real sum = 0;
        // s = 0 is a branch point of s^(DF - 1) where DF is not whole: the
        // panel that ends there is tanh-sinh's, which keeps its digits.
        const Real zero = -peak / h;
        const bool branch = df_ != std::floor(df_);
        const auto panel = [&](Real a, Real b) {
          if (branch && (a == zero || b == zero)) {
            static thread_local boost::math::quadrature::tanh_sinh<Real, Policy> endpoint(8);
            sum += endpoint.integrate(f, a, b, 1e-16L);
          } else {
            sum += boost::math::quadrature::gauss<Real, 30>::integrate(f, a, b);
          }
        };
        // Geometric panels from `from` towards `to` (either direction).
        const auto run = [&](Real from, Real to, Real w) {
          const Real length = std::fabs(to - from);
          const Real direction = to > from ? 1 : -1;
          // At most some 40 panels: the scales of the integrand lie within
          // 1e-12 of the range.
          w = std::max(std::min(w, length / 4), length * 1e-12L);
          for (Real done = 0; done < length; w *= 2) {
            const Real next = std::min(done + w, length);
            const Real a = from + direction * done;
            const Real b = next >= length ? to : from + direction * next;
            panel(std::min(a, b), std::max(a, b));
            done = next;
          }
        };
        for (std::size_t k = 0; k + 1 < count; ++k) {
          const Mark& a = marks[k];
          const Mark& b = marks[k + 1];
          if (!(b.at > a.at)) continue;
          if (a.scale > 0 && b.scale > 0) {
            const Real mid = (a.at + b.at) / 2;
            run(a.at, mid, a.scale);
            run(b.at, mid, b.scale);
          } else if (a.scale > 0) {
            run(a.at, b.at, a.scale);
          } else if (b.scale > 0) {
            run(b.at, a.at, b.scale);
          } else {
            panel(a.at, b.at);
          }
        }
        sum *= h;
        if (!std::isfinite(static_cast<double>(sum))) errno = EDOM;
        if (logarithm) return std::min(Real(0), top + std::log(sum));
        return std::min(Real(1), std::exp(top) * sum);
      },
      status);
}

// From this noncentrality on, and beyond the DF that the mixture resolves,
// the noncentral t is the chi-scale integral: Boost's series there costs
// milliseconds for each evaluation (NCP 1e3: 0.5 ms, 1e4: 4 ms) or gives no
// value (DF 1e15, NCP 1e5).
constexpr Real kChiScaleNcp = 300;

bool ByChiScale(Real df, Real ncp) {
  return ncp >= kChiScaleNcp || df > kMixtureDfBound;
}

Real ChiScale(Real t, Real df, Real ncp, bool upper, Convergence* status) {
  return ChiScaleTail(t, df, ncp, upper).Value(status);
}

// The root of the chi-scale tail on the side of p, from the guess.  The
// residual is the difference of the logs of the tail and its target, as a
// function of u = asinh(t): a far tail's log falls like a quadratic in t
// where the chi scale is narrow and like -ln |t| where its density reaches
// s = 0 (DF 1, NCP 30, P 1e-300: t about -1e102), and in u both are close to
// straight lines, so that secant steps from the guess bracket the root
// within a few evaluations; TOMS 748 closes the bracket.  P(T <= 0) =
// Phi(-NCP) tells the root's sign, which bounds the steps.
Real ChiScaleQuantile(double p, Real df, Real ncp, Real guess, Convergence* status) {
  constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
  const bool lower = p <= 0.5;
  const Real target = std::log(lower ? Real(p) : Real(1 - p));
  Convergence scratch;
  int evaluations = 0;
  const auto residual = [&](Real u) -> Real {
    if (++evaluations > kEvaluations) return nan;
    const Real log = ChiScaleTail(std::sinh(u), df, ncp, !lower).Value(&scratch, true);
    return lower ? log - target : target - log;
  };
  const Real atZero = Guard(
      [&] {
        return boost::math::erfc(ncp / boost::math::constants::root_two<Real>(), Policy()) / 2;
      },
      &scratch);
  // Beyond |t| = sinh(710), 1.1e308, no double holds the root.
  Real lo = -710;
  Real hi = 710;
  if (p < atZero) hi = 0;
  if (p > atZero) lo = 0;
  Real x0 = std::asinh(guess);
  if (!(x0 > lo && x0 < hi)) x0 = lo == 0 ? Real(1) : Real(-1);
  // Inside (lo, hi): halfway towards the bound a step would pass.
  const auto inside = [&](Real from, Real to) {
    if (to >= hi) return (from + hi) / 2;
    if (to <= lo) return (from + lo) / 2;
    return to;
  };
  // a: the greatest point below the root seen, b: the least above it.
  Real a = lo;
  Real b = hi;
  Real fa = nan;
  Real fb = nan;
  const auto record = [&](Real u, Real f) {
    if (f < 0 && u > a) {
      a = u;
      fa = f;
    } else if (f > 0 && u < b) {
      b = u;
      fb = f;
    }
  };
  const auto failed = [&](Real u) {
    if (status != nullptr) status->limitReached = true;
    return std::sinh(u);
  };
  Real f0 = residual(x0);
  if (f0 == 0) return std::sinh(x0);
  if (!std::isfinite(static_cast<double>(f0))) return failed(x0);
  record(x0, f0);
  Real x1 = inside(x0, x0 + (f0 < 0 ? 1e-4L : -1e-4L));
  Real f1 = residual(x1);
  for (int i = 0; i < 30; ++i) {
    if (!std::isfinite(static_cast<double>(f1))) break;
    if (f1 == 0) return std::sinh(x1);
    record(x1, f1);
    if (std::isfinite(static_cast<double>(fa)) && std::isfinite(static_cast<double>(fb))) break;
    // The secant step, a tenth beyond, so that the last one crosses the
    // root; four times the last step where the secant does not rise.
    const Real slope = (f1 - f0) / (x1 - x0);
    Real x2 = slope > 0 && std::isfinite(static_cast<double>(slope))
                  ? x1 - 1.1L * f1 / slope
                  : x1 + (f1 < 0 ? 4 : -4) * std::fabs(x1 - x0);
    x2 = inside(x1, x2);
    if (x2 == x1) break;
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = residual(x1);
  }
  if (!std::isfinite(static_cast<double>(fa)) || !std::isfinite(static_cast<double>(fb))) {
    return failed(guess);
  }
  std::uintmax_t iterations = 100;
  const auto close = [](Real u, Real v) {
    return std::fabs(u - v) <= 1e-17L * std::max(std::fabs(u), std::fabs(v)) + 1e-20L;
  };
  const auto [left, right] =
      boost::math::tools::toms748_solve(residual, a, b, fa, fb, close, iterations, Policy());
  const Real q = std::sinh((left + right) / 2);
  if (evaluations > kEvaluations) return failed(q);
  // The tails at the root must themselves hold their digits.
  ChiScale(q, df, ncp, !lower, status);
  return q;
}

// From this DF on, at noncentralities up to the row's bound, the
// noncentral t is the normal of mean NCP far below the digits shown: the
// chi scale S = sqrt(chi2(DF) / DF) spreads by 1 / sqrt(2 DF), which moves a
// quantile q by a relative (1 + |q - NCP| |q|) / DF at most, below 1e-19
// here.  The chi-scale search there took up to 30 ms and from DF 1e65 on
// lands off the root (DF 5.8e65, NCP 88.16, P 1e-5: 83.8928477633 where
// the quantile is 83.8927675916).
constexpr double kNormalLimitDf = 1e30;

// NCP + z, where its digits hold: below 1e-5 in magnitude the sum of the
// two would need more relative digits than z carries.
double NormalLimitQuantile(double p, double ncp, Convergence* status) {
  const Real z = AccurateNormalQuantile(p, status);
  if (z == 0) return ncp;
  const Real q = Real(ncp) + z;
  if (!(std::fabs(q) >= 1e-5L) && status != nullptr) status->limitReached = true;
  return static_cast<double>(q);
}

}  // namespace

AccurateTails AccurateTTails(double t, double df, double ncp, Convergence* status) {
  if (ncp == 0) return TailsOf(StudentsT(df), t, status);
  if (ByChiScale(df, ncp)) {
    AccurateTails tails;
    tails.lower = Positive(ChiScale(t, df, ncp, false, status), status);
    tails.upper = Positive(ChiScale(t, df, ncp, true, status), status);
    return tails;
  }
  Convergence boost;
  AccurateTails tails = TailsOf(NoncentralT(df, ncp), t, &boost);
  if (boost.limitReached && df <= kMixtureDfBound &&
      !(std::isfinite(tails.lower) && std::isfinite(tails.upper))) {
    // Boost's series gives no value (DF 1e6, NCP 1e5): both tails by the
    // mixture.
    tails.lower = Positive(NoncentralTailByMixture(t, df, ncp, false, status), status);
    tails.upper = Positive(NoncentralTailByMixture(t, df, ncp, true, status), status);
    return tails;
  }
  if (boost.limitReached && status != nullptr) status->limitReached = true;
  if (t < 0 && tails.lower < kFarTail && df <= kMixtureDfBound) {
    tails.lower = Positive(ChiScale(t, df, ncp, false, status), status);
  }
  return tails;
}

double AccurateTQuantile(double p, double df, double ncp, Convergence* status) {
  if (ncp != 0 && df >= kNormalLimitDf && std::fabs(ncp) <= accurate_detail::kNcpBound) {
    return NormalLimitQuantile(p, ncp, status);
  }
  Real q;
  if (ncp == 0) {
    q = QuantileOf(StudentsT(df), p, status);
  } else if (ByChiScale(df, ncp) || ncp >= kQuantileByChiScaleNcp ||
             !(p >= kChiScaleP && 1 - p >= kChiScaleP)) {
    // Also from NCP kQuantileByChiScaleNcp on, and for every P within
    // kChiScaleP of 0 or 1, where Boost's search takes tens of milliseconds
    // (DF 1e3, NCP 1, P 1e-300: 0.2 s).
    // T = (Z + NCP) / S: from DF 1e6 on nearly normal with mean NCP and
    // variance 1 + NCP^2 / (2 DF); below, NCP over the chi scale's
    // 1 - P quantile.
    const Real z = AccurateNormalQuantile(p);
    Real guess;
    if (df > 1e6) {
      guess = ncp + z * std::sqrt(1 + Real(ncp) * ncp / (2 * Real(df)));
    } else {
      Convergence trial;
      const Real chi2 =
          2 *
          Guard([&] { return boost::math::gamma_q_inv(Real(df) / 2, Real(p), Policy()); }, &trial);
      guess = (ncp + z) / std::sqrt(chi2 / df);
      if (ncp < kChiScaleNcp) {
        // A far tail at a small NCP may lie where S is small instead (heavy
        // tails at few DF): the central quantile, shifted, where its tail
        // is the nearer to P.
        const Real shifted = QuantileOf(StudentsT(df), p, &trial) + ncp;
        const auto distance = [&](Real t) {
          Convergence ignored;
          const Real tail = p <= 0.5 ? ChiScale(t, df, ncp, false, &ignored)
                                     : ChiScale(t, df, ncp, true, &ignored);
          const Real v = std::fabs(std::log(tail / (p <= 0.5 ? Real(p) : Real(1 - p))));
          return std::isfinite(static_cast<double>(v)) ? v : std::numeric_limits<Real>::max();
        };
        if (std::isfinite(static_cast<double>(shifted)) &&
            (!std::isfinite(static_cast<double>(guess)) || distance(shifted) < distance(guess))) {
          guess = shifted;
        }
      }
    }
    q = ChiScaleQuantile(p, df, ncp, guess, status);
  } else {
    // Boost's quantile gives the start; its search runs on its own lower
    // tail whatever P, so the root is closed here on the tail on P's side.
    Convergence trial;
    const Real guess = QuantileOf(NoncentralT(df, ncp), p, &trial);
    // The bracket may reach tails that underflow: only the tails at the
    // root itself must hold their digits.
    Convergence scratch;
    const NoncentralT dist(df, ncp);
    int evaluations = 0;
    const auto residual = [&](Real t) -> Real {
      // A search that needs more evaluations than kEvaluations has met
      // tails that cost milliseconds each: it ends as not converged.
      if (++evaluations > kEvaluations) return std::numeric_limits<Real>::quiet_NaN();
      // Only the tail the residual needs, Boost's: against a P of at least
      // kChiScaleP its absolute digits are all the residual needs, also where
      // it loses relative ones (below T = 0); the mixture where it gives no
      // value.
      if (p <= 0.5) {
        Real lower = Guard([&] { return boost::math::cdf(dist, t); }, &scratch);
        if (df <= kMixtureDfBound && !std::isfinite(static_cast<double>(lower))) {
          lower = NoncentralTailByMixture(t, df, ncp, false, &scratch);
        }
        return lower - p;
      }
      Real upper =
          Guard([&] { return boost::math::cdf(boost::math::complement(dist, t)); }, &scratch);
      if (df <= kMixtureDfBound && !std::isfinite(static_cast<double>(upper))) {
        upper = NoncentralTailByMixture(t, df, ncp, true, &scratch);
      }
      return Real(1 - p) - upper;
    };
    q = accurate_detail::RefineRoot(residual, guess, -std::numeric_limits<Real>::infinity(),
                                    std::numeric_limits<Real>::infinity(), status);
    AccurateTTails(static_cast<double>(q), df, ncp, status);
  }
  const double d = static_cast<double>(q);
  if (d == 0 && !(ncp == 0 && p == 0.5)) {
    accurate_detail::Positive(q, status);
  } else {
    accurate_detail::NormalOrZero(q, status);
  }
  return d;
}

EntryOutcome AccurateTEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double value = x(3);
  if (!(df >= 1 && ncp >= 0)) return EntryOutcome::Rejected("1 <= DF, 0 <= NCP");
  if (AccurateTails t;
      accurate_detail::TInDouble(df, ncp) && accurate_detail::TTailsInDouble(value, df, t)) {
    return accurate_detail::DoubleTails(t);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateTTails(value, df, ncp, &status), status);
  });
}

EntryOutcome AccurateInverseTEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double p = x(3);
  if (!(df >= 1 && p > 0 && p < 1)) return EntryOutcome::Rejected("1 <= DF, 0 < P < 1");
  if (double q;
      accurate_detail::TInDouble(df, ncp) && accurate_detail::TQuantileInDouble(p, df, q)) {
    return accurate_detail::DoubleQuantile(q, -kInfinity, kInfinity);
  }
  // Beyond the noncentralities the row promises, the search's tails cost
  // milliseconds each and it ends without a root (NCP 1e6: 0.1-0.3 s, then
  // no value): reported at once.
  if (std::fabs(ncp) > accurate_detail::kNcpBound) return accurate_detail::BeyondReach();
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double t = AccurateTQuantile(p, df, ncp, &status);
    EntryOutcome out;
    out.Value(0, t, -kInfinity, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
