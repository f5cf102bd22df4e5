// The range of each picture and what is drawn across it: the curve of a
// density with its pole cut, the bars of a count (grouped where there are
// too many to draw one by one), and the contours of the bivariate normal.
#include "app/core/plot_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/core/number_text.h"

namespace probcalc::plot {

namespace {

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
// Densities and bars leave room above them for the mark's value and the
// probability.
constexpr double kHeadroom = 1.3;
constexpr double kBarHeadroom = 1.3;
// The bivariate normal: the square drawn, and the shares of the mass that
// the contours enclose.
constexpr double kJointReach = 3.9;
constexpr std::array<double, 5> kContourMass = {0.25, 0.5, 0.75, 0.95, 0.99};
constexpr int kContourPoints = 180;

struct Range {
  double lo = 0.0;
  double hi = 0.0;
};

std::optional<Range> ContinuousRange(const Continuous& d) {
  Range r;
  for (double tail : kTails) {
    r = {d.lower(tail), d.upper(tail)};
    const double quartiles = d.upper(0.25) - d.lower(0.25);
    if (!(r.hi - r.lo > kHeavyTailWidth * quartiles)) break;
  }
  if (!(std::isfinite(r.lo) && std::isfinite(r.hi) && r.hi > r.lo)) return std::nullopt;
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

}  // namespace

// ---------------------------------------------------------------------------
// Drawing a density.

bool DrawDensity(PlotData& plot, const Continuous& d) {
  const std::optional<Range> range = ContinuousRange(d);
  if (!range) return false;
  Range r = *range;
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
  return true;
}

// ---------------------------------------------------------------------------
// Drawing the point probabilities of a count.

namespace {

// The probability of the counts a to b (an odd number of them, a group far
// narrower than the spread of the distribution) from three point
// probabilities: Simpson's rule for the integral of the point probability
// over [a, b] and the Euler-Maclaurin end terms that turn it into the sum.
// Boost's cumulative functions are not used here: its Poisson cdf goes
// wrong near the mean once the mean passes about 1e11.
double GroupProbability(const Discrete& d, double a, double b) {
  const double fa = d.pdf(a);
  const double fm = d.pdf(0.5 * (a + b));
  const double fb = d.pdf(b);
  return std::max(0.0, (b - a) / 6.0 * (fa + 4.0 * fm + fb) + 0.5 * (fa + fb));
}

}  // namespace

bool DrawBars(PlotData& plot, const Discrete& d, double x) {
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
    return false;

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
    const double p = width == 1.0 ? d.pdf(a) : GroupProbability(d, a, b);
    plot.bars.push_back({0.5 * (a + b), width, p, b <= x});
    top = std::max(top, p);
  }

  plot.kind = PlotKind::Bars;
  plot.yLabel = width == 1.0 ? "Probability" : "Probability of " + ShortestText(width) + " counts";
  plot.shaded = {d.lo, x};
  plot.density = d.pdf;
  plot.xMin = r.lo - 0.6;
  plot.xMax = r.hi + 0.6;
  plot.yMin = 0.0;
  plot.yMax = kBarHeadroom * (top > 0.0 ? top : 1.0);
  return true;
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
  plot.jointDensity = [rho](double u, double v) { return JointNormalDensity(u, v, rho); };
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

}  // namespace probcalc::plot
