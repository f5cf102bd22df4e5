// Sample correlation coefficient: the accurate P(R <= r), P(R > r), density
// and quantile for n pairs (n >= 3, not necessarily whole) from a bivariate
// normal population of correlation rho.
//
// rho = 0: t = r sqrt(n - 2) / sqrt((1 - r)(1 + r)) is Student's t on n - 2
// degrees of freedom (Boost.Math's students_t, its complement for the upper
// tail).
//
// rho != 0: given the x values, that t is noncentral t on n - 2 degrees of
// freedom with noncentrality c sqrt(V), c = rho / sqrt(1 - rho^2), V a
// chi-square on n - 1 (Fisher, 1928; the conditional form of, e.g.,
// Johnson, Kotz and Balakrishnan, Continuous Univariate Distributions 2,
// ch. 32).  So P(R <= r) is the average over V of the noncentral t
// probability (Boost.Math's non_central_t, its complement for the upper
// tail), taken over u = ln sqrt(V / (n - 1)) in logs under the adaptive
// Gauss-Kronrod rule of accurate_quadrature.h, on panels about the mode of
// the integrand (golden sections), widened until it has fallen by
// kNegligibleLog.  The density is the same average of the noncentral t
// density times dt/dr.  The quantile: safeguarded Newton steps on the
// probability (P <= 1/2) or the upper tail with the density, bracketed in
// (-1, 1).
#include <algorithm>
#include <array>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_quadrature.h"
#include "numeric/internal.h"

namespace probcalc {

namespace {

using detail::kMinusInfinity;

// Errors come back as values (NaN, infinity), never as exceptions.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>>;
using StudentsT = boost::math::students_t_distribution<double, Policy>;
using NoncentralT = boost::math::non_central_t_distribution<double, Policy>;

constexpr double kLogSqrtTwoPi = 0.91893853320467274178032973640562;
constexpr double kLn2 = 0.69314718055994530941723212145818;
constexpr double kTolerance = 1e-12;
constexpr double kNegligibleLog = 46;
constexpr double kFirstStep = 3;
constexpr double kStepGrowth = 3;
constexpr int kGoldenSteps = 90;
constexpr int kWidening = 30;
// The mixture's bracket for the mode of u = ln S (S from e^-20 to e^5).
constexpr double kLowestU = -20;
constexpr double kHighestU = 5;
constexpr double kScaleCutoff = -800;
constexpr double kRoundingAboveOne = 1e-12;
constexpr int kQuantileSteps = 60;
// Above this N (rho != 0) the mixture is not attempted: its noncentrality
// reaches hundreds, where each noncentral t probability costs some 0.1 ms
// and its digits are not measured; the value is reported as beyond reach.
constexpr double kLargestMixtureN = 1e4;
// Noncentral t evaluations one probability may use, so that every call ends
// in good time.
constexpr int kEvaluationBound = 3000;
// And one quantile, all its probabilities and densities together.
constexpr int kQuantileEvaluationBound = 5000;
constexpr double kQuantileTolerance = 1e-14;

// Boost's noncentral t takes time about in proportion to its noncentrality
// (some 25 ms at 65,000): an evaluation counts into the bounds above as one
// per kCostlyNoncentrality of it, so that a mixture at noncentralities of
// tens of thousands (N near 1e4 with Rho near 1) ends in good time instead of
// running for minutes.
constexpr double kCostlyNoncentrality = 100;
int EvaluationCost(double delta) {
  const double cost = std::fabs(delta) / kCostlyNoncentrality;
  return cost < 1                          ? 1
         : cost > kQuantileEvaluationBound ? kQuantileEvaluationBound + 1
                                           : static_cast<int>(cost);
}

// Stirling's correction lgamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)).
double StirlingCorrection(double a) {
  if (a < 10) return std::lgamma(a) - ((a - 0.5) * std::log(a) - a + kLogSqrtTwoPi);
  const double r = 1 / a;
  const double r2 = r * r;
  return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 / 1188))));
}

double ExpMinusOneMinusX(double x) {
  if (std::fabs(x) > 0.5) return std::expm1(x) - x;
  double term = x * x / 2;
  double sum = term;
  for (int j = 3; j < 40; ++j) {
    term *= x / j;
    sum += term;
    if (std::fabs(term) < 1e-18 * sum) break;
  }
  return sum;
}

// The t statistic of r, with 1 - r^2 formed from 1 - r and 1 + r.
double TStatistic(double r, double n) {
  return r * std::sqrt(n - 2) / std::sqrt((1 - r) * (1 + r));
}

enum class Part { Lower, Upper };

// Boost's noncentral t at t: both sides and, where wanted, the density; NaN
// for what it could not give (some of its inner routines throw whatever the
// policy, at extreme noncentralities: nothing escapes from here).
struct NoncentralValues {
  double lower = detail::kNaN;
  double upper = detail::kNaN;
  double density = detail::kNaN;
};

NoncentralValues Noncentral(double df, double delta, double t, bool density) {
  NoncentralValues v;
  try {
    const NoncentralT dist(df, delta);
    v.lower = boost::math::cdf(dist, t);
    v.upper = boost::math::cdf(boost::math::complement(dist, t));
    if (density) v.density = boost::math::pdf(dist, t);
  } catch (...) {
    v = NoncentralValues{};
  }
  return v;
}

struct Mixture {
  double logP = kMinusInfinity;
  double logDensity = kMinusInfinity;
  bool converged = true;
};

// The mixture over u = ln S, S^2 = V / m, m = n - 1, of the noncentral t
// probability (and, where wanted, density) at t.
Mixture Integrate(double t, double n, double rho, Part part, bool density, int* spent = nullptr) {
  Mixture out;
  const double m = n - 1;
  const double a = m / 2;
  const double constant = kLn2 + 0.5 * std::log(a) - kLogSqrtTwoPi - StirlingCorrection(a);
  const double c = rho / std::sqrt((1 - rho) * (1 + rho));
  const double df = n - 2;
  bool failed = false;
  int evaluations = 0;
  const auto logf = [&](double u) -> std::array<double, 2> {
    if (evaluations > kEvaluationBound) failed = true;
    if (failed) return {kMinusInfinity, kMinusInfinity};
    const double lg = constant - a * ExpMinusOneMinusX(2 * u);
    // Where the scale's density is below e^kScaleCutoff the node adds
    // nothing (and Boost is not asked at noncentralities of thousands).
    if (lg < kScaleCutoff) {
      ++evaluations;
      return {kMinusInfinity, kMinusInfinity};
    }
    const double delta = c * std::sqrt(m) * std::exp(u);
    evaluations += EvaluationCost(delta);
    if (evaluations > kEvaluationBound) {
      failed = true;
      return {kMinusInfinity, kMinusInfinity};
    }
    const NoncentralValues values = Noncentral(df, delta, t, density);
    const double lower = values.lower;
    const double upper = values.upper;
    double p = part == Part::Lower ? lower : upper;
    // Rounding just above 1 is 1.
    if (p > 1 && p < 1 + kRoundingAboveOne) p = 1;
    // Where Boost gives no value for one side (NaN; far out in t and the
    // noncentrality), the other side's complement serves if that side is
    // at most 1/2: no digits are lost there.
    const double other = part == Part::Lower ? upper : lower;
    if (!(p >= 0 && p <= 1) && other >= 0 && other <= 0.5) p = 1 - other;
    std::array<double, 2> l{kMinusInfinity, kMinusInfinity};
    if (!(p >= 0 && p <= 1)) {
      failed = true;
      return l;
    }
    l[0] = p > 0 ? lg + std::log(p) : kMinusInfinity;
    if (density) {
      const double f = values.density;
      if (std::isnan(f)) failed = true;
      l[1] = f > 0 ? lg + std::log(f) : kMinusInfinity;
    }
    return l;
  };
  // The mode by golden sections, within where the scale's density is above
  // e^kScaleCutoff.
  const auto scaleLog = [&](double u) { return constant - a * ExpMinusOneMinusX(2 * u); };
  const double sd = 1 / std::sqrt(2 * m);
  double lo = kLowestU;
  double hi = kHighestU;
  if (scaleLog(hi) < kScaleCutoff) {
    double inside = 0;
    for (int i = 0; i < 200 && hi - inside > 1e-3 * sd; ++i) {
      const double mid = (inside + hi) / 2;
      (scaleLog(mid) < kScaleCutoff ? hi : inside) = mid;
    }
  }
  if (scaleLog(lo) < kScaleCutoff) {
    double inside = 0;
    for (int i = 0; i < 200 && inside - lo > 1e-3 * sd; ++i) {
      const double mid = (inside + lo) / 2;
      (scaleLog(mid) < kScaleCutoff ? lo : inside) = mid;
    }
  }

  const detail::GoldenPeak found =
      detail::GoldenMaximum([&](double x) { return logf(x)[0]; }, lo, hi, 0.05 * sd, kGoldenSteps);
  const double mode = found.at;
  const double peak = found.value;
  if (!std::isfinite(peak) || failed) {
    out.converged = false;
    return out;
  }
  const double h = 0.25 * sd;
  const double second = (logf(mode - h)[0] - 2 * peak + logf(mode + h)[0]) / (h * h);
  double width = sd;
  if (second < 0) width = std::min(sd, 1 / std::sqrt(-second));
  std::array<double, 2 * kWidening + 1> breaks{};
  std::array<double, kWidening> left{};
  std::array<double, kWidening> right{};
  std::size_t nl = 0;
  std::size_t nr = 0;
  for (double step = kFirstStep * width; nl < left.size(); step *= kStepGrowth) {
    left[nl++] = mode - step;
    if (!(logf(mode - step)[0] > peak - kNegligibleLog)) break;
    if (nl == left.size()) failed = true;
  }
  for (double step = kFirstStep * width; nr < right.size(); step *= kStepGrowth) {
    right[nr++] = mode + step;
    if (!(logf(mode + step)[0] > peak - kNegligibleLog)) break;
    if (nr == right.size()) failed = true;
  }
  std::size_t count = 0;
  for (std::size_t i = nl; i-- > 0;)
    breaks[count++] = left[i];
  breaks[count++] = mode;
  for (std::size_t i = 0; i < nr; ++i)
    breaks[count++] = right[i];
  const detail::LogIntegrals<2> r =
      detail::IntegrateLogs<2>(logf, breaks.data(), count, kTolerance);
  out.converged = r.converged && !failed;
  if (spent != nullptr) *spent += evaluations;
  out.logP = r.log[0];
  out.logDensity = r.log[1];
  return out;
}

bool Accepted(double n, double rho) {
  return n >= 3 && rho > -1 && rho < 1;
}

// P(R <= r) or P(R > r).
double Probability(double r, double n, double rho, Part part, Convergence* status,
                   int* spent = nullptr) {
  if (!Accepted(n, rho) || !(r >= -1 && r <= 1)) return detail::kNaN;
  const bool lower = part == Part::Lower;
  if (r == 1) return lower ? 1 : 0;
  if (r == -1) return lower ? 0 : 1;
  const double t = TStatistic(r, n);
  double p = 0;
  if (rho == 0) {
    try {
      const StudentsT dist(n - 2);
      p = lower ? boost::math::cdf(dist, t) : boost::math::cdf(boost::math::complement(dist, t));
    } catch (...) {
      p = detail::kNaN;
    }
  } else {
    if (!(n <= kLargestMixtureN)) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
    const Mixture v = Integrate(t, n, rho, part, false, spent);
    if (!v.converged || std::isnan(v.logP)) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
    p = std::exp(v.logP);
  }
  if (!(p >= 0 && p <= 1 + 1e-12)) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  // Inside (-1, 1) both parts are positive: below the doubles' normal range
  // (or 0) the value is beyond reach.
  if (p < std::numeric_limits<double>::min()) detail::LimitReached(status);
  return p;
}

}  // namespace

double AccurateCorrelationCdf(double r, double n, double rho, Convergence* status) {
  return Probability(r, n, rho, Part::Lower, status);
}

double AccurateCorrelationTail(double r, double n, double rho, Convergence* status) {
  return Probability(r, n, rho, Part::Upper, status);
}

// The density, with its noncentral t evaluations counted into spent.
static double Density(double r, double n, double rho, Convergence* status, int* spent) {
  if (!Accepted(n, rho) || !(r > -1 && r < 1)) return 0;
  const double t = TStatistic(r, n);
  // dt/dr = sqrt(n - 2) / (1 - r^2)^(3/2).
  const double oneMinus = (1 - r) * (1 + r);
  const double jacobian = std::sqrt(n - 2) / (oneMinus * std::sqrt(oneMinus));
  if (rho == 0) {
    try {
      return boost::math::pdf(StudentsT(n - 2), t) * jacobian;
    } catch (...) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
  }
  if (!(n <= kLargestMixtureN)) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  const Mixture v = Integrate(t, n, rho, Part::Lower, true, spent);
  if (!v.converged) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  return std::exp(v.logDensity) * jacobian;
}

double AccurateCorrelationDensity(double r, double n, double rho, Convergence* status) {
  return Density(r, n, rho, status, nullptr);
}

double AccurateInvCorrelation(double p, double n, double rho, Convergence* status) {
  if (!Accepted(n, rho) || !(p >= 0 && p <= 1)) return detail::kNaN;
  if (p == 0) return -1;
  if (p == 1) return 1;
  const Part part = p <= 0.5 ? Part::Lower : Part::Upper;
  const double target = part == Part::Lower ? p : 1 - p;
  // g = sign (part(r) - target) rises with r.
  const double sign = part == Part::Lower ? 1.0 : -1.0;
  double lo = -1;
  double hi = 1;
  int spent = 0;
  // Start: Fisher's z, atanh r about atanh rho with spread 1 / sqrt(n - 3).
  double r = rho;
  {
    const double z = std::atanh(rho) + InvNormal(p) / std::sqrt(std::max(n - 3, 1.0));
    if (std::isfinite(z)) r = std::tanh(z);
    r = std::clamp(r, -1 + 1e-12, 1 - 1e-12);
  }
  for (int step = 0; step < kQuantileSteps; ++step) {
    Convergence evaluation;
    const double value = Probability(r, n, rho, part, &evaluation, &spent);
    const double density = Density(r, n, rho, &evaluation, &spent);
    if (spent > kQuantileEvaluationBound) break;
    if (evaluation.limitReached || std::isnan(value) || std::isnan(density)) break;
    const double g = sign * (value - target);
    if (g == 0) return r;
    if (g < 0) {
      lo = r;
    } else {
      hi = r;
    }
    double next = r - g / density;
    if (std::fabs(next - r) <= kQuantileTolerance * std::max(std::fabs(r), 1e-300) + 1e-300) {
      detail::Count(status, step + 1);
      return std::clamp(next, lo, hi);
    }
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (detail::Neighbours(lo, hi)) {
      detail::Count(status, step + 1);
      return next;
    }
    r = next;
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
  const double p = AccurateCorrelationCdf(r, n, rho, &lower);
  const double tail = AccurateCorrelationTail(r, n, rho, &upper);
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
