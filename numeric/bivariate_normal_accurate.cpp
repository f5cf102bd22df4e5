// Bivariate normal: the accurate P(X < h, Y < k) for a standard pair with
// correlation r, -1 < r < 1.
//
// Two methods:
//   - Drezner and Wesolowsky's integral (Drezner and Wesolowsky, 1990, "On
//     the computation of the bivariate normal integral", J. Statist. Comput.
//     Simul. 35) as refined by Genz (Genz, 2004, "Numerical computation of
//     rectangular bivariate and trivariate normal and t probabilities",
//     Statistics and Computing 14): Gauss-Legendre rules of 6, 12 or 20
//     points chosen by |r| on Plackett's integral over asin r for |r| < 0.925,
//     and for |r| near 1 the expansion of the integrand about r = +-1 with
//     its singular part integrated in closed form; about 1e-15 absolute.
//   - Where that value is small (its absolute error no longer gives ten
//     significant digits), the probability as the integral of a positive
//     function, P = integral from -infinity to h of phi(x) Phi((k - r x) /
//     sqrt(1 - r^2)) dx, in logs under the adaptive Gauss-Kronrod rule of
//     accurate_quadrature.h.  Its integrand is log-concave; the panels
//     start at its mode, found by bisection on the derivative of its log, in
//     steps of its width, with breaks where the second factor turns from 0
//     to 1.  This keeps the far orthants to their last digits down to the
//     smallest doubles (h = k = -2, r = -0.99: 5.38e-179).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_normal.h"
#include "numeric/accurate_quadrature.h"
#include "numeric/internal.h"

namespace probcalc {

namespace {

using detail::kMinusInfinity;
using detail::LogNormalDensity;
using detail::LogPhi;
using detail::Phi;
using detail::UpperPhi;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kSqrtTwoPi = 2.5066282746310005024157652848110;

// Genz's Gauss-Legendre rules, half of each (the nodes in (0, 1)), for
// |r| < 0.3, < 0.75 and beyond.
constexpr std::array<double, 3> kWeights6 = {0.1713244923791705, 0.3607615730481384,
                                             0.4679139345726904};
constexpr std::array<double, 3> kNodes6 = {0.9324695142031522, 0.6612093864662647,
                                           0.2386191860831970};
constexpr std::array<double, 6> kWeights12 = {0.04717533638651177, 0.1069393259953183,
                                              0.1600783285433464,  0.2031674267230659,
                                              0.2334925365383547,  0.2491470458134029};
constexpr std::array<double, 6> kNodes12 = {0.9815606342467191, 0.9041172563704750,
                                            0.7699026741943050, 0.5873179542866171,
                                            0.3678314989981802, 0.1252334085114692};
constexpr std::array<double, 10> kWeights20 = {
    0.01761400713915212, 0.04060142980038694, 0.06267204833410906, 0.08327674157670475,
    0.1019301198172404,  0.1181945319615184,  0.1316886384491766,  0.1420961093183821,
    0.1491729864726037,  0.1527533871307259};
constexpr std::array<double, 10> kNodes20 = {
    0.9931285991850949, 0.9639719272779138, 0.9122344282513259, 0.8391169718222188,
    0.7463319064601508, 0.6360536807265150, 0.5108670019508271, 0.3737060887154196,
    0.2277858511416451, 0.07652652113349733};

constexpr double kSmallR = 0.3;
constexpr double kMiddleR = 0.75;
constexpr double kNearOneR = 0.925;
// Terms whose exponent is below this are 0 (Genz's cut-off).
constexpr double kExponentCutoff = -100;

// Below this the Drezner-Wesolowsky value (absolute error about 1e-15) is
// replaced by the integral of the positive function.
constexpr double kSmallProbability = 0.01;

constexpr double kTolerance = 1e-13;
constexpr double kNegligibleLog = 46;
constexpr double kFirstStep = 3;
constexpr double kStepGrowth = 3;
constexpr int kModeSteps = 200;

// P(X > dh, Y > dk) by Genz's BVNU.
double UpperOrthant(double dh, double dk, double r) {
  const double* w = nullptr;
  const double* x = nullptr;
  std::size_t lg = 0;
  const double ar = std::fabs(r);
  if (ar < kSmallR) {
    w = kWeights6.data();
    x = kNodes6.data();
    lg = kNodes6.size();
  } else if (ar < kMiddleR) {
    w = kWeights12.data();
    x = kNodes12.data();
    lg = kNodes12.size();
  } else {
    w = kWeights20.data();
    x = kNodes20.data();
    lg = kNodes20.size();
  }
  const double h = dh;
  double k = dk;
  double hk = h * k;
  double bvn = 0;
  if (ar < kNearOneR) {
    const double hs = (h * h + k * k) / 2;
    const double asr = std::asin(r);
    for (std::size_t i = 0; i < lg; ++i) {
      double sn = std::sin(asr * (1 - x[i]) / 2);
      bvn += w[i] * std::exp((sn * hk - hs) / (1 - sn * sn));
      sn = std::sin(asr * (1 + x[i]) / 2);
      bvn += w[i] * std::exp((sn * hk - hs) / (1 - sn * sn));
    }
    return bvn * asr / (2 * kTwoPi) + UpperPhi(h) * UpperPhi(k);
  }
  if (r < 0) {
    k = -k;
    hk = -hk;
  }
  const double as = (1 - r) * (1 + r);
  double a = std::sqrt(as);
  const double bs = (h - k) * (h - k);
  const double c = (4 - hk) / 8;
  const double d = (12 - hk) / 16;
  double asr = -(bs / as + hk) / 2;
  if (asr > kExponentCutoff) {
    bvn = a * std::exp(asr) * (1 - c * (bs - as) * (1 - d * bs / 5) / 3 + c * d * as * as / 5);
  }
  if (hk > kExponentCutoff) {
    const double b = std::sqrt(bs);
    const double sp = kSqrtTwoPi * UpperPhi(b / a);
    bvn -= std::exp(-hk / 2) * sp * b * (1 - c * bs * (1 - d * bs / 5) / 3);
  }
  a = a / 2;
  for (std::size_t i = 0; i < lg; ++i) {
    for (const double sign : {-1.0, 1.0}) {
      const double xs = (a * (sign * x[i] + 1)) * (a * (sign * x[i] + 1));
      const double rs = std::sqrt(1 - xs);
      asr = -(bs / xs + hk) / 2;
      if (asr > kExponentCutoff) {
        const double sp = 1 + c * xs * (1 + d * xs);
        const double ep = std::exp(-hk * (1 - rs) / (2 * (1 + rs))) / rs;
        bvn += a * w[i] * std::exp(asr) * (ep - sp);
      }
    }
  }
  bvn = -bvn / kTwoPi;
  if (r > 0) return bvn + UpperPhi(std::max(h, k));
  if (h >= k) return -bvn;
  const double l = h < 0 ? Phi(k) - Phi(h) : UpperPhi(h) - UpperPhi(k);
  return l - bvn;
}

// The log of the integrand phi(x) Phi((k - r x) / s) and the derivative of
// that log.
struct Orthant {
  double k, r, s;
  double Log(double x) const { return LogNormalDensity(x) + LogPhi((k - r * x) / s); }
  double Slope(double x) const {
    const double y = (k - r * x) / s;
    // Mills' ratio phi(y) / Phi(y).
    const double mills = std::exp(LogNormalDensity(y) - LogPhi(y));
    return -x - r / s * mills;
  }
};

// P(X < h, Y < k) as the integral of the positive function, or NaN where
// the quadrature did not converge.
double OrthantIntegral(double h, double k, double r, Convergence* status) {
  const Orthant f{k, r, std::sqrt((1 - r) * (1 + r))};
  // The mode on (-infinity, h]: h itself where the integrand still rises
  // there, otherwise the root of the slope, bracketed from below by steps
  // that double.
  double mode = h;
  if (!(f.Slope(h) > 0)) {
    double hi = h;
    double lo = h - 1;
    for (int i = 0; i < kModeSteps && !(f.Slope(lo) > 0); ++i) {
      hi = lo;
      lo = h - 2 * (h - lo);
    }
    for (int i = 0; i < kModeSteps && hi - lo > 1e-9 * (1 + std::fabs(lo)); ++i) {
      const double mid = (lo + hi) / 2;
      if (f.Slope(mid) > 0) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    mode = (lo + hi) / 2;
  }
  // The width from the curvature beside the mode, at most 1 (phi's own).
  const double probe = std::min(1e-3, 1e-3 * f.s);
  double curvature = (f.Slope(mode) - f.Slope(mode - probe)) / probe;
  double width = 1;
  if (curvature < 0) width = std::min(1.0, 1 / std::sqrt(-curvature));
  if (!(width > 0)) width = 1;
  const double peak = f.Log(mode);
  // The log of the integrand curves down at least as phi's does, so the
  // integral is at most e^peak sqrt(2 pi): below the doubles' normal range
  // the probability is beyond reach.
  if (!(peak + detail::kLogSqrtTwoPi >= std::log(std::numeric_limits<double>::min()))) {
    detail::LimitReached(status);
    return detail::kNaN;
  }

  std::array<double, 48> breaks{};
  std::size_t count = 0;
  std::array<double, 24> left{};
  std::size_t nl = 0;
  for (double step = kFirstStep * width; nl < left.size(); step *= kStepGrowth) {
    left[nl++] = mode - step;
    if (!(f.Log(mode - step) > peak - kNegligibleLog)) break;
  }
  for (std::size_t i = nl; i-- > 0;)
    breaks[count++] = left[i];
  breaks[count++] = mode;
  if (mode < h) {
    for (double step = kFirstStep * width; count + 1 < 32; step *= kStepGrowth) {
      const double x = mode + step;
      if (x >= h) break;
      breaks[count++] = x;
      if (!(f.Log(x) > peak - kNegligibleLog)) break;
    }
    if (breaks[count - 1] < h && f.Log(breaks[count - 1]) > peak - kNegligibleLog) {
      const double last = std::isfinite(h) ? h : breaks[count - 1] + 1;
      breaks[count++] = last;
    }
  }
  // Where Phi((k - r x) / s) turns, at x = k / r, within a few s / |r|.
  if (r != 0) {
    const double turn = k / r;
    const double scale = f.s / std::fabs(r);
    for (const double m : {-8.0, -2.0, 0.0, 2.0, 8.0}) {
      const double b = turn + m * scale;
      if (b > breaks[0] && b < breaks[count - 1] && count < breaks.size()) breaks[count++] = b;
    }
    std::sort(breaks.begin(), breaks.begin() + static_cast<std::ptrdiff_t>(count));
  }
  const auto logf = [&f](double x) { return std::array<double, 1>{f.Log(x)}; };
  const detail::LogIntegrals<1> integral =
      detail::IntegrateLogs<1>(logf, breaks.data(), count, kTolerance);
  if (!integral.converged || std::isnan(integral.log[0])) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  if (integral.log[0] < std::log(std::numeric_limits<double>::min())) {
    detail::LimitReached(status);  // below the doubles' normal range
  }
  return std::exp(integral.log[0]);
}

}  // namespace

double AccurateBivariateNormalCdf(double h, double k, double r, Convergence* status) {
  if (std::isnan(h) || std::isnan(k) || !(r > -1 && r < 1)) return detail::kNaN;
  if (h == kMinusInfinity || k == kMinusInfinity) return 0;
  if (h == detail::kInfinity) return Phi(k);
  if (k == detail::kInfinity) return Phi(h);
  const double p = UpperOrthant(-h, -k, r);
  if (p >= kSmallProbability) return std::min(p, 1.0);
  return OrthantIntegral(h, k, r, status);
}

EntryOutcome AccurateBivariateNormalEntry(InputVector& x) {
  const double h = x(1);
  const double k = x(2);
  const double r = x(3);
  if (!(r > -1 && r < 1)) return EntryOutcome::Rejected("-1 < r < 1");
  Convergence status;
  const double p = AccurateBivariateNormalCdf(h, k, r, &status);
  EntryOutcome out;
  out.Probability(0, p, status);
  return out;
}

}  // namespace probcalc
