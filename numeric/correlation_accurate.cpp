// Sample correlation coefficient: the accurate P(R <= r), P(R > r), density
// and quantile for n pairs (n >= 3, not necessarily whole) from a bivariate
// normal population of correlation rho.
//
// rho = 0: t = r sqrt(n - 2) / sqrt((1 - r)(1 + r)) is Student's t on n - 2
// degrees of freedom (Boost.Math's students_t, its complement for the upper
// tail).
//
// rho != 0: Hotelling's form of the exact density (Hotelling, 1953, J. R.
// Statist. Soc. B 15, 193-232),
//   f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2))
//          (1 - rho^2)^((n-1)/2) (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n)
//          2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2),
// taken in Fisher's z = atanh r about zeta = atanh rho, d = z - zeta.  With
// r = tanh z and rho = tanh zeta the powers collapse to
//   f(r) dr = C sqrt(cosh z / cosh zeta) cosh(d)^(3/2 - n) 2F1(...) dz,
// every factor in logs, so that N up to 1e15 keeps its digits; d of the
// argument r is atanh r - atanh rho, or atanh((r - rho) / (1 - rho r)) where
// r lies near rho, exact to rounding either way (at N 1e15 one rounding of
// atanh r would cost 1e-8 of the probability).  The hypergeometric function
// is its series where that converges within kSeriesTerms terms; else (few
// pairs, rho r near 1) Euler's integral 2 Gamma(c) / (sqrt(pi) Gamma(c - 1/2))
// times the integral over
// [0, pi/2] of sin^(2n-3) t / sqrt(sin^2 t + (1 - x) cos^2 t), under Boost's
// tanh-sinh rule (DLMF 15.6.1), 1 - x formed from the cosh factors.
//
// A probability is the integral of that density from the far end: from d of
// r outward (away from the centre of the distribution) on panels of the
// 10-point Gauss-Legendre rule (Boost.Math), the first panel as wide as the
// local decay or the spread 1 / sqrt(n - 3/2) allows, each next one
// kPanelGrowth times wider, until the integrand has fallen by e^-kNegligibleLog
// below its largest value; the side of r towards the centre is the
// complement of that tail, which is about 0.3 or more there, so that no
// small value is a difference (below 1e-3 it is reported as beyond reach).
// The quantile: Newton steps in d on the logarithm of the tail with the
// density, bracketed, from Fisher's normal approximation; at rho = 0
// Student's t quantile, r = t / sqrt(n - 2 + t^2).
#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// Errors come back as values (NaN, infinity), never as exceptions.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>>;
using StudentsT = boost::math::students_t_distribution<double, Policy>;
// An even order: the rule's nodes come in pairs (no node at the centre).
using Rule = boost::math::quadrature::gauss<double, 10>;

constexpr double kLn2 = 0.69314718055994530941723212145818;
constexpr double kLogSqrtTwoPi = 0.91893853320467274178032973640562;
constexpr double kTwoOverSqrtPi = 1.1283791670955125738961589031215;
constexpr double kHalfPi = 1.5707963267948966192313216916398;
// Terms of the hypergeometric series before Euler's integral takes over.
constexpr int kSeriesTerms = 1000;
constexpr double kSeriesTolerance = 1e-17;
constexpr double kEulerTolerance = 1e-15;
// A tail ends where its integrand has fallen this far (in logs) below its
// largest value.
constexpr double kNegligibleLog = 42;
constexpr double kPanelGrowth = 2;
constexpr int kPanelLimit = 80;
constexpr int kQuantileSteps = 60;
constexpr double kQuantileTolerance = 4e-16;

// ln cosh x without overflow, and with its digits for small x.
double LogCosh(double x) {
  const double a = std::fabs(x);
  if (a < 1) {
    const double s = std::sinh(a / 2);
    return std::log1p(2 * s * s);
  }
  return a + std::log1p(std::exp(-2 * a)) - kLn2;
}

// The t statistic of r, with 1 - r^2 formed from 1 - r and 1 + r.
double TStatistic(double r, double n) {
  return r * std::sqrt(n - 2) / std::sqrt((1 - r) * (1 + r));
}

// The density in d = atanh r - atanh rho for rho != 0.
struct Model {
  double n = 0;
  double rho = 0;
  double zeta = 0;
  double logCoshZeta = 0;
  double logConstant = 0;
  double eulerConstant = 0;  // 2 Gamma(c) / (sqrt(pi) Gamma(c - 1/2)), c = n - 1/2
  double spread = 0;         // 1 / sqrt(n - 3/2)
  bool failed = false;

  Model(double n_, double rho_) : n(n_), rho(rho_) {
    zeta = std::atanh(rho);
    logCoshZeta = LogCosh(zeta);
    // Gamma(n - 1) / Gamma(n - 1/2) by Boost's ratio, exact for large n.
    const double ratio = boost::math::tgamma_delta_ratio(n - 1, 0.5, Policy());
    logConstant = std::log(n - 2) + std::log(ratio) - kLogSqrtTwoPi;
    eulerConstant = kTwoOverSqrtPi / ratio;
    spread = 1 / std::sqrt(n - 1.5);
    if (!std::isfinite(logConstant) || !std::isfinite(eulerConstant)) failed = true;
  }

  // 2F1(1/2, 1/2; n - 1/2; x), x = 1 - y.
  double Hypergeometric(double x, double y) {
    const double c = n - 0.5;
    double term = 1;
    double sum = 1;
    for (int k = 0; k < kSeriesTerms; ++k) {
      const double a = k + 0.5;
      term *= a * a / ((c + k) * (k + 1)) * x;
      sum += term;
      // The ratio of the terms rises towards x: the rest is below term x / y.
      if (term * x < kSeriesTolerance * sum * y) return sum;
    }
    thread_local boost::math::quadrature::tanh_sinh<double> rule;
    const double power = 2 * n - 3;
    const auto f = [&](double t) {
      const double s = std::sin(t);
      const double co = std::cos(t);
      if (s <= 0) return 0.0;
      return std::exp(power * std::log(s)) / std::sqrt(s * s + y * co * co);
    };
    double error = 0;
    double integral = 0;
    try {
      integral = rule.integrate(f, 0.0, kHalfPi, kEulerTolerance, &error);
    } catch (...) {
      failed = true;
      return 1;
    }
    if (!(error <= 1e-13 * integral) || !std::isfinite(integral)) failed = true;
    return eulerConstant * integral;
  }

  // ln of the density of z at z = zeta + d.
  double LogDensity(double d) {
    const double z = zeta + d;
    const double logCoshZ = LogCosh(z);
    const double logCoshD = LogCosh(d);
    // 1 - x = (1 - rho r) / 2 = cosh d / (2 cosh zeta cosh z), and
    // x = (1 + rho r) / 2 = cosh(z + zeta) / (2 cosh zeta cosh z).
    const double logSpan = logCoshZeta + logCoshZ + kLn2;
    const double y = std::exp(logCoshD - logSpan);
    const double x = std::exp(LogCosh(z + zeta) - logSpan);
    const double f = Hypergeometric(x, y);
    return logConstant + 0.5 * (logCoshZ - logCoshZeta) - (n - 1.5) * logCoshD + std::log(f);
  }
};

// ln of the integral of the density from d0 to the far end on the side
// `direction` (+1: to +infinity, -1: to -infinity).
double LogTail(Model& model, double d0, int direction) {
  const auto& nodes = Rule::abscissa();
  const auto& weights = Rule::weights();
  const double start = model.LogDensity(d0);
  if (!std::isfinite(start)) {
    model.failed = true;
    return detail::kNaN;
  }
  // The local decay rate, from the dominant factor cosh(d)^(3/2 - n).
  const double decay = (model.n - 1.5) * std::fabs(std::tanh(d0));
  double width = model.spread;
  if (decay * width > 1) width = 1 / decay;
  double scale = start;
  double highest = start;
  double sum = 0;
  double a = d0;
  for (int panel = 0; panel < kPanelLimit; ++panel) {
    const double b = a + direction * width;
    const double centre = (a + b) / 2;
    const double half = (b - a) / 2;
    double part = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      for (int side = -1; side <= 1; side += 2) {
        const double l = model.LogDensity(centre + side * half * nodes[i]);
        if (std::isnan(l)) {
          model.failed = true;
          return detail::kNaN;
        }
        if (l > scale + 300) {
          sum *= std::exp(scale - l);
          part *= std::exp(scale - l);
          scale = l;
        }
        highest = std::max(highest, l);
        part += weights[i] * std::exp(l - scale);
      }
    }
    sum += part * std::fabs(half);
    const double end = model.LogDensity(b);
    if (model.failed) return detail::kNaN;
    if (end < highest - kNegligibleLog) return std::log(sum) + scale;
    a = b;
    width *= kPanelGrowth;
  }
  model.failed = true;
  return detail::kNaN;
}

bool Accepted(double n, double rho) {
  return n >= 3 && rho > -1 && rho < 1;
}

// d of r: atanh r - atanh rho where that difference keeps its digits, else
// (r near rho) atanh((r - rho) / (1 - rho r)), 1 - rho r by a fused step;
// the quotient is not near 1 there, where atanh would lose them.
constexpr double kDirectOffset = 0.5;
double Offset(double r, double rho) {
  const double direct = std::atanh(r) - std::atanh(rho);
  if (std::fabs(direct) > kDirectOffset) return direct;
  return std::atanh((r - rho) / std::fma(-rho, r, 1.0));
}

// Which side of d lies away from the centre of the distribution: the tail
// there is the smaller one (Fisher's approximation; only far from the
// centre does the choice matter).
int OuterSide(double d, const Model& model) {
  const double centre = model.rho / (2 * (model.n - 1));
  return d < centre ? -1 : 1;
}

struct Pair {
  double lower = detail::kNaN;
  double upper = detail::kNaN;
  double logOuter = detail::kNaN;  // ln of the tail away from the centre
  int side = 1;
};

// Both parts at d, the outer one as a tail.
Pair Parts(Model& model, double d) {
  Pair out;
  out.side = OuterSide(d, model);
  out.logOuter = LogTail(model, d, out.side);
  if (model.failed) return out;
  const double outer = std::exp(out.logOuter);
  (out.side < 0 ? out.lower : out.upper) = outer;
  (out.side < 0 ? out.upper : out.lower) = 1 - outer;
  return out;
}

// Checks one part: beyond reach if it is no probability, or below the
// doubles' normal range (or 0; inside (-1, 1) both parts are positive).
double Checked(double p, Convergence* status) {
  if (!(p >= 0 && p <= 1 + 1e-12)) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  if (p < std::numeric_limits<double>::min()) detail::LimitReached(status);
  return std::min(p, 1.0);
}

// P(R <= r) and P(R > r), each with its own status.
void Probabilities(double r, double n, double rho, double* lower, Convergence* lowerStatus,
                   double* upper, Convergence* upperStatus) {
  double p = detail::kNaN;
  double q = detail::kNaN;
  if (!Accepted(n, rho) || !(r >= -1 && r <= 1)) {
    // NaN for both.
  } else if (r == 1 || r == -1) {
    p = r == 1 ? 1 : 0;
    q = 1 - p;
  } else if (rho == 0) {
    const double t = TStatistic(r, n);
    try {
      const StudentsT dist(n - 2);
      if (lower != nullptr) p = Checked(boost::math::cdf(dist, t), lowerStatus);
      if (upper != nullptr)
        q = Checked(boost::math::cdf(boost::math::complement(dist, t)), upperStatus);
    } catch (...) {
      detail::LimitReached(lowerStatus);
      detail::LimitReached(upperStatus);
    }
  } else {
    Model model(n, rho);
    Pair v;
    if (!model.failed) v = Parts(model, Offset(r, rho));
    // The inner side is the complement of the outer tail: small there only
    // if the side was misjudged, and then without its digits.
    const bool innerLower = v.side > 0;
    if (model.failed) {
      detail::LimitReached(lowerStatus);
      detail::LimitReached(upperStatus);
    } else {
      if (!innerLower || v.lower > 1e-3) {
        p = Checked(v.lower, lowerStatus);
      } else {
        detail::LimitReached(lowerStatus);
      }
      if (innerLower || v.upper > 1e-3) {
        q = Checked(v.upper, upperStatus);
      } else {
        detail::LimitReached(upperStatus);
      }
    }
  }
  if (lower != nullptr) *lower = p;
  if (upper != nullptr) *upper = q;
}

}  // namespace

double AccurateCorrelationCdf(double r, double n, double rho, Convergence* status) {
  double p = detail::kNaN;
  Probabilities(r, n, rho, &p, status, nullptr, nullptr);
  return p;
}

double AccurateCorrelationTail(double r, double n, double rho, Convergence* status) {
  double q = detail::kNaN;
  Probabilities(r, n, rho, nullptr, nullptr, &q, status);
  return q;
}

double AccurateCorrelationDensity(double r, double n, double rho, Convergence* status) {
  if (!Accepted(n, rho) || !(r > -1 && r < 1)) return 0;
  const double oneMinus = (1 - r) * (1 + r);
  if (rho == 0) {
    const double t = TStatistic(r, n);
    // dt/dr = sqrt(n - 2) / (1 - r^2)^(3/2).
    const double jacobian = std::sqrt(n - 2) / (oneMinus * std::sqrt(oneMinus));
    try {
      return boost::math::pdf(StudentsT(n - 2), t) * jacobian;
    } catch (...) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
  }
  Model model(n, rho);
  const double l = model.failed ? detail::kNaN : model.LogDensity(Offset(r, rho));
  if (model.failed || std::isnan(l)) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  // dz/dr = 1 / (1 - r^2).
  return std::exp(l) / oneMinus;
}

double AccurateInvCorrelation(double p, double n, double rho, Convergence* status) {
  if (!Accepted(n, rho) || !(p >= 0 && p <= 1)) return detail::kNaN;
  if (p == 0) return -1;
  if (p == 1) return 1;
  if (rho == 0) {
    // Student's t quantile on n - 2, r = t / sqrt(n - 2 + t^2).
    try {
      const StudentsT dist(n - 2);
      const double t = p <= 0.5 ? boost::math::quantile(dist, p)
                                : boost::math::quantile(boost::math::complement(dist, 1 - p));
      if (!std::isfinite(t)) {
        detail::LimitReached(status);
        return detail::kNaN;
      }
      const double df = n - 2;
      // Far in the tails of few pairs (a P below about 1e-154 at N 3) t^2
      // overflows: there r = sign(t) / sqrt(1 + df / t^2).
      if (!std::isfinite(t * t)) return std::copysign(1 / std::hypot(1.0, std::sqrt(df) / t), t);
      return t / std::sqrt(df + t * t);
    } catch (...) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
  }
  Model model(n, rho);
  if (model.failed) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  // Solve ln(tail on the side of the target) = ln target in d; the tail on
  // the lower side rises with d, the upper one falls.
  const bool lowerTarget = p <= 0.5;
  const double target = lowerTarget ? p : 1 - p;
  const double logTarget = std::log(target);
  const int side = lowerTarget ? -1 : 1;
  // Start: Fisher's z, normal about zeta + rho / (2 (n - 1)) with spread
  // 1 / sqrt(n - 3).
  const double centre = rho / (2 * (n - 1));
  double d = centre + InvNormal(p) / std::sqrt(std::max(n - 3, 0.5));
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  for (int step = 0; step < kQuantileSteps; ++step) {
    // The tail towards `side` from d: ln of it minus ln target, and its
    // slope in d (the density over the tail, signed).
    const double logTail = LogTail(model, d, side);
    const double logDensity = model.LogDensity(d);
    if (model.failed || std::isnan(logTail) || std::isnan(logDensity)) break;
    const double g = logTail - logTarget;  // rises with d on the lower side
    const double slope = -side * std::exp(logDensity - logTail);
    if (g == 0) {
      detail::Count(status, step + 1);
      if (std::fabs(d) > kDirectOffset) return std::tanh(model.zeta + d);
      const double t = std::tanh(d);
      return (rho + t) / std::fma(rho, t, 1.0);
    }
    if ((g < 0) == (side < 0)) {
      lo = d;
    } else {
      hi = d;
    }
    double next = d - g / slope;
    if (!(next > lo && next < hi)) {
      if (std::isfinite(lo) && std::isfinite(hi)) {
        next = (lo + hi) / 2;
      } else {
        next = std::isfinite(lo) ? d + 4 * model.spread : d - 4 * model.spread;
      }
    }
    if (std::fabs(next - d) <= kQuantileTolerance * (std::fabs(model.zeta + d) + std::fabs(d)) ||
        (std::isfinite(lo) && std::isfinite(hi) && detail::Neighbours(lo, hi))) {
      detail::Count(status, step + 1);
      // r = tanh(zeta + d), near rho as (rho + tanh d) / (1 + rho tanh d)
      // (whose numerator cancels where d is large).
      if (std::fabs(next) > kDirectOffset) return std::tanh(model.zeta + next);
      const double t = std::tanh(next);
      return (rho + t) / std::fma(rho, t, 1.0);
    }
    d = next;
  }
  detail::LimitReached(status);
  return detail::kNaN;
}

EntryOutcome AccurateCorrelationEntry(InputVector& x) {
  const double n = x(1);
  const double rho = x(2);
  const double r = x(3);
  if (!(n >= 3 && rho > -1 && rho < 1 && r >= -1 && r <= 1)) {
    return EntryOutcome::Rejected("3 <= N, -1 < Rho < 1, -1 <= R <= 1");
  }
  Convergence lower;
  Convergence upper;
  double p = detail::kNaN;
  double tail = detail::kNaN;
  Probabilities(r, n, rho, &p, &lower, &tail, &upper);
  EntryOutcome out;
  out.Probability(0, p, lower);
  out.Probability(1, tail, upper);
  return out;
}

EntryOutcome AccurateInverseCorrelationEntry(InputVector& x) {
  const double n = x(1);
  const double rho = x(2);
  const double p = x(3);
  if (!(n >= 3 && rho > -1 && rho < 1 && p >= 0 && p <= 1)) {
    return EntryOutcome::Rejected("3 <= N, -1 < Rho < 1, 0 <= P <= 1");
  }
  Convergence status;
  const double r = AccurateInvCorrelation(p, n, rho, &status);
  EntryOutcome out;
  out.Value(0, r, -1, 1, status);
  return out;
}

}  // namespace probcalc
