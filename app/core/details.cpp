// The details of each row's distribution.
//
// Sources, family by family:
//   - normal, central beta, chi-square, F, gamma, t, Weibull (rate form:
//     Boost's scale is 1 / lambda), binomial, negative binomial (failures
//     before the R-th success, as row 18 counts), Poisson, hypergeometric:
//     closed forms through Boost.Math in long double; the medians of the
//     continuous ones from its quantiles, of the counts by walking the cdf;
//   - noncentral chi-square, F and t: Boost.Math's moments, medians and
//     modes (the modes refined by Newton steps on the log density, since
//     Boost stops its search at half the digits);
//   - noncentral beta: its moments as the sums of the Poisson mixture of
//     central beta moments, with the classic row's noncentrality (Poisson
//     mean lambda / 2); density, median and mode through Boost;
//   - sample correlation coefficient: Fisher's integral for the density,
//     f(r) = (n - 2) / pi (1 - rho^2)^((n-1)/2) (1 - r^2)^((n-4)/2)
//            * integral over w >= 0 of (cosh w - rho r)^-(n-1),
//     its moments, cdf (for the median) and the root of its log derivative
//     (the mode) by adaptive quadrature;
//   - studentized range: the range W of k standard normals over S with
//     nu S^2 ~ chi-square(nu): the density of W by quadrature over the
//     smallest value, that of Q = W / S by quadrature over S, the moments as
//     E[W^m] E[S^-m] (the latter closed), the median by Newton steps on the
//     cdf and the mode as the root of the density's derivative.
#include "app/core/details.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "numeric/accurate.h"

namespace probcalc {

namespace {

namespace bm = boost::math;
namespace pol = boost::math::policies;

using LD = long double;
// Errors come back as values (NaN, infinity), never as exceptions.
using Policy =
    pol::policy<pol::domain_error<pol::ignore_error>, pol::pole_error<pol::ignore_error>,
                pol::overflow_error<pol::ignore_error>, pol::evaluation_error<pol::ignore_error>,
                pol::rounding_error<pol::ignore_error>,
                pol::indeterminate_result_error<pol::ignore_error>,
                pol::discrete_quantile<pol::real>>;

using Q = DetailQuantity;
using Kind = DetailQuantity::Kind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793238462643383279502884;

Q Value(LD v) {
  Q q;
  q.kind = std::isfinite(v) ? Kind::Value : Kind::NotComputed;
  q.value = static_cast<double>(v);
  return q;
}
Q Pair(LD a, LD b) {
  Q q;
  q.kind = Kind::Pair;
  q.value = static_cast<double>(a);
  q.other = static_cast<double>(b);
  return q;
}
Q NoneQ() {
  return {};
}
Q InfiniteQ() {
  Q q;
  q.kind = Kind::Infinite;
  return q;
}
Q Counted(Q q) {
  q.count = true;
  return q;
}

struct Quantities {
  Q density, mean, sd, skewness, kurtosis, median, mode;
};

// The four moments of a Boost distribution, each where it exists.
template <class Dist>
void Moments(const Dist& d, Quantities& out, bool mean, bool variance, bool skewness,
             bool kurtosis) {
  out.mean = mean ? Value(bm::mean(d)) : NoneQ();
  out.sd = variance ? Value(bm::standard_deviation(d)) : NoneQ();
  out.skewness = skewness ? Value(bm::skewness(d)) : NoneQ();
  out.kurtosis = kurtosis ? Value(bm::kurtosis_excess(d)) : NoneQ();
}

// Newton steps on the log density from a mode found to about half the
// digits, with central differences of shrinking width; stops at the ends
// of the support.
template <class Dist>
LD RefineMode(const Dist& d, LD x, LD scale, LD lo, LD hi) {
  if (!std::isfinite(x)) return x;
  const auto logPdf = [&](LD t) { return std::log(bm::pdf(d, t)); };
  for (const LD width : {1e-3L, 1e-4L, 1e-5L}) {
    for (int step = 0; step < 2; ++step) {
      const LD h = width * scale;
      if (!(x - h > lo && x + h < hi)) return x;
      const LD l0 = logPdf(x);
      const LD lm = logPdf(x - h);
      const LD lp = logPdf(x + h);
      const LD d1 = (lp - lm) / (2 * h);
      const LD d2 = (lp - 2 * l0 + lm) / (h * h);
      if (!(d2 < 0) || !std::isfinite(d1)) return x;
      const LD move = -d1 / d2;
      if (std::fabs(move) > 4 * h) return x;
      x += move;
    }
  }
  return x;
}

// The mode of a unimodal continuous distribution: Brent's search for the
// largest log density to about half the digits, then the Newton steps
// above; an end of the support where the search ends there.  The search
// runs within two standard deviations of the mean (the mode of a unimodal
// distribution lies within sqrt(3) of them), or where the distribution
// has no variance within three interquartile ranges of the median, whose
// quantiles cost ten times a density at large noncentralities.
template <class Dist>
LD FindMode(const Dist& d, LD lo, LD hi, LD mean, LD sd) {
  LD centre = mean;
  LD spread = sd;
  LD reach = 2;
  if (!(std::isfinite(mean) && sd > 0 && std::isfinite(sd))) {
    centre = bm::quantile(d, 0.5L);
    spread = bm::quantile(d, 0.75L) - bm::quantile(d, 0.25L);
    reach = 3;
  }
  if (!std::isfinite(centre) || !(spread > 0) || !std::isfinite(spread)) {
    return std::numeric_limits<LD>::quiet_NaN();
  }
  const LD a = std::max(lo, centre - reach * spread);
  const LD b = std::min(hi, centre + reach * spread);
  std::uintmax_t iterations = 500;
  const auto found = bm::tools::brent_find_minima(
      [&](LD t) {
        const LD p = bm::pdf(d, t);
        return p > 0 ? -std::log(p) : std::numeric_limits<LD>::max();
      },
      a, b, 24, iterations);
  const LD x = found.first;
  if (x - a < 1e-9L * spread && a == lo) return lo;
  return RefineMode(d, x, spread, lo, hi);
}

// The smallest count whose cdf reaches 1/2, walking from a start near it; a
// count whose cdf is 1/2 (to rounding) makes the median the pair of it and
// the next.
template <class Dist>
Q DiscreteMedian(const Dist& d, LD start, LD lo, LD hi) {
  LD k = std::clamp(std::floor(start), lo, hi);
  for (int i = 0; i < 100000 && k < hi && bm::cdf(d, k) < 0.5L; ++i)
    k += 1;
  for (int i = 0; i < 100000 && k > lo && bm::cdf(d, k - 1) >= 0.5L; ++i)
    k -= 1;
  constexpr LD kTie = 1e-15L;
  if (k > lo && std::fabs(bm::cdf(d, k - 1) - 0.5L) <= kTie) return Counted(Pair(k - 1, k));
  if (k < hi && std::fabs(bm::cdf(d, k) - 0.5L) <= kTie) return Counted(Pair(k, k + 1));
  return Counted(Value(k));
}

// The smallest count from `start` on whose distribution function `cdf`
// reaches 1/2, as DiscreteMedian; NaN where the function could not be
// computed.
template <class Cdf>
Q MedianByCdf(const Cdf& cdf, LD start, LD lo, LD hi) {
  LD k = std::clamp(std::floor(start), lo, hi);
  const auto below = [&](LD c, double& p) {
    p = cdf(c);
    return std::isfinite(p);
  };
  double p = 0;
  for (int i = 0; i < 100 && k < hi && below(k, p) && p < 0.5; ++i)
    k += 1;
  double previous = 0;
  for (int i = 0; i < 100 && k > lo && below(k - 1, previous) && previous >= 0.5; ++i)
    k -= 1;
  double at = 0;
  if (!below(k, at) || (k > lo && !below(k - 1, previous)) || at < 0.5) return Counted(Value(kNaN));
  constexpr double kTie = 1e-15;
  if (k > lo && std::fabs(previous - 0.5) <= kTie) return Counted(Pair(k - 1, k));
  if (k < hi && std::fabs(at - 0.5) <= kTie) return Counted(Pair(k, k + 1));
  return Counted(Value(k));
}

// A mode at m, or where m is a whole number the pair m - 1 and m (both
// within [lo, hi]).
Q DiscreteMode(LD m, LD lo, LD hi) {
  const LD whole = std::floor(m);
  if (whole == m && m - 1 >= lo && m <= hi) return Counted(Pair(m - 1, m));
  return Counted(Value(std::clamp(whole, lo, hi)));
}

// ---------------------------------------------------------------------------
// Quadrature helpers.

// Gauss-Kronrod (15 and 31 points) over consecutive pieces given by sorted
// break points; the piece with the largest error estimate is halved until the
// estimates add up to `tolerance` (1e-13) of the integral of |f| (NaN where
// 1e-11 is not reached).
double IntegratePieces(const std::function<double(double)>& f, const std::vector<double>& at,
                       double tolerance = 1e-13) {
  struct Piece {
    double a, b, v, e, l1;
  };
  using Rule = bm::quadrature::gauss_kronrod<double, 31>;
  const auto piece = [&](double a, double b) {
    double error = 0;
    double l1 = 0;
    const double v = Rule::integrate(f, a, b, 0, 0.0, &error, &l1);
    // Boost 1.74 gives the one-rule error estimate of the integral over
    // [-1, 1] it maps the piece to: the piece's own is (b - a) / 2 times it.
    return Piece{a, b, v, error * (b - a) / 2, l1};
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 1; i < at.size(); ++i) {
    if (at[i] > at[i - 1]) pieces.push_back(piece(at[i - 1], at[i]));
  }
  for (int round = 0;; ++round) {
    double sum = 0;
    double error = 0;
    double size = 0;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      sum += pieces[i].v;
      error += pieces[i].e;
      size += pieces[i].l1;
      if (pieces[i].e > pieces[worst].e) worst = i;
    }
    if (!std::isfinite(sum)) return kNaN;
    // Errors below 1e-280 are those of values next to the underflow.
    if (error <= tolerance * size || error < 1e-280) return sum;
    if (round == 300) return error <= 1e-11 * size ? sum : kNaN;
    const Piece w = pieces[worst];
    const double mid = (w.a + w.b) / 2;
    pieces[worst] = piece(w.a, mid);
    pieces.push_back(piece(mid, w.b));
  }
}

// ---------------------------------------------------------------------------
// The sample correlation coefficient.

class CorrelationDistribution {
 public:
  CorrelationDistribution(double n, double rho) : n_(n), rho_(rho) {
    spread_ = std::min(0.5, (1 - rho * rho) / std::sqrt(std::max(n - 1, 1.0)));
    logConstant_ = std::log(n - 2) - std::log(kPi) + (n - 1) / 2 * std::log1p(-rho * rho);
    seriesConstant_ = std::log(n - 2) + std::log(bm::tgamma_delta_ratio(n - 1, 0.5, Policy())) -
                      0.5 * std::log(2 * kPi);
  }

  // Hotelling's series 2F1(a, a; c; z) for z in [0, 1); NaN where 2000 terms
  // do not reach 1e-17 of the sum (small n with rho r near 1).
  static double Series(double a, double c, double z) {
    double term = 1;
    double sum = 1;
    for (int j = 0; j < 2000; ++j) {
      term *= (a + j) * (a + j) / ((c + j) * (j + 1)) * z;
      sum += term;
      if (term < 1e-17 * sum) return sum;
    }
    return kNaN;
  }

  // The integral over w >= 0 of (1 + 2 sinh^2(w/2) / (1 - rho r))^-m, the
  // factor (1 - rho r)^-m taken out.
  double Kernel(double m, double r) const {
    const double base = 1 - rho_ * r;
    const auto g = [&](double w) {
      const double s = std::sinh(w / 2);
      return std::exp(-m * std::log1p(2 * s * s / base));
    };
    // The kernel falls like exp(-m w); its width near 0 is about
    // sqrt(base / m).
    const double width = std::sqrt(base / m);
    std::vector<double> at = {0};
    double w = width;
    while (g(w) > 1e-22 && w < 800) {
      at.push_back(w);
      w *= 2;
    }
    at.push_back(w);
    return IntegratePieces(g, at);
  }

  double LogDensity(double r) const { return LogDensity(r, 1 - r, 1 + r); }
  // With 1 - r and 1 + r given, as the quadrature knows them next to the
  // ends.
  //   f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2))
  //          (1 - rho^2)^((n-1)/2) (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n)
  //          2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2),
  // a few dozen terms where n is large; Fisher's integral where the series
  // is slow.
  double LogDensity(double r, double below, double above) const {
    const double series = Series(0.5, n_ - 0.5, (1 + rho_ * r) / 2);
    if (std::isfinite(series)) {
      // The powers of n taken together as n / 2 ln(1 - u^2) with
      // u = (r - rho) / (1 - rho r), which does not cancel near r = rho
      // however large n is.
      const double u = (r - rho_) / (1 - rho_ * r);
      const double ends = std::log(below) + std::log(above);
      const double lnRho = std::log1p(-rho_ * rho_);
      const double lnBase = std::log1p(-rho_ * r);
      const double g = u * u < 0.5 ? std::log1p(-u * u) : ends + lnRho - 2 * lnBase;
      return seriesConstant_ + n_ / 2 * g - 2 * ends + 1.5 * lnBase - 0.5 * lnRho +
             std::log(series);
    }
    return logConstant_ + (n_ - 4) / 2 * (std::log(below) + std::log(above)) -
           (n_ - 1) * std::log1p(-rho_ * r) + std::log(Kernel(n_ - 1, r));
  }
  double Density(double r) const {
    if (std::fabs(r) >= 1) {
      if (n_ < 4) return std::numeric_limits<double>::infinity();
      if (n_ > 4) return 0;
      return std::exp(logConstant_ - 3 * std::log1p(-rho_ * r) + std::log(Kernel(3, r)));
    }
    return std::exp(LogDensity(r));
  }
  // d/dr of the log density.
  double Slope(double r) const {
    const double base = 1 - rho_ * r;
    // d/dz 2F1(a, a; c; z) = a^2 / c 2F1(a + 1, a + 1; c + 1; z).
    const double z = (1 + rho_ * r) / 2;
    const double series = Series(0.5, n_ - 0.5, z);
    const double next = Series(1.5, n_ + 0.5, z);
    if (std::isfinite(series) && std::isfinite(next)) {
      return -(n_ - 4) * r / (1 - r * r) + (n_ - 1.5) * rho_ / base +
             rho_ / 2 * 0.25 / (n_ - 0.5) * next / series;
    }
    return -(n_ - 4) * r / (1 - r * r) + (n_ - 1) * rho_ / base * Kernel(n_, r) / Kernel(n_ - 1, r);
  }

  // Break points of [-1, 1] around the bulk of the density.
  std::vector<double> Pieces(double lo, double hi) const {
    std::vector<double> at = {lo};
    for (const double k :
         {-32.0, -16.0, -8.0, -4.0, -2.0, -1.0, 0.0, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0}) {
      const double p = rho_ + k * spread_;
      if (p > lo && p < hi && p > -1 && p < 1) at.push_back(p);
    }
    at.push_back(hi);
    return at;
  }

  // The integral of g(r) f(r) over [lo, hi]; tanh-sinh takes the end
  // singularities of small n.
  double Expect(const std::function<double(double)>& g, double lo, double hi) const {
    const std::vector<double> at = Pieces(lo, hi);
    if (n_ >= 10) {
      // The density vanishes like (1 - r^2)^3 or faster at the ends: smooth
      // enough for Gauss-Kronrod, whose error estimates hold where
      // tanh-sinh's stall short of 1e-11 about sharp peaks (N 1000,
      // Rho 0.99).
      return IntegratePieces([&](double r) { return g(r) * std::exp(LogDensity(r)); }, at);
    }
    bm::quadrature::tanh_sinh<double> rule(15);
    double sum = 0;
    double errors = 0;
    double size = 0;
    for (std::size_t i = 1; i < at.size(); ++i) {
      const double a = at[i - 1];
      const double b = at[i];
      // tanh-sinh hands the distance to the nearer end as the second
      // argument: a - x left of the middle, b - x right of it.
      const auto h = [&](double r, double rc) {
        double below = 1 - r;
        double above = 1 + r;
        if (rc < 0 && a == -1) above = -rc;
        if (rc > 0 && b == 1) below = rc;
        if (!(below > 0 && above > 0)) return 0.0;
        return g(r) * std::exp(LogDensity(r, below, above));
      };
      double error = 0;
      double l1 = 0;
      try {
        sum += rule.integrate(h, a, b, 1e-14, &error, &l1);
      } catch (const std::exception&) {
        return kNaN;
      }
      errors += error;
      size += l1;
    }
    if (!(errors <= 1e-11 * size + 1e-300)) {
      return kNaN;
    }
    return sum;
  }

  double Cdf(double r) const {
    return Expect([](double) { return 1.0; }, -1, r);
  }

  double n() const { return n_; }
  double rho() const { return rho_; }

 private:
  double n_;
  double rho_;
  double spread_;
  double logConstant_;
  double seriesConstant_;
};

Quantities CorrelationDetails(double n, double rho, double r) {
  Quantities out;
  const CorrelationDistribution d(n, rho);
  const double density = d.Density(r);
  out.density = std::isinf(density) ? InfiniteQ() : Value(density);
  const double total = d.Expect([](double) { return 1.0; }, -1, 1);
  const double mean = rho == 0 ? 0.0 : d.Expect([](double x) { return x; }, -1, 1);
  const auto central = [&](int k) {
    return d.Expect([&](double x) { return std::pow(x - mean, k); }, -1, 1);
  };
  const double m2 = central(2);
  const double m3 = rho == 0 ? 0.0 : central(3);
  const double m4 = central(4);
  if (!(std::fabs(total - 1) < 1e-11)) {
    Q failed;
    failed.kind = Kind::NotComputed;
    out.mean = out.sd = out.skewness = out.kurtosis = out.median = out.mode = failed;
    return out;
  }
  out.mean = Value(mean);
  out.sd = Value(std::sqrt(m2));
  out.skewness = Value(m3 / std::pow(m2, 1.5));
  out.kurtosis = Value(m4 / (m2 * m2) - 3);

  // Median: Newton steps on the cdf, kept inside a bracket.
  if (rho == 0) {
    out.median = Value(0.0);
  } else {
    double lo = -1;
    double hi = 1;
    double x = std::clamp(mean, -1 + 1e-12, 1 - 1e-12);
    bool done = false;
    for (int i = 0; i < 60 && !done; ++i) {
      const double gap = d.Cdf(x) - 0.5;
      if (!std::isfinite(gap)) break;
      if (gap == 0) {
        done = true;
        break;
      }
      if (gap > 0) {
        hi = x;
      } else {
        lo = x;
      }
      double next = x - gap / d.Density(x);
      // The cdf holds about 14 digits: steps below 1e-12 are its noise.  A
      // step that small ends the search before the bracket is asked (it
      // may not clear the end just moved to x).
      done = std::fabs(next - x) <= 1e-12 * std::max(1.0, std::fabs(x)) || hi - lo < 1e-15;
      if (!done && !(next > lo && next < hi)) next = (lo + hi) / 2;
      x = next;
    }
    out.median = done ? Value(x) : Value(kNaN);
  }

  // Mode: the poles at both ends below n = 4, an end or none at n = 4, else
  // the root of the log density's slope.
  if (n < 4) {
    out.mode = Pair(-1, 1);
  } else if (n == 4) {
    out.mode = rho > 0 ? Value(1.0) : rho < 0 ? Value(-1.0) : NoneQ();
  } else if (rho == 0) {
    out.mode = Value(0.0);
  } else {
    const auto slope = [&](double x) { return d.Slope(x); };
    std::uintmax_t iterations = 200;
    const double edge = 1 - 1e-15;
    try {
      const auto root = bm::tools::toms748_solve(slope, -edge, edge,
                                                 bm::tools::eps_tolerance<double>(50), iterations);
      out.mode = iterations < 200 ? Value((root.first + root.second) / 2) : Value(kNaN);
    } catch (const std::exception&) {
      out.mode = Value(kNaN);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The studentized range.

constexpr double kSqrt2 = 1.4142135623730950488;

double NormalDensity(double x) {
  return std::exp(-0.5 * x * x) / 2.5066282746310005024;
}

// Phi(b) - Phi(a) for a <= b, from whichever tail keeps its digits; a
// narrow interval by the Taylor series about its middle m,
// phi(m) w (1 + (m^2 - 1) w^2 / 24 + (m^4 - 6 m^2 + 3) w^4 / 1920).
double NormalBetween(double a, double b) {
  const double w = b - a;
  if (w < 1e-3) {
    const double m = (a + b) / 2;
    const double m2 = m * m;
    const double w2 = w * w;
    return NormalDensity(m) * w *
           (1 + (m2 - 1) * w2 / 24 + (m2 * m2 - 6 * m2 + 3) * w2 * w2 / 1920);
  }
  if (a >= 0) return 0.5 * (std::erfc(a / kSqrt2) - std::erfc(b / kSqrt2));
  if (b <= 0) return 0.5 * (std::erfc(-b / kSqrt2) - std::erfc(-a / kSqrt2));
  return 1 - 0.5 * std::erfc(-a / kSqrt2) - 0.5 * std::erfc(b / kSqrt2);
}

class RangeDistribution {
 public:
  RangeDistribution(double nu, double k) : nu_(nu), k_(k) {
    logScale_ = std::log(2.0) + nu / 2 * std::log(nu / 2) - std::lgamma(nu / 2);
    sMode_ = std::sqrt(std::max(nu - 1, 0.0) / nu);
    sSpread_ = 1 / std::sqrt(2 * nu);
  }

  // Density of the range W of k standard normals, and its derivative.
  double RangeDensity(double w) const {
    if (w < 0) return 0;
    const double c = -w / 2;
    const auto g = [&](double z) {
      const double between = NormalBetween(z, z + w);
      return NormalDensity(z) * NormalDensity(z + w) * std::pow(between, k_ - 2);
    };
    return k_ * (k_ - 1) * IntegratePieces(g, {c - 10, c - 3, c, c + 3, c + 10});
  }
  double RangeSlope(double w) const {
    const double c = -w / 2;
    const auto g = [&](double z) {
      const double between = NormalBetween(z, z + w);
      const double upper = NormalDensity(z + w);
      double v = -(z + w) * upper * std::pow(between, k_ - 2);
      if (k_ > 2) v += (k_ - 2) * upper * upper * std::pow(between, k_ - 3);
      return NormalDensity(z) * v;
    };
    return k_ * (k_ - 1) * IntegratePieces(g, {c - 10, c - 3, c, c + 3, c + 10});
  }
  double RangeCdf(double w) const {
    if (w <= 0) return 0;
    const auto g = [&](double z) {
      return NormalDensity(z) * std::pow(NormalBetween(z, z + w), k_ - 1);
    };
    const double c = -w / 2;
    std::vector<double> at = {-w - 10, c - 3, c, c + 3, 10};
    std::sort(at.begin(), at.end());
    return k_ * IntegratePieces(g, at);
  }

  // Density of S at s = 1 + u.  For large nu the constant and the exponent
  // are taken together through Stirling's series, so that they do not
  // cancel: ln f = ln 2 + ln(nu/2) / 2 - ln(2 pi) / 2 - e(nu/2) - ln s
  //                + nu (ln(1 + u) - u - u^2 / 2).
  double ScaleDensity(double u) const {
    if (u <= -1) return 0;
    if (nu_ <= 40) {
      const double s = 1 + u;
      return std::exp(logScale_ + (nu_ - 1) * std::log(s) - nu_ * s * s / 2);
    }
    const double x = nu_ / 2;
    const double x2 = x * x;
    const double stirling =
        (1.0 / 12 - (1.0 / 360 - (1.0 / 1260 - 1.0 / (1680 * x2)) / x2) / x2) / x;
    // ln(1 + u) - u - u^2 / 2 = -u^2 + u^3 / 3 - u^4 / 4 + ..., summed where
    // u is small: the difference would lose sqrt(nu) rounding errors.
    double bracket = std::log1p(u) - u - u * u / 2;
    if (std::fabs(u) < 0.1) {
      bracket = -u * u;
      double power = u * u;
      for (int k = 3; k < 40; ++k) {
        power *= -u;
        const double term = -power / k;
        bracket += term;
        if (std::fabs(term) <= 1e-17 * std::fabs(bracket)) break;
      }
    }
    const double log = std::log(2.0) + std::log(x) / 2 - std::log(2 * kPi) / 2 - stirling -
                       std::log1p(u) + nu_ * bracket;
    return std::exp(log);
  }
  // Break points in u = s - 1 about the mode of S, sqrt((nu - 1) / nu):
  // the quadrature runs over u, whose nodes keep their digits where S lies
  // within 1e-6 of 1 (DF 1e12), where nodes in s would be rounded to
  // 2e-16 and the density's steep exponent turn that into noise.
  std::vector<double> ScalePieces() const {
    std::vector<double> at = {-1};
    const double modeOffset = -(1 / nu_) / (1 + sMode_);
    for (const double j : {-16.0, -8.0, -4.0, -2.0, -1.0, 0.0, 1.0, 2.0, 4.0, 8.0, 16.0, 40.0}) {
      const double p = modeOffset + j * sSpread_;
      if (p > at.back()) at.push_back(p);
    }
    return at;
  }
  // E over S of g(S).  From DF 1e12 on S has a standard deviation below
  // 1e-6, which moves the density and cdf of Q by about q^2 / (2 DF), below
  // 1e-10 of themselves: S is taken as 1.
  double OverScale(const std::function<double(double)>& g) const {
    if (nu_ >= 1e12) return g(1.0);
    if (nu_ >= 1e6) {
      // S within 12 standard deviations (7e-4 and less) of its mode, where
      // its density is a Gaussian to 1e-3 and g a polynomial: 20-point
      // Gauss-Legendre on eight pieces holds both to rounding, where the
      // adaptive rule's estimates stall on the inner integrals' rounding.
      using Rule = bm::quadrature::gauss<double, 20>;
      const double modeOffset = -(1 / nu_) / (1 + sMode_);
      double sum = 0;
      constexpr std::array<double, 9> kAt = {-12, -8, -4, -2, 0, 2, 4, 8, 12};
      for (std::size_t p = 1; p < kAt.size(); ++p) {
        const double a = modeOffset + kAt[p - 1] * sSpread_;
        const double b = modeOffset + kAt[p] * sSpread_;
        sum += Rule::integrate([&](double u) { return ScaleDensity(u) * g(1 + u); }, a, b);
      }
      return sum;
    }
    // The inner integrals hold 1e-13 of their size, which the outer
    // estimates see as noise: 1e-12 is what they can reach.
    return IntegratePieces([&](double u) { return ScaleDensity(u) * g(1 + u); }, ScalePieces(),
                           1e-12);
  }

  double Density(double q) const {
    return OverScale([&](double s) { return s * RangeDensity(q * s); });
  }
  double Slope(double q) const {
    return OverScale([&](double s) { return s * s * RangeSlope(q * s); });
  }
  double Cdf(double q) const {
    return OverScale([&](double s) { return RangeCdf(q * s); });
  }
  // E[W^m], m = 0 to 4, from one set of range densities: 30-point
  // Gauss-Legendre on pieces of width 1 up to 24, beyond which the range of
  // at most 200 normals has no mass left to count.  The range density is
  // smooth on the scale of its spread (above 0.4): a piece of width 1 holds
  // it to rounding.
  std::array<double, 5> RangeMoments() const {
    using Rule = bm::quadrature::gauss<double, 30>;
    std::array<double, 5> m{};
    for (double a = 0; a < 24; a += 1) {
      const double half = 0.5;
      const double mid = a + half;
      for (std::size_t i = 0; i < Rule::abscissa().size(); ++i) {
        for (const double sign : {-1.0, 1.0}) {
          const double w = mid + sign * half * Rule::abscissa()[i];
          const double f = Rule::weights()[i] * half * RangeDensity(w);
          double power = 1;
          for (double& moment : m) {
            moment += f * power;
            power *= w;
          }
        }
      }
    }
    return m;
  }
  // E[S^-m] = (nu / 2)^(m/2) Gamma((nu - m) / 2) / Gamma(nu / 2) for
  // nu > m, the ratio as one (a difference of lgamma loses 1e-9 of it at
  // DF 1e6 and 1e-4 at DF 1e11).
  double InverseScaleMoment(int m) const {
    return std::pow(nu_ / 2, m / 2.0) * bm::tgamma_delta_ratio((nu_ - m) / 2, m / 2.0, Policy());
  }

  double nu() const { return nu_; }
  double k() const { return k_; }

 private:
  double nu_;
  double k_;
  double logScale_;
  double sMode_;
  double sSpread_;
};

// The quantities that do not depend on the point: the moments, median and
// mode.
Quantities StudentizedRangeShape(const RangeDistribution& d) {
  const double nu = d.nu();
  const double k = d.k();
  Quantities out;
  const std::array<double, 5> w = d.RangeMoments();
  std::array<double, 5> raw{};
  raw[0] = w[0];
  for (int m = 1; m <= 4; ++m)
    raw[static_cast<std::size_t>(m)] =
        nu > m ? w[static_cast<std::size_t>(m)] * d.InverseScaleMoment(m) : kNaN;
  const double mean = raw[1];
  const double m2 = raw[2] - mean * mean;
  const double m3 = raw[3] - 3 * mean * raw[2] + 2 * mean * mean * mean;
  const double m4 = raw[4] - 4 * mean * raw[3] + 6 * mean * mean * raw[2] - 3 * std::pow(mean, 4);
  const bool whole = std::fabs(w[0] - 1) < 1e-11;
  out.mean = nu > 1 ? Value(whole ? mean : kNaN) : NoneQ();
  out.sd = nu > 2 ? Value(whole ? std::sqrt(m2) : kNaN) : NoneQ();
  out.skewness = nu > 3 ? Value(whole ? m3 / std::pow(m2, 1.5) : kNaN) : NoneQ();
  out.kurtosis = nu > 4 ? Value(whole ? m4 / (m2 * m2) - 3 : kNaN) : NoneQ();

  // Median: Newton steps on the cdf inside a bracket, from the classic
  // quantile (within a few hundredths at DF 1, closer beyond).
  {
    double lo = 0;
    double hi = std::numeric_limits<double>::infinity();
    Convergence status;
    double x = InvStudentizedRange(0.5, static_cast<std::int16_t>(k), nu, &status);
    if (status.limitReached || status.sentinel || !(x > 0) || !std::isfinite(x))
      x = 2 * std::sqrt(2 * std::log(k)) + 0.5;
    bool done = false;
    for (int i = 0; i < 30 && !done; ++i) {
      const double gap = d.Cdf(x) - 0.5;
      if (!std::isfinite(gap)) break;
      if (gap == 0) {
        done = true;
        break;
      }
      if (gap > 0) {
        hi = x;
      } else {
        lo = x;
      }
      double next = x - gap / d.Density(x);
      // The cdf holds about 13 digits: steps below 1e-11 are its noise.  A
      // step that small ends the search before the bracket is asked.
      done = std::fabs(next - x) <= 1e-11 * std::max(1.0, std::fabs(x));
      if (!done && !(next > lo && next < hi)) next = std::isinf(hi) ? 2 * x : (lo + hi) / 2;
      x = next;
    }
    out.median = done ? Value(x) : Value(kNaN);
  }

  // Mode: 0 for two means (the density falls from 0), else the root of the
  // density's slope between 0 and the median.
  if (k <= 2) {
    out.mode = Value(0.0);
  } else if (out.median.kind == Kind::Value) {
    const auto slope = [&](double x) { return d.Slope(x); };
    // Pearson's rule, mode ~ 3 median - 2 mean, puts the mode within a few
    // hundredths where the mean exists: a bracket of a tenth of the median
    // about it saves half the slopes.  Else from a quarter of the median to
    // past the median.  The slopes at the ends go to the solver.
    double lo = 0.25 * out.median.value;
    double hi = out.median.value;
    double slopeLo = kNaN;
    double slopeHi = kNaN;
    bool narrow = false;
    if (out.mean.kind == Kind::Value) {
      const double guess = 3 * out.median.value - 2 * out.mean.value;
      const double half = 0.05 * out.median.value;
      if (guess - half > 0) {
        slopeLo = d.Slope(guess - half);
        if (slopeLo > 0) slopeHi = d.Slope(guess + half);
        narrow = slopeLo > 0 && slopeHi < 0;
        if (narrow) {
          lo = guess - half;
          hi = guess + half;
        }
      }
    }
    if (!narrow) {
      slopeHi = d.Slope(hi);
      for (int i = 0; i < 10 && slopeHi > 0; ++i) {
        hi *= 1.5;
        slopeHi = d.Slope(hi);
      }
      slopeLo = d.Slope(lo);
    }
    std::uintmax_t iterations = 60;
    try {
      const auto root = bm::tools::toms748_solve(slope, lo, hi, slopeLo, slopeHi,
                                                 bm::tools::eps_tolerance<double>(36), iterations);
      out.mode = iterations < 60 ? Value((root.first + root.second) / 2) : Value(kNaN);
    } catch (const std::exception&) {
      out.mode = Value(kNaN);
    }
  } else {
    out.mode = Value(kNaN);
  }
  return out;
}

Quantities StudentizedRangeDetails(double nu, double k, double q) {
  const RangeDistribution d(nu, k);
  // A dragged point changes only the density: the rest is kept from the
  // last call with the same DF and K.
  thread_local struct {
    double nu = kNaN;
    double k = kNaN;
    Quantities shape;
  } last;
  if (!(last.nu == nu && last.k == k)) last = {nu, k, StudentizedRangeShape(d)};
  Quantities out = last.shape;
  out.density = Value(q < 0 ? 0.0 : d.Density(q));
  return out;
}

// ---------------------------------------------------------------------------
// The noncentral beta's mean and central moments 2 to 4 from its Poisson
// mixture of Beta(a + j, b) with weights e^-c c^j / j!, each component's
// central moments shifted to the mixture's mean:
//   E_j[(X - mu)^4] = m4_j + 4 m3_j d + 6 m2_j d^2 + d^4,  d = mu_j - mu,
// with d from the complements 1 - mu_j = b / (a + b + j), so that nothing
// cancels where a large noncentrality puts the mass next to 1 (raw moments
// lost every digit of the kurtosis at NCP 1e5).
std::array<LD, 4> NoncentralBetaMoments(LD a, LD b, LD lambda) {
  const LD c = lambda / 2;
  const LD reach = 60 + 40 * std::sqrt(c);
  const LD first = std::max(0.0L, std::floor(c - reach));
  const LD last = std::ceil(c + reach);
  const LD lnC = c > 0 ? std::log(c) : 0;
  const auto weight = [&](LD j) {
    return c > 0 ? std::exp(-c + j * lnC - std::lgamma(j + 1)) : (j == 0 ? 1 : 0);
  };
  LD total = 0;
  LD mean = 0;
  LD complement = 0;
  for (LD j = first; j <= last; j += 1) {
    const LD w = weight(j);
    const LD s = a + b + j;
    total += w;
    mean += w * (a + j) / s;
    complement += w * b / s;
  }
  mean /= total;
  complement /= total;
  std::array<LD, 4> m{mean, 0, 0, 0};
  for (LD j = first; j <= last; j += 1) {
    const LD w = weight(j) / total;
    const LD alpha = a + j;
    const LD s = alpha + b;
    const LD variance = alpha * b / (s * s * (s + 1));
    const LD third = 2 * alpha * b * (b - alpha) / (s * s * s * (s + 1) * (s + 2));
    const LD excess = 6 * ((alpha - b) * (alpha - b) * (s + 1) - alpha * b * (s + 2)) /
                      (alpha * b * (s + 2) * (s + 3));
    const LD fourth = (excess + 3) * variance * variance;
    const LD d = complement - b / s;
    m[1] += w * (variance + d * d);
    m[2] += w * (third + 3 * variance * d + d * d * d);
    m[3] += w * (fourth + 4 * third * d + 6 * variance * d * d + d * d * d * d);
  }
  return m;
}

// ---------------------------------------------------------------------------

Quantities NormalDetails(LD mean, LD sigma, LD x) {
  Quantities out;
  const LD spread = std::fabs(sigma);
  const LD z = (x - mean) / spread;
  out.density = Value(std::exp(-z * z / 2) / (spread * std::sqrt(2 * static_cast<LD>(kPi))));
  out.mean = Value(mean);
  out.sd = Value(spread);
  out.skewness = Value(0);
  out.kurtosis = Value(0);
  out.median = Value(mean);
  out.mode = Value(mean);
  return out;
}

// The density at an end of the support where it behaves like t^(shape - 1):
// unbounded below 1, `atOne` at 1, 0 above.
Q EndDensity(LD shape, LD atOne) {
  if (shape < 1) return InfiniteQ();
  if (shape == 1) return Value(atOne);
  return Value(0);
}

Quantities BetaDetails(LD a, LD b, LD ncp, LD x) {
  Quantities out;
  if (ncp == 0) {
    const bm::beta_distribution<LD, Policy> d(a, b);
    if (x <= 0 && a <= 1) {
      out.density = EndDensity(a, b);
    } else if (x >= 1 && b <= 1) {
      out.density = EndDensity(b, a);
    } else {
      out.density = Value(bm::pdf(d, x));
    }
    Moments(d, out, true, true, true, true);
    out.median = Value(bm::median(d));
    if (a > 1 && b > 1) {
      out.mode = Value((a - 1) / (a + b - 2));
    } else if (a < 1 && b < 1) {
      out.mode = Pair(0, 1);
    } else if (a == 1 && b == 1) {
      out.mode = NoneQ();
    } else {
      out.mode = Value(a <= 1 && b >= 1 ? 0 : 1);
    }
    return out;
  }
  const bm::non_central_beta_distribution<LD, Policy> d(a, b, ncp);
  if (x <= 0 && a < 1) {
    out.density = InfiniteQ();
  } else if (x >= 1 && b < 1) {
    out.density = InfiniteQ();
  } else {
    out.density = Value(bm::pdf(d, x));
  }
  const auto [m1, m2, m3, m4] = NoncentralBetaMoments(a, b, ncp);
  out.mean = Value(m1);
  out.sd = Value(std::sqrt(m2));
  out.skewness = Value(m3 / std::pow(m2, 1.5L));
  out.kurtosis = Value(m4 / (m2 * m2) - 3);
  out.median = Value(bm::quantile(d, 0.5L));
  if (a < 1 && b < 1) {
    out.mode = Pair(0, 1);
  } else if (a < 1) {
    out.mode = Value(0);
  } else if (b < 1) {
    out.mode = Value(1);
  } else {
    out.mode = Value(FindMode(d, 0.0L, 1.0L, m1, std::sqrt(m2)));
  }
  return out;
}

Quantities ChiSquareDetails(LD df, LD ncp, LD x) {
  Quantities out;
  if (ncp == 0) {
    const bm::chi_squared_distribution<LD, Policy> d(df);
    out.density = x <= 0 ? EndDensity(df / 2, 0.5L) : Value(bm::pdf(d, x));
    Moments(d, out, true, true, true, true);
    out.median = Value(bm::median(d));
    out.mode = Value(std::max(df - 2, 0.0L));
    return out;
  }
  const bm::non_central_chi_squared_distribution<LD, Policy> d(df, ncp);
  out.density = x <= 0 ? EndDensity(df / 2, std::exp(-ncp / 2) / 2) : Value(bm::pdf(d, x));
  Moments(d, out, true, true, true, true);
  out.median = Value(bm::quantile(d, 0.5L));
  if (df < 2) {
    out.mode = Value(0);
  } else {
    out.mode = Value(FindMode(d, 0.0L, std::numeric_limits<LD>::infinity(), bm::mean(d),
                              bm::standard_deviation(d)));
  }
  return out;
}

Quantities FDetails(LD df1, LD df2, LD ncp, LD x) {
  Quantities out;
  const bool mean = df2 > 2;
  const bool variance = df2 > 4;
  const bool skewness = df2 > 6;
  const bool kurtosis = df2 > 8;
  if (ncp == 0) {
    const bm::fisher_f_distribution<LD, Policy> d(df1, df2);
    out.density = x <= 0 ? EndDensity(df1 / 2, 1) : Value(bm::pdf(d, x));
    Moments(d, out, mean, variance, skewness, kurtosis);
    out.median = Value(bm::median(d));
    out.mode = Value(df1 > 2 ? (df1 - 2) / df1 * df2 / (df2 + 2) : 0);
    return out;
  }
  const bm::non_central_f_distribution<LD, Policy> d(df1, df2, ncp);
  out.density = x <= 0 ? EndDensity(df1 / 2, std::exp(-ncp / 2)) : Value(bm::pdf(d, x));
  Moments(d, out, mean, variance, skewness, kurtosis);
  out.median = Value(bm::quantile(d, 0.5L));
  if (df1 < 2) {
    out.mode = Value(0);
  } else {
    out.mode =
        Value(FindMode(d, 0.0L, std::numeric_limits<LD>::infinity(), variance ? bm::mean(d) : kNaN,
                       variance ? bm::standard_deviation(d) : kNaN));
  }
  return out;
}

Quantities GammaDetails(LD shape, LD scale, LD x) {
  Quantities out;
  const bm::gamma_distribution<LD, Policy> d(shape, scale);
  out.density = x <= 0 ? EndDensity(shape, 1 / scale) : Value(bm::pdf(d, x));
  Moments(d, out, true, true, true, true);
  out.median = Value(bm::median(d));
  out.mode = Value(shape >= 1 ? (shape - 1) * scale : 0);
  return out;
}

Quantities TDetails(LD df, LD ncp, LD x) {
  Quantities out;
  const bool mean = df > 1;
  const bool variance = df > 2;
  const bool skewness = df > 3;
  const bool kurtosis = df > 4;
  if (ncp == 0) {
    const bm::students_t_distribution<LD, Policy> d(df);
    out.density = Value(bm::pdf(d, x));
    Moments(d, out, mean, variance, skewness, kurtosis);
    if (mean) out.mean = Value(0);
    if (skewness) out.skewness = Value(0);
    out.median = Value(0);
    out.mode = Value(0);
    return out;
  }
  const bm::non_central_t_distribution<LD, Policy> d(df, ncp);
  out.density = Value(bm::pdf(d, x));
  Moments(d, out, mean, variance, skewness, kurtosis);
  out.median = Value(bm::quantile(d, 0.5L));
  const LD inf = std::numeric_limits<LD>::infinity();
  out.mode = Value(FindMode(d, -inf, inf, variance ? bm::mean(d) : kNaN,
                            variance ? bm::standard_deviation(d) : kNaN));
  return out;
}

Quantities WeibullDetails(LD lambda, LD gamma, LD t) {
  Quantities out;
  const bm::weibull_distribution<LD, Policy> d(gamma, 1 / lambda);
  out.density = t <= 0 ? EndDensity(gamma, lambda) : Value(bm::pdf(d, t));
  Moments(d, out, true, true, true, true);
  out.median = Value(bm::median(d));
  out.mode = Value(gamma > 1 ? std::pow((gamma - 1) / gamma, 1 / gamma) / lambda : 0);
  return out;
}

Quantities BinomialDetails(LD n, LD p, LD x) {
  Quantities out;
  const bm::binomial_distribution<LD, Policy> d(n, p);
  out.density = Value(bm::pdf(d, std::floor(x)));
  Moments(d, out, true, true, true, true);
  out.median = DiscreteMedian(d, n * p, 0, std::floor(n));
  out.mode = DiscreteMode((n + 1) * p, 0, std::floor(n));
  return out;
}

Quantities NegativeBinomialDetails(LD r, LD p, LD x) {
  Quantities out;
  const bm::negative_binomial_distribution<LD, Policy> d(r, p);
  out.density = Value(bm::pdf(d, x));
  Moments(d, out, true, true, true, true);
  const LD inf = std::numeric_limits<LD>::infinity();
  out.median = DiscreteMedian(d, bm::mean(d), 0, inf);
  out.mode = r > 1 ? DiscreteMode((r - 1) * (1 - p) / p, 0, inf) : Counted(Value(0));
  return out;
}

Quantities PoissonDetails(LD mean, LD x) {
  Quantities out;
  const bm::poisson_distribution<LD, Policy> d(mean);
  out.density = Value(bm::pdf(d, x));
  Moments(d, out, true, true, true, true);
  // The full-accuracy cdf: Boost's in long double walks far off the median
  // at a mean of 1e15, and slowly.
  out.median = MedianByCdf(
      [&](LD k) {
        Convergence status;
        const double lower =
            AccuratePoisson(static_cast<double>(k), static_cast<double>(mean), &status).lower;
        return status.limitReached ? kNaN : lower;
      },
      mean, 0, std::numeric_limits<LD>::infinity());
  out.mode = DiscreteMode(mean, 0, std::numeric_limits<LD>::infinity());
  return out;
}

// The point probability and the median from the full-accuracy masses (Boost
// 1.74's hypergeometric takes 32-bit counts, overflows its mean's product
// past them, and sums every term of its cdf); the moments in closed form,
// the excess kurtosis as
//   ((N-1) N^2 (N (N+1) - 6 M (N-M) - 6 R (N-R)) + 6 R M (N-M) (N-R) (5N-6))
//   / (R M (N-M) (N-R) (N-2) (N-3)),
// since Boost 1.74's is wrong (-3.86 for N 55, R 20, M 4, where the point
// probabilities give -0.387).  Populations of 3 and fewer, where the closed
// forms divide by zero, sum their point probabilities.
Quantities HypergeometricDetails(LD x, LD n, LD r, LD m) {
  Quantities out;
  const LD lo = std::max(0.0L, r + m - n);
  const LD hi = std::min(m, r);
  const auto masses = [&](LD k, bool& ok) {
    Convergence status;
    const AccurateMasses found =
        AccurateHypergeometric(static_cast<double>(k), static_cast<double>(n),
                               static_cast<double>(r), static_cast<double>(m), &status);
    ok = !status.limitReached;
    return found;
  };
  bool ok = true;
  const double point = masses(x, ok).point;
  out.density = Value(std::isfinite(point) ? point : kNaN);
  const LD mean = r * m / n;
  const LD free = n - m;
  const LD rest = n - r;
  const LD variance = r * m * free * rest / (n * n * (n - 1));
  out.mean = Value(mean);
  out.sd = Value(std::sqrt(variance));
  if (!(variance > 0)) {
    out.skewness = out.kurtosis = NoneQ();
  } else if (n <= 3) {
    const bm::hypergeometric_distribution<LD, Policy> d(
        static_cast<unsigned>(m), static_cast<unsigned>(r), static_cast<unsigned>(n));
    LD third = 0;
    LD fourth = 0;
    for (LD k = lo; k <= hi; k += 1) {
      const LD gap = k - mean;
      const LD p = bm::pdf(d, static_cast<unsigned>(k));
      third += gap * gap * gap * p;
      fourth += gap * gap * gap * gap * p;
    }
    out.skewness = Value(third / std::pow(variance, 1.5L));
    out.kurtosis = Value(fourth / (variance * variance) - 3);
  } else {
    out.skewness = Value((n - 2 * m) * std::sqrt(n - 1) * (n - 2 * r) /
                         (std::sqrt(r * m * free * rest) * (n - 2)));
    out.kurtosis = Value(((n - 1) * n * n * (n * (n + 1) - 6 * m * free - 6 * r * rest) +
                          6 * r * m * free * rest * (5 * n - 6)) /
                         (r * m * free * rest * (n - 2) * (n - 3)));
  }
  out.median = MedianByCdf(
      [&](LD k) {
        bool summed = true;
        const double lower = masses(k, summed).lower;
        return summed ? lower : kNaN;
      },
      mean, lo, hi);
  out.mode = DiscreteMode((r + 1) * (m + 1) / (n + 2), lo, hi);
  return out;
}

// The inputs at which a row's details are taken: an inverse row's given
// probability replaced by its quantile.
std::array<double, 4> PointOf(const RowRecord& record, const std::array<double, 4>& inputs,
                              const std::array<double, 3>& results) {
  std::array<double, 4> x = inputs;
  if (record.inverse()) {
    x[static_cast<std::size_t>(record.probabilityInput - 1)] =
        results[static_cast<std::size_t>(record.quantileResult)];
  }
  return x;
}

// The details of the distribution `family` with the parameters and point
// in `x`, in the order of its forward row's inputs.
Quantities FamilyDetails(PlotFamily family, const std::array<double, 4>& x) {
  switch (family) {
    case PlotFamily::Beta:
      return BetaDetails(x[0], x[1], x[2], x[3]);
    case PlotFamily::Binomial:
      return BinomialDetails(x[0], x[1], x[2]);
    case PlotFamily::ChiSquare:
      return ChiSquareDetails(x[0], x[1], x[2]);
    case PlotFamily::Correlation:
      return CorrelationDetails(x[0], x[1], x[2]);
    case PlotFamily::F:
      return FDetails(x[0], x[1], x[2], x[3]);
    case PlotFamily::Gamma:
      return GammaDetails(x[0], x[1], x[2]);
    case PlotFamily::Normal:
      return NormalDetails(x[0], x[1], x[2]);
    case PlotFamily::T:
      return TDetails(x[0], x[1], x[2]);
    case PlotFamily::Hypergeometric:
      return HypergeometricDetails(x[0], x[1], x[2], x[3]);
    case PlotFamily::NegativeBinomial:
      return NegativeBinomialDetails(x[0], x[1], x[2]);
    case PlotFamily::Poisson:
      return PoissonDetails(x[0], x[1]);
    case PlotFamily::Weibull:
      return WeibullDetails(x[0], x[1], x[2]);
    case PlotFamily::StudentizedRange:
      return StudentizedRangeDetails(x[0], x[1], x[2]);
    case PlotFamily::BivariateNormal:
      break;
  }
  return {};
}

}  // namespace

std::vector<DetailItem> ComputeDetails(int index, const std::array<double, 4>& inputs,
                                       const std::array<double, 3>& results) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr) return {};
  const std::array<double, 4> x = PointOf(*record, inputs, results);
  if (record->plot == PlotFamily::BivariateNormal) {
    const double h = x[0];
    const double k = x[1];
    const double r = x[2];
    const double s = 1 - r * r;
    const double density =
        std::exp(-(h * h - 2 * r * h * k + k * k) / (2 * s)) / (2 * kPi * std::sqrt(s));
    return {{"density", Value(density)}, {"r", Value(r)}};
  }
  Quantities q;
  try {
    q = FamilyDetails(record->plot, x);
  } catch (const std::exception&) {
    // Boost.Math throws from a few paths its policy does not reach (the
    // noncentral t's series at NCP 1e5 and DF 10): none is shown.
    Q failed;
    failed.kind = Kind::NotComputed;
    q = {failed, failed, failed, failed, failed, failed, failed};
  }
  const bool count = RecordOf(record->inverseOf).variable.count;
  return {{count ? "probability" : "density", q.density},
          {"mean", q.mean},
          {"standard deviation", q.sd},
          {"skewness", q.skewness},
          {"excess kurtosis", q.kurtosis},
          {"median", q.median},
          {"mode", q.mode}};
}

std::string DetailText(const DetailQuantity& quantity) {
  const std::string_view format = quantity.count ? CountFormat : ProbabilityFormat;
  switch (quantity.kind) {
    case Kind::Value:
      return FormatAccurateValue(quantity.value, format);
    case Kind::Pair:
      return FormatAccurateValue(quantity.value, format) + " and " +
             FormatAccurateValue(quantity.other, format);
    case Kind::None:
      return "none";
    case Kind::Infinite:
      return "infinite";
    case Kind::NotComputed:
      break;
  }
  return "could not be computed";
}

std::vector<DetailLine> DetailLines(int index, const std::array<double, 4>& inputs,
                                    const std::array<double, 3>& results) {
  std::vector<DetailLine> lines;
  for (const DetailItem& item : ComputeDetails(index, inputs, results))
    lines.push_back({item.label, DetailText(item.quantity)});
  return lines;
}

}  // namespace probcalc
