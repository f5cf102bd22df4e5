// The picture of each catalogue row.  Densities and point probabilities
// come from Boost.Math where it has the family, in the row's
// parameterisation: the gamma with shape and scale, the Weibull in rate form
// (Boost's scale is 1 / lambda), the negative binomial counting failures
// before the R-th success, and the noncentral beta, F and chi-square with
// Poisson weights of lambda / 2, which is Boost's own convention.  The three
// families Boost lacks are written here from their textbook formulas: the
// sample correlation coefficient (Hotelling's series in the Gauss
// hypergeometric function), the studentized range (the range of k normals
// over an independent chi / sqrt(nu)), and the bivariate normal.
//
// Only the shape of the picture comes from these densities.  Where the
// region lies and how much probability it holds come from the row's inputs
// and results.
#include "app/core/plot_model.h"

#include <algorithm>
// Boost 1.74's F quantile leaves a variable that GCC cannot see set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/quadrature/gauss.hpp>
#pragma GCC diagnostic pop
#include <cmath>
#include <memory>
#include <stdexcept>

#include "app/core/catalogue.h"
#include "app/core/number_text.h"

namespace probcalc {

namespace {

namespace bm = boost::math;

// Errors give NaN or infinity instead of throwing, so that a pole of a
// density is a value to cut, not an exception; double is not promoted to
// long double, which keeps a redraw fast.
using Policy = bm::policies::policy<bm::policies::domain_error<bm::policies::ignore_error>,
                                    bm::policies::pole_error<bm::policies::ignore_error>,
                                    bm::policies::overflow_error<bm::policies::ignore_error>,
                                    bm::policies::evaluation_error<bm::policies::ignore_error>,
                                    bm::policies::promote_double<false>>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 6.283185307179586;

// Intervals of the drawn curve across the range.
constexpr int kCurveIntervals = 400;
// The mass left out on each side of a continuous range: the range holds
// 99.96 % of it.
constexpr double kTail = 2e-4;
// A range wider than this many interquartile ranges is spread by a heavy
// tail (a t with one or two degrees of freedom, an F with a small DF2); its
// tails are cut further, in these steps, so that the body of the density
// shows.  The second step still holds 99.9 % of the mass.
constexpr double kHeavyTailWidth = 40.0;
constexpr std::array<double, 5> kTails = {kTail, 5e-4, 2e-3, 1e-2, 2.5e-2};
// The mass left out on each side of the bars of a count, so that they sum
// to 1 within 1e-9.  A range of more counts than kMaxBars is drawn in about
// kGroupedBars groups of neighbouring counts.  Counts beyond kLargestCount
// are no longer whole numbers apart in a double.
constexpr double kBarTail = 1e-12;
constexpr double kMaxBars = 600;
constexpr double kGroupedBars = 300;
constexpr double kLargestCount = 4503599627370496.0;  // 2^52
// A support bound nearer to the range than this share of its width becomes
// its end, so that a density on [0, inf) is drawn from 0.
constexpr double kSnap = 0.15;
// A mark beyond the range by at most this share of its width widens the
// range to take it in, with a margin; one further out is left out.
constexpr double kMarkReach = 0.5;
constexpr double kMarkMargin = 0.04;
// Where a density has a pole at an end of the range, the axis stops at this
// multiple of the largest value away from the ends, and the curve is cut
// there.
constexpr double kPoleCut = 3.0;
constexpr double kHeadroom = 1.1;
// Bars leave room above them for the mark's value and the probability.
constexpr double kBarHeadroom = 1.3;
// The bivariate normal: the square drawn, and the shares of the mass that
// the contours enclose.
constexpr double kJointReach = 3.9;
constexpr std::array<double, 5> kContourMass = {0.25, 0.5, 0.75, 0.95, 0.99};
constexpr int kContourPoints = 180;

const Catalogue& Rows() {
  static const Catalogue rows = [] {
    Catalogue filled;
    FillCatalogue(filled);
    return filled;
  }();
  return rows;
}

// ---------------------------------------------------------------------------
// A continuous distribution: its density (0 outside the support), its
// quantiles of a lower and of an upper tail, and its support.

struct Continuous {
  std::function<double(double)> pdf;
  std::function<double(double)> lower;
  std::function<double(double)> upper;
  double lo = -kInf;
  double hi = kInf;
};

// Boost gives the ends of a support as the largest double for an infinite
// one and as the smallest positive double for one open at 0.
double Bound(double v) {
  if (v == std::numeric_limits<double>::min()) return 0.0;
  if (v <= -std::numeric_limits<double>::max()) return -kInf;
  if (v >= std::numeric_limits<double>::max()) return kInf;
  return v;
}

template <class Dist>
Continuous FromBoost(const Dist& dist) {
  Continuous c;
  const auto support = bm::support(dist);
  c.lo = Bound(static_cast<double>(support.first));
  c.hi = Bound(static_cast<double>(support.second));
  c.pdf = [dist, lo = c.lo, hi = c.hi](double v) {
    if (!(v >= lo && v <= hi)) return 0.0;
    const double f = bm::pdf(dist, v);
    return std::isnan(f) ? 0.0 : f;
  };
  c.lower = [dist](double p) { return static_cast<double>(bm::quantile(dist, p)); };
  c.upper = [dist](double p) { return static_cast<double>(bm::quantile(bm::complement(dist, p))); };
  return c;
}

// ---------------------------------------------------------------------------
// The sample correlation coefficient r of n pairs from a bivariate normal
// population with correlation rho (Hotelling 1953):
//   f(r) = (n-2) G(n-1) (1-rho^2)^((n-1)/2) (1-r^2)^((n-4)/2)
//          / (sqrt(2 pi) G(n-1/2) (1-rho r)^(n-3/2))
//          * 2F1(1/2, 1/2; n-1/2; (1+rho r)/2).

constexpr int kSeriesLimit = 200000;

double CorrelationDensity(double r, double n, double rho) {
  if (!(r >= -1.0 && r <= 1.0)) return 0.0;
  const bool end = r == -1.0 || r == 1.0;
  if (end && n > 4.0) return 0.0;
  if (end && n < 4.0) return kInf;
  // The series converges geometrically: z <= (1 + |rho|) / 2 < 1.
  const double z = (1.0 + rho * r) / 2.0;
  const double c = n - 0.5;
  double term = 1.0;
  double sum = 1.0;
  for (int j = 0; j < kSeriesLimit; ++j) {
    term *= (0.5 + j) * (0.5 + j) / ((c + j) * (j + 1.0)) * z;
    sum += term;
    if (term < 1e-16 * sum) break;
  }
  double log = std::log(n - 2.0) + std::lgamma(n - 1.0) - 0.5 * std::log(kTwoPi) -
               std::lgamma(n - 0.5) + (n - 1.0) / 2.0 * std::log1p(-rho * rho) -
               (n - 1.5) * std::log1p(-rho * r) + std::log(sum);
  if (n != 4.0) log += (n - 4.0) / 2.0 * std::log1p(-r * r);
  return std::exp(log);
}

// The range of the picture from Fisher's z = atanh(r), about normal with
// mean atanh(rho) + rho / (2 (n - 1)) and variance 1 / (n - 3); a wider
// spread than Fisher's keeps the range safe for small n.
constexpr double kFisherSpread = 1.25;

Continuous Correlation(double n, double rho) {
  Continuous c;
  c.lo = -1.0;
  c.hi = 1.0;
  c.pdf = [n, rho](double r) { return CorrelationDensity(r, n, rho); };
  const double centre = std::atanh(rho) + rho / (2.0 * (n - 1.0));
  const double spread = n > 3.0 ? kFisherSpread / std::sqrt(n - 3.0) : kInf;
  const bm::normal_distribution<double, Policy> z;
  c.lower = [centre, spread, z](double p) {
    return std::isfinite(spread) ? std::tanh(centre + spread * bm::quantile(z, p)) : -1.0;
  };
  c.upper = [centre, spread, z](double p) {
    return std::isfinite(spread) ? std::tanh(centre - spread * bm::quantile(z, p)) : 1.0;
  };
  return c;
}

// ---------------------------------------------------------------------------
// The studentized range Q = W / S: W the range of k standard normals, with
//   f_W(w) = k (k-1) e^(-w^2/4) / (2 pi) * 2 int_0^inf e^(-u^2)
//            [Phi(u + w/2) - Phi(u - w/2)]^(k-2) du,
// and S an independent chi on nu degrees of freedom over sqrt(nu), so that
//   f_Q(q) = int s f_W(q s) g(s) ds,  F_Q(q) = int F_W(q s) g(s) ds.
// f_W and F_W are tabulated once per picture and interpolated; the integral
// over s is a Gauss-Legendre sum.

class StudentizedRange {
 public:
  StudentizedRange(double nu, double k) {
    TabulateRange(k);
    WeighScale(nu);
  }

  double Density(double q) const {
    if (q < 0.0) return 0.0;
    double f = 0.0;
    for (std::size_t j = 0; j < s_.size(); ++j)
      f += weight_[j] * s_[j] * Interpolate(rangePdf_, q * s_[j]);
    return f;
  }

  double Cdf(double q) const {
    if (q <= 0.0) return 0.0;
    double p = 0.0;
    for (std::size_t j = 0; j < s_.size(); ++j) {
      const double w = q * s_[j];
      p += weight_[j] * (w >= kRangeEnd ? 1.0 : std::min(1.0, Interpolate(rangeCdf_, w)));
    }
    return p;
  }

  double Quantile(double p) const {
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 64 && Cdf(hi) < p; ++i) {
      lo = hi;
      hi *= 2.0;
    }
    for (int i = 0; i < 100 && hi - lo > 1e-12 * hi; ++i) {
      const double mid = 0.5 * (lo + hi);
      (Cdf(mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }

 private:
  // Beyond this range of normals the density is below 1e-50 for every k the
  // row accepts (k <= 200).
  static constexpr double kRangeEnd = 16.0;
  static constexpr int kRangeSteps = 512;
  static constexpr double kStep = kRangeEnd / kRangeSteps;
  // The integrand in u falls as e^(-u^2): nothing is left beyond 6.5.
  static constexpr double kInnerEnd = 6.5;
  static constexpr int kInnerPanels = 8;
  // g(s) is integrated between its 1e-12 and 1 - 1e-12 quantiles.
  static constexpr double kScaleTail = 1e-12;
  static constexpr int kScalePanels = 12;
  using Rule = bm::quadrature::gauss<double, 20>;

  void TabulateRange(double k) {
    rangePdf_.assign(kRangeSteps + 1, 0.0);
    for (int i = 0; i <= kRangeSteps; ++i) {
      const double half = 0.5 * i * kStep;
      auto integrand = [half, k](double u) {
        const double inside =
            0.5 * (std::erfc((u - half) / std::sqrt(2.0)) - std::erfc((u + half) / std::sqrt(2.0)));
        return std::exp(-u * u) * std::pow(inside, k - 2.0);
      };
      double integral = 0.0;
      for (int panel = 0; panel < kInnerPanels; ++panel) {
        integral += Rule::integrate(integrand, kInnerEnd * panel / kInnerPanels,
                                    kInnerEnd * (panel + 1) / kInnerPanels);
      }
      rangePdf_[static_cast<std::size_t>(i)] =
          k * (k - 1.0) * std::exp(-half * half) / kTwoPi * 2.0 * integral;
    }
    // F_W by integrating the cubic through four neighbouring values over
    // each step (a quadratic at the two ends).
    const auto& f = rangePdf_;
    rangeCdf_.assign(kRangeSteps + 1, 0.0);
    for (std::size_t i = 0; i + 1 < f.size(); ++i) {
      double area = 0.0;
      if (i == 0) {
        area = kStep * (5.0 * f[0] + 8.0 * f[1] - f[2]) / 12.0;
      } else if (i + 2 == f.size()) {
        area = kStep * (-f[i - 1] + 8.0 * f[i] + 5.0 * f[i + 1]) / 12.0;
      } else {
        area = kStep * (-f[i - 1] + 13.0 * f[i] + 13.0 * f[i + 1] - f[i + 2]) / 24.0;
      }
      rangeCdf_[i + 1] = rangeCdf_[i] + area;
    }
  }

  void WeighScale(double nu) {
    const bm::chi_squared_distribution<double, Policy> chi(nu);
    const double lo = std::sqrt(bm::quantile(chi, kScaleTail) / nu);
    const double hi = std::sqrt(bm::quantile(bm::complement(chi, kScaleTail)) / nu);
    if (!(lo >= 0.0 && hi > lo && std::isfinite(hi))) throw std::domain_error("no scale range");
    const auto& nodes = Rule::abscissa();
    const auto& weights = Rule::weights();
    for (int panel = 0; panel < kScalePanels; ++panel) {
      const double a = lo + (hi - lo) * panel / kScalePanels;
      const double b = lo + (hi - lo) * (panel + 1) / kScalePanels;
      const double mid = 0.5 * (a + b);
      const double half = 0.5 * (b - a);
      for (std::size_t n = 0; n < nodes.size(); ++n) {
        // The rule stores the nonnegative nodes; a zero node counts once.
        for (double sign : {1.0, -1.0}) {
          if (sign < 0.0 && nodes[n] == 0.0) continue;
          const double s = mid + sign * half * nodes[n];
          // g(s) = 2 nu s f_chi2(nu s^2).
          const double g = 2.0 * nu * s * bm::pdf(chi, nu * s * s);
          s_.push_back(s);
          weight_.push_back(half * weights[n] * (std::isfinite(g) ? g : 0.0));
        }
      }
    }
  }

  // The cubic through the four tabulated values around w, which are never
  // negative; nor is the cubic where the values rise from 0 (f_W grows as
  // w^(k-2) from w = 0).
  static double Interpolate(const std::vector<double>& table, double w) {
    if (w < 0.0 || w >= kRangeEnd) return 0.0;
    const double t = w / kStep;
    const int i = std::clamp(static_cast<int>(t) - 1, 0, kRangeSteps - 3);
    const double u = t - i;
    const auto at = [&table, i](int j) { return table[static_cast<std::size_t>(i + j)]; };
    const double cubic =
        -at(0) * (u - 1.0) * (u - 2.0) * (u - 3.0) / 6.0 + at(1) * u * (u - 2.0) * (u - 3.0) / 2.0 -
        at(2) * u * (u - 1.0) * (u - 3.0) / 2.0 + at(3) * u * (u - 1.0) * (u - 2.0) / 6.0;
    return std::max(cubic, 0.0);
  }

  std::vector<double> rangePdf_;
  std::vector<double> rangeCdf_;
  std::vector<double> s_;
  std::vector<double> weight_;
};

Continuous StudentizedRangeDistribution(double nu, double k) {
  const auto q = std::make_shared<const StudentizedRange>(nu, k);
  Continuous c;
  c.lo = 0.0;
  c.hi = kInf;
  c.pdf = [q](double v) { return q->Density(v); };
  c.lower = [q](double p) { return q->Quantile(p); };
  c.upper = [q](double p) { return q->Quantile(1.0 - p); };
  return c;
}

// ---------------------------------------------------------------------------
// Drawing a density.

struct Range {
  double lo = 0.0;
  double hi = 0.0;
};

Range ContinuousRange(const Continuous& d) {
  Range r;
  for (double tail : kTails) {
    r = {d.lower(tail), d.upper(tail)};
    const double quartiles = d.upper(0.25) - d.lower(0.25);
    if (!(r.hi - r.lo > kHeavyTailWidth * quartiles)) break;
  }
  if (!(std::isfinite(r.lo) && std::isfinite(r.hi) && r.hi > r.lo))
    throw std::domain_error("no range");
  const double width = r.hi - r.lo;
  if (std::isfinite(d.lo) && r.lo - d.lo < kSnap * width) r.lo = d.lo;
  if (std::isfinite(d.hi) && d.hi - r.hi < kSnap * width) r.hi = d.hi;
  return r;
}

// Widens the range to take in a near mark; false when the mark lies too far
// out to be drawn with the distribution.
bool TakeIn(double mark, Range& r, double lo, double hi) {
  const double width = r.hi - r.lo;
  if (mark >= r.lo && mark <= r.hi) return true;
  if (mark < r.lo && mark >= r.lo - kMarkReach * width) {
    r.lo = std::max(mark - kMarkMargin * width, lo);
    return true;
  }
  if (mark > r.hi && mark <= r.hi + kMarkReach * width) {
    r.hi = std::min(mark + kMarkMargin * width, hi);
    return true;
  }
  return false;
}

void DrawDensity(PlotData& plot, const Continuous& d) {
  Range r = ContinuousRange(d);
  plot.markInside = TakeIn(plot.markX, r, d.lo, d.hi);
  plot.kind = PlotKind::Density;
  plot.yLabel = "Density";
  plot.density = d.pdf;
  plot.xMin = r.lo;
  plot.xMax = r.hi;

  plot.curve.resize(kCurveIntervals + 1);
  double all = 0.0;
  double inner = 0.0;
  constexpr int kEdge = kCurveIntervals / 50;
  for (int i = 0; i <= kCurveIntervals; ++i) {
    const double x = i == kCurveIntervals ? r.hi : r.lo + (r.hi - r.lo) * i / kCurveIntervals;
    const double y = d.pdf(x);
    plot.curve[static_cast<std::size_t>(i)] = {x, y};
    if (!std::isfinite(y)) continue;
    all = std::max(all, y);
    if (i >= kEdge && i <= kCurveIntervals - kEdge) inner = std::max(inner, y);
  }
  double top = all;
  if (inner > 0.0 && all > kPoleCut * inner) top = kPoleCut * inner;
  if (!(top > 0.0)) top = 1.0;
  plot.yMin = 0.0;
  plot.yMax = kHeadroom * top;
  const auto cut = [&plot](double y) { return std::min(y, plot.yMax); };
  for (PlotPoint& point : plot.curve)
    point.y = cut(point.y);

  const double a = std::max(plot.shaded.lo, plot.xMin);
  const double b = std::min(plot.shaded.hi, plot.xMax);
  if (a < b) {
    plot.shadedCurve.push_back({a, cut(d.pdf(a))});
    for (const PlotPoint& point : plot.curve) {
      if (point.x > a && point.x < b) plot.shadedCurve.push_back(point);
    }
    plot.shadedCurve.push_back({b, cut(d.pdf(b))});
  }
}

// ---------------------------------------------------------------------------
// Drawing the point probabilities of a count.

struct Discrete {
  std::function<double(double)> pmf;
  std::function<double(double)> lower;
  std::function<double(double)> upper;
  double lo = 0.0;
  double hi = kInf;
};

template <class Dist>
Discrete FromBoostCount(const Dist& dist) {
  Discrete c;
  const auto support = bm::support(dist);
  c.lo = Bound(static_cast<double>(support.first));
  c.hi = Bound(static_cast<double>(support.second));
  c.pmf = [dist, lo = c.lo, hi = c.hi](double k) {
    if (!(k >= lo && k <= hi)) return 0.0;
    const double p = bm::pdf(dist, k);
    return std::isnan(p) ? 0.0 : p;
  };
  c.lower = [dist](double p) { return static_cast<double>(bm::quantile(dist, p)); };
  c.upper = [dist](double p) { return static_cast<double>(bm::quantile(bm::complement(dist, p))); };
  return c;
}

// The probability of the counts a to b (an odd number of them, a group far
// narrower than the spread of the distribution) from three point
// probabilities: Simpson's rule for the integral of the point probability
// over [a, b] and the Euler-Maclaurin end terms that turn it into the sum.
// Boost's cumulative functions are not used here: its Poisson cdf goes
// wrong near the mean once the mean passes about 1e11.
double GroupProbability(const Discrete& d, double a, double b) {
  const double fa = d.pmf(a);
  const double fm = d.pmf(0.5 * (a + b));
  const double fb = d.pmf(b);
  return std::max(0.0, (b - a) / 6.0 * (fa + 4.0 * fm + fb) + 0.5 * (fa + fb));
}

void DrawBars(PlotData& plot, const Discrete& d, double x) {
  auto span = [&d](double tail) {
    return Range{std::max(d.lo, std::floor(d.lower(tail))),
                 std::min(d.hi, std::ceil(d.upper(tail)))};
  };
  // The range drawn is that of a continuous plot, so that bars too low to
  // see do not take up the plot; the bars go on to hold all but 1e-12 of
  // the mass on each side.
  Range r = span(kTail);
  plot.markX = x;
  plot.markInside = TakeIn(x, r, d.lo, d.hi);
  r = {std::max(std::floor(r.lo), d.lo), std::min(std::ceil(r.hi), d.hi)};
  Range bars = span(kBarTail);
  bars = {std::min(bars.lo, r.lo), std::max(bars.hi, r.hi)};
  if (!(r.hi >= r.lo && std::isfinite(bars.lo) && std::isfinite(bars.hi)) ||
      bars.hi > kLargestCount || std::fabs(x) > kLargestCount)
    throw std::domain_error("no range");

  // Groups of an odd number of counts, one of them ending at X so that the
  // counted groups hold exactly the counts up to X.
  double width = 1.0;
  if (r.hi - r.lo + 1.0 > kMaxBars)
    width = 2.0 * std::ceil((r.hi - r.lo + 1.0) / kGroupedBars / 2.0) + 1.0;
  const double end = std::floor(x);
  const double first = end - width * std::ceil((end - bars.lo + 1.0) / width) + 1.0;
  double top = 0.0;
  for (double a = first; a <= bars.hi; a += width) {
    const double b = a + width - 1.0;
    const double p = width == 1.0 ? d.pmf(a) : GroupProbability(d, a, b);
    plot.bars.push_back({0.5 * (a + b), width, p, b <= x});
    top = std::max(top, p);
  }

  plot.kind = PlotKind::Bars;
  plot.yLabel = width == 1.0 ? "Probability" : "Probability of " + ShortestText(width) + " counts";
  plot.shaded = {d.lo, x};
  plot.density = d.pmf;
  plot.xMin = r.lo - 0.6;
  plot.xMax = r.hi + 0.6;
  plot.yMin = 0.0;
  plot.yMax = kBarHeadroom * (top > 0.0 ? top : 1.0);
}

// ---------------------------------------------------------------------------
// Drawing the bivariate normal.

void DrawJoint(PlotData& plot, double h, double k, double rho) {
  const double s = std::sqrt(1.0 - rho * rho);
  Range x{-kJointReach, kJointReach};
  Range y = x;
  plot.markInside = TakeIn(h, x, -kInf, kInf) && TakeIn(k, y, -kInf, kInf);
  plot.kind = PlotKind::Contours;
  plot.xMin = x.lo;
  plot.xMax = x.hi;
  plot.yMin = y.lo;
  plot.yMax = y.hi;
  plot.xLabel = std::string("X");
  plot.yLabel = std::string("Y");
  plot.jointDensity = [rho, s](double u, double v) {
    const double q = (u * u - 2.0 * rho * u * v + v * v) / (s * s);
    return std::exp(-0.5 * q) / (kTwoPi * s);
  };
  // The ellipse that holds the share m of the mass: Mahalanobis distance
  // squared c = -2 ln(1 - m), drawn as (sqrt c) (cos t, rho cos t + s sin t).
  for (double mass : kContourMass) {
    const double radius = std::sqrt(-2.0 * std::log1p(-mass));
    std::vector<PlotPoint> ellipse;
    for (int i = 0; i <= kContourPoints; ++i) {
      const double t = kTwoPi * (i % kContourPoints) / kContourPoints;
      ellipse.push_back({radius * std::cos(t), radius * (rho * std::cos(t) + s * std::sin(t))});
    }
    plot.contours.push_back(std::move(ellipse));
    plot.contourLabels.push_back(ShortestText(mass * 100.0) + " %");
  }
  plot.shaded = {-kInf, h};
  plot.markX = h;
  plot.markY = k;
  plot.markXText = "h = " + ShortestText(h);
  plot.markYText = "k = " + ShortestText(k);
}

// ---------------------------------------------------------------------------
// The rows.

std::string Title(const DistributionEntry& row,
                  std::initializer_list<std::pair<const char*, double>> parameters) {
  std::string title = row.Name + " (";
  const char* separator = "";
  for (const auto& [name, value] : parameters) {
    title += separator;
    title += std::string(name) + " = " + ShortestText(value);
    separator = ", ";
  }
  return title + ")";
}

// The shaded region of a row that shows a probability for its input X.
void Tail(PlotData& plot, const Continuous& d, bool upper, double x, const char* name,
          const std::string& probability) {
  plot.shaded = upper ? PlotInterval{x, d.hi} : PlotInterval{d.lo, x};
  plot.markX = x;
  plot.markXText = std::string(name) + " = " + ShortestText(x);
  plot.probabilityText = probability;
  DrawDensity(plot, d);
}

// The shaded region of an inverse row: the given probability up to the
// computed quantile (from it, for an upper tail).
void Quantile(PlotData& plot, const Continuous& d, bool upper, const char* given, double p,
              const char* name, const std::string& quantileText) {
  const double q = ReadNumber(quantileText).value;
  plot.resultLines.insert(plot.resultLines.begin(), std::string(given) + " = " + ShortestText(p));
  plot.shaded = upper ? PlotInterval{q, d.hi} : PlotInterval{d.lo, q};
  plot.markX = q;
  plot.markXText = std::string(name) + " = " + quantileText;
  plot.probabilityText = FormatValue(p, ProbabilityFormat);
  DrawDensity(plot, d);
}

// A continuous row's picture: an inverse row shades the given P up to the
// quantile it shows, the others the probability of their input.
void Shade(PlotData& plot, const Continuous& d, bool inverse, bool upper, double input,
           const char* name, const std::string& result) {
  if (inverse)
    Quantile(plot, d, upper, "P", input, name, result);
  else
    Tail(plot, d, upper, input, name, result);
}

template <class Central, class Noncentral, class... Args>
Continuous CentralOrNot(double ncp, Args... args) {
  if (ncp == 0.0) return FromBoost(Central(args...));
  return FromBoost(Noncentral(args..., ncp));
}

void Build(int index, const DistributionEntry& row, const std::array<double, 4>& x,
           const std::array<std::string, 3>& results, PlotData& plot) {
  const bool inverse = row.Name.rfind("Inverse", 0) == 0;
  switch (index) {
    case 1:
    case 2: {
      const Continuous d =
          CentralOrNot<bm::beta_distribution<double, Policy>,
                       bm::non_central_beta_distribution<double, Policy>>(x[2], x[0], x[1]);
      plot.title = Title(row, {{"A", x[0]}, {"B", x[1]}, {"NCP", x[2]}});
      plot.xLabel = "x";
      Shade(plot, d, inverse, false, x[3], "X", results[0]);
      break;
    }
    case 6:
    case 7: {
      const Continuous d =
          CentralOrNot<bm::chi_squared_distribution<double, Policy>,
                       bm::non_central_chi_squared_distribution<double, Policy>>(x[1], x[0]);
      plot.title = Title(row, {{"DF", x[0]}, {"NCP", x[1]}});
      plot.xLabel = "x";
      Shade(plot, d, inverse, false, x[2], "X", results[0]);
      break;
    }
    case 9:
    case 10: {
      const Continuous d =
          CentralOrNot<bm::fisher_f_distribution<double, Policy>,
                       bm::non_central_f_distribution<double, Policy>>(x[2], x[0], x[1]);
      plot.title = Title(row, {{"DF1", x[0]}, {"DF2", x[1]}, {"NCP", x[2]}});
      plot.xLabel = "f";
      Shade(plot, d, inverse, false, x[3], "F", results[0]);
      break;
    }
    case 11:
    case 12: {
      const Continuous d = FromBoost(bm::gamma_distribution<double, Policy>(x[0], x[1]));
      plot.title = Title(row, {{"A", x[0]}, {"B", x[1]}});
      plot.xLabel = "x";
      Shade(plot, d, inverse, false, x[2], "X", results[0]);
      break;
    }
    case 13:
    case 14: {
      // A negative sigma mirrors the row's z, so what it shows as
      // Prob(x <= X) is the upper tail of N(mean, |sigma|) from X.
      const Continuous d =
          FromBoost(bm::normal_distribution<double, Policy>(x[0], std::fabs(x[1])));
      const bool mirrored = x[1] < 0.0;
      plot.title = Title(row, {{"Mean", x[0]}, {"Sigma", x[1]}});
      plot.xLabel = "x";
      Shade(plot, d, inverse, mirrored, x[2], "X", results[1]);
      break;
    }
    case 15:
    case 16: {
      const Continuous d = CentralOrNot<bm::students_t_distribution<double, Policy>,
                                        bm::non_central_t_distribution<double, Policy>>(x[1], x[0]);
      plot.title = Title(row, {{"DF", x[0]}, {"NCP", x[1]}});
      plot.xLabel = "t";
      Shade(plot, d, inverse, false, x[2], "T", results[0]);
      break;
    }
    case 20:
    case 21: {
      const Continuous d = FromBoost(bm::weibull_distribution<double, Policy>(x[1], 1.0 / x[0]));
      plot.title = Title(row, {{"Lambda", x[0]}, {"Gamma", x[1]}});
      plot.xLabel = "t";
      Shade(plot, d, inverse, false, x[2], "T", results[0]);
      break;
    }
    case 8:
    case 24: {
      const Continuous d = Correlation(x[0], x[1]);
      plot.title = Title(row, {{"N", x[0]}, {"Rho", x[1]}});
      plot.xLabel = "r";
      Shade(plot, d, inverse, false, x[2], "R", results[0]);
      break;
    }
    case 22:
    case 23: {
      const Continuous d = StudentizedRangeDistribution(x[0], x[1]);
      plot.title = Title(row, {{"DF", x[0]}, {"K", x[1]}});
      plot.xLabel = "r";
      Shade(plot, d, inverse, false, x[2], "R", results[0]);
      break;
    }
    case 5: {
      plot.title = Title(row, {{"r", x[2]}});
      plot.probabilityText = results[0];
      DrawJoint(plot, x[0], x[1], x[2]);
      break;
    }
    case 3: {
      plot.title = Title(row, {{"N", x[0]}, {"P", x[1]}});
      plot.xLabel = "x (successes in N trials)";
      plot.markXText = "X = " + ShortestText(x[2]);
      plot.probabilityText = results[1];
      DrawBars(plot, FromBoostCount(bm::binomial_distribution<double, Policy>(x[0], x[1])), x[2]);
      break;
    }
    case 4: {
      plot.title = Title(row, {{"N", x[0]}, {"P", x[1]}});
      plot.xLabel = "x (successes in N trials)";
      const double count = ReadNumber(results[0]).value;
      plot.markXText = "X = " + results[0];
      plot.resultLines.insert(plot.resultLines.begin(), "Prob = " + ShortestText(x[2]));
      DrawBars(plot, FromBoostCount(bm::binomial_distribution<double, Policy>(x[0], x[1])), count);
      // The row shows counts only; the area of its bars is the probability
      // that the count reaches.
      double counted = 0.0;
      for (const PlotBar& bar : plot.bars) {
        if (bar.counted) counted += bar.p;
      }
      plot.probabilityText = FormatValue(counted, ProbabilityFormat);
      break;
    }
    case 17: {
      plot.title = Title(row, {{"N", x[1]}, {"R", x[2]}, {"M", x[3]}});
      plot.xLabel = "x (marked items in the sample)";
      plot.markXText = "X = " + ShortestText(x[0]);
      plot.probabilityText = results[1];
      // Boost counts the items of a hypergeometric population in unsigned.
      if (x[1] > std::numeric_limits<unsigned>::max()) throw std::domain_error("population");
      const auto marked = static_cast<unsigned>(x[3]);
      const auto sample = static_cast<unsigned>(x[2]);
      const auto population = static_cast<unsigned>(x[1]);
      DrawBars(plot,
               FromBoostCount(
                   bm::hypergeometric_distribution<double, Policy>(marked, sample, population)),
               x[0]);
      break;
    }
    case 18: {
      plot.title = Title(row, {{"R", x[0]}, {"P", x[1]}});
      plot.xLabel = "x (failures before the R-th success)";
      plot.markXText = "X = " + ShortestText(x[2]);
      plot.probabilityText = results[1];
      DrawBars(plot, FromBoostCount(bm::negative_binomial_distribution<double, Policy>(x[0], x[1])),
               x[2]);
      break;
    }
    case 19: {
      plot.title = Title(row, {{"Mean", x[0]}});
      plot.xLabel = "x";
      plot.markXText = "X = " + ShortestText(x[1]);
      plot.probabilityText = results[1];
      DrawBars(plot, FromBoostCount(bm::poisson_distribution<double, Policy>(x[0])), x[1]);
      break;
    }
    default:
      throw std::domain_error("no such row");
  }
}

}  // namespace

PlotData BuildPlot(int index, const std::array<double, 4>& inputs,
                   const std::array<std::string, 3>& resultTexts) {
  PlotData plot;
  if (index < 1 || index > kEntryCount) {
    plot.message = "There is no calculation to draw.";
    return plot;
  }
  const DistributionEntry& row = Rows()[index];
  for (int j = 0; j < 3; ++j) {
    const std::string& text = resultTexts.at(static_cast<std::size_t>(j));
    if (row.UsesResult(j) && !text.empty())
      plot.resultLines.push_back(row.ResultLabel.at(static_cast<std::size_t>(j)) + " = " + text);
  }
  if (plot.resultLines.empty()) {
    plot.message = "No results for " + row.Name + " yet: press Calculate to draw its distribution.";
    return plot;
  }
  try {
    Build(index, row, inputs, resultTexts, plot);
  } catch (const std::exception&) {
    plot = PlotData{};
    plot.message = row.Name + " cannot be drawn for these inputs.";
  }
  return plot;
}

}  // namespace probcalc
