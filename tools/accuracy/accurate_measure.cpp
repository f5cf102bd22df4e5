// The accurate mode's accuracy table (see accurate_measure.h).
//
// Each grid point is typed into the row as its shortest text reads back,
// calculated by the row's accurate entry, and each used result written as
// the mode shows it (FormatAccurateValue).  The text's value is compared with
// the 50-digit reference at the inputs as the entry read them; the allowance
// is 0.5e-10 + 1e-12 max(1, |true|) for a ten-decimal text, half a unit of
// the tenth significant digit + 1e-11 |true| for an exponent-form text, 0 for
// a count.  A point the row reports as not computed is expected where a
// true value lies below 1e-300 (or beyond the double range); anywhere else it
// is a fault, counted apart.
#include "tools/accuracy/accurate_measure.h"

#include <algorithm>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "app/core/catalogue.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "numeric/accurate.h"
#include "tools/accuracy/accurate_reference.h"
#include "tools/accuracy/parallel.h"

namespace probcalc::accuracy {

namespace {

// The largest double below 1: doubles just under 1 lie 2^-53 apart, so nothing fits between this
// and 1. Writing 1 - 1e-17 instead would round to exactly 1.
constexpr double kBelowOne = 1 - 0x1p-53;

// One named set of grid points for one catalogue row. The id keys the stored results and the
// region filter, so two regions with the same id would overwrite each other's line. Each point
// holds four values in the order of the row's input boxes, with 0 in the boxes the row does not
// use.
struct Region {
  int row = 0;
  std::string id;
  std::string description;
  std::vector<EntryInputs> points;
};

CalculationEntry EntryOf(int row) {
  return RecordAt(row)->accurate;
}

// Shapes and DF where both of an incomplete beta's shapes exceed 2e9.
const std::vector<double> kHugeShapes = {3e9, 1e12, 1e15};
// Half of the smallest DF, 1e10, is a shape of 5e9, so these too lie above the 2e9 limit.
const std::vector<double> kHugeDf = {1e10, 1e13, 1e15};

// Shapes and DF between the noncentral grids' small ones and the huge ones,
// where the rows use Boost's noncentral series.
const std::vector<double> kLargeNcpShapes = {30, 1e4, 1e9};
// Twice the shapes above, since the F with DF1 and DF2 corresponds to the beta with shapes DF1 / 2
// and DF2 / 2.
const std::vector<double> kLargeNcpDf = {60, 2e4, 2e9};

// Shapes and noncentralities between the small-NCP grids and the large-NCP
// ones, at large shapes, where the rows use Boost's noncentral series.
const std::vector<double> kMidNcpShapes = {1e3, 1e6, 1e9};
const std::vector<double> kMidNcps = {2, 30, 1e3};

// One shape below 2e9 (where the rows use Boost's incomplete beta), the
// other far above it.
const std::vector<double> kMixedSmallShapes = {3, 1e3, 1e6, 5e7, 1e8, 1.9e9};
const std::vector<double> kMixedLargeShapes = {1e10, 1e12, 1e15};
const std::vector<double> kMixedNcps = {0, 2, 1e3, 1e5};

// The same for the F, whose DF are twice the shapes, up to 1e15.
const std::vector<double> kMixedSmallDf = {6, 2e3, 2e6, 1e8, 2e8, 3.8e9};
// The last value is 1e15 and not 2e15, twice the largest shape, because the accurate mode's bound
// on DF is 1e15.
const std::vector<double> kMixedLargeDf = {2e10, 2e12, 1e15};

// The pairs of the mixed grids, each small value with each large one in
// both orders.
std::vector<std::pair<double, double>> Mixed(const std::vector<double>& small,
                                             const std::vector<double>& large) {
  // Six small and three large values make 18 combinations and, with both orders, 36 pairs. The
  // swapped pair matters because a beta with a small first shape has its mass near 0 and one with
  // a small second shape near 1.
  std::vector<std::pair<double, double>> out;
  for (double s : small)
    for (double l : large) {
      out.emplace_back(s, l);
      out.emplace_back(l, s);
    }
  return out;
}

// Points of the noncentral beta from -30 to 20 spreads about the mean of
// the beta at a + NCP / 2, the Poisson mixture's spread added, inside (0, 1).
std::vector<double> NoncentralBetaPoints(double a, double b, double ncp) {
  // The noncentral beta mixes betas of shapes a + j and b, with j Poisson of mean NCP / 2. c is
  // that mean, so a + c is the average first shape.
  const double c = ncp / 2;
  const double mean = (a + c) / (a + c + b);
  // The change of the mean a' / (a' + b) per unit of a', which is b / (a' + b)^2. Its square times
  // the Poisson variance c is the part of the variance that comes from j.
  const double slope = b / ((a + c + b) * (a + c + b));
  const double sd = std::sqrt(mean * (1 - mean) / (a + c + b) + slope * slope * c);
  std::vector<double> out;
  // With a = b = 1000 and NCP 2 the mean is 0.50025 and the spread 0.01118, so the points run from
  // 0.165 to 0.724 and the five are kept. Where the mass lies close to 0 or 1 the outer ones fall
  // outside and fewer remain, so callers must not count on five.
  for (double z : {-30.0, -3.0, 0.0, 1.0, 20.0}) {
    const double x = mean + z * sd;
    if (x > 0 && x < 1) out.push_back(x);
  }
  return out;
}

// The same points carried to F = b x / (a (1 - x)), a = DF1 / 2, b = DF2 / 2.
std::vector<double> NoncentralFPoints(double df1, double df2, double ncp) {
  // The halves cancel, so DF2 x / (DF1 (1 - x)) is the same as b x / (a (1 - x)). Points with x =
  // 1 are already left out, which keeps the division from being by 0.
  std::vector<double> out;
  for (double x : NoncentralBetaPoints(df1 / 2, df2 / 2, ncp))
    out.push_back(df2 * x / (df1 * (1 - x)));
  return out;
}

const std::vector<double> kNoncentralQuantileP = {1e-300, 1e-15, 0.5, 0.975, kBelowOne};

// Far below the Poisson mode's beta terms, where the tails come from the
// terms next to j = 0 (the F's DF twice these shapes).
const std::vector<double> kFarBelowShapes = {0.5, 3, 30};
const std::vector<double> kFarBelowSecond = {3, 1e4, 1e10};
const std::vector<double> kFarBelowNcps = {30, 300, 1000};
const std::vector<double> kFarBelowP = {1e-300, 1e-100, 1e-50};

// One shape small (0.5 to 1e3), the other huge, at noncentralities from 2
// on, where the rows once used Boost's noncentral series; the F's DF are
// twice these shapes.
const std::vector<double> kHugeSecondSmall = {0.5, 1, 30, 1e3};
const std::vector<double> kHugeSecondLarge = {1e9, 1e12, 1e15};
const std::vector<double> kHugeSecondNcps = {2, 5, 1e3, 1e5};

// NoncentralBetaPoints and a point in each far tail: at a thousandth of
// the mean (of 1 - mean where the mass lies next to 1) and 60 spreads above.
std::vector<double> HugeSecondPoints(double a, double b, double ncp) {
  std::vector<double> out = NoncentralBetaPoints(a, b, ncp);
  const double c = ncp / 2;
  const double mean = (a + c) / (a + c + b);
  // This is 1 - mean, formed directly as a quotient: for a = 1e15 and b = 0.5 it is about 5e-16,
  // and subtracting the rounded mean from 1 would leave hardly a digit of it.
  const double below = (b / (a + c + b));
  const double slope = b / ((a + c + b) * (a + c + b));
  const double sd = std::sqrt(mean * (1 - mean) / (a + c + b) + slope * slope * c);
  // For a = 1e12, b = 1 and NCP 2 the distance from 1 is about 1e-12, so the lower tail is probed
  // at 1 - 1e-9 and the upper one, below, at 1 - 1e-15. Where the distance is above 1e-3 the first
  // expression is negative and the filter at the end drops it.
  out.push_back(mean < 0.5 ? mean * 1e-3 : 1 - below * 1e3);
  if (mean + 60 * sd < 1) out.push_back(mean + 60 * sd);
  if (mean >= 0.5) out.push_back(1 - below * 1e-3);
  std::vector<double> kept;
  // Very close to 1 neighbouring points can round to the same double or to 1 itself; repeats and
  // the ends are removed here and the order of the rest is kept.
  for (double x : out)
    if (x > 0 && x < 1 && std::find(kept.begin(), kept.end(), x) == kept.end()) kept.push_back(x);
  return kept;
}

// A first shape below 1e-3 and the second shapes beside it.
const std::vector<double> kTinyFirstShapes = {1e-300, 1e-30, 5e-4};
const std::vector<double> kTinyFirstSecond = {1e-300, 1e-40, 1e-4, 0.005, 3, 1e5, 1e12};

// One shape large (1e7 to 2.5e9 and one beyond), the other small (0.5 to
// 1e3, whole and not), where the rows take Boost's central incomplete beta:
// at whole shapes, the smaller below 40 and the larger below 2^31, Boost
// sums the binomial terms with a rounded 1 - x.  The F's DF are twice
// these shapes (an odd DF2 gives a shape that is not whole).
const std::vector<double> kBigShapeSmall = {0.5, 2, 5, 14, 39, 100.5, 1000};
// 2e9 lies below 2^31 = 2147483648 and 2.5e9 above it, as 39 and 100.5 in the list before lie on
// either side of 40, so the grid has points on both sides of each limit. 1.5e8 + 0.5 is held
// exactly by a double and is a large shape that is not whole.
const std::vector<double> kBigShapeLarge = {1e7, 1.5e8 + 0.5, 697845000, 2e9, 2.5e9, 1e10};
const std::vector<double> kBigShapeNcps = {0.5, 1.9, 2, 10, 50, 1e3, 1e5};

// Points of the beta at the small shape s and the large one l, from the
// body to tails of 1e-300 either way: the large shape's beta lies near the
// gamma distribution of shape s scaled by 1 / l, at x = g / l (the small
// shape first) or 1 - g / l (the large one first).
std::vector<double> BigShapePoints(double a, double b) {
  const bool smallFirst = a < b;
  const double s = smallFirst ? a : b;
  const double l = smallFirst ? b : a;
  std::vector<double> g;
  // gamma_q_inv takes an upper tail and gamma_p_inv a lower one, so an upper tail of 1e-300 is
  // reached without forming 1 - 1e-300, which is 1 in a double.
  for (double q : {0.5, 1e-5, 1e-15, 1e-50, 1e-150, 1e-300})
    g.push_back(boost::math::gamma_q_inv(s, q));
  for (double p : {1e-15, 1e-300})
    g.push_back(boost::math::gamma_p_inv(s, p));
  std::vector<double> out;
  for (double v : g) {
    // At s = 2 and l = 1e7 the median of the gamma, 1.678, gives x = 1.678e-7, or 1 - 1.678e-7
    // with the large shape first. In that second order a quantile such as 4.5e-8 over l = 1e10
    // rounds to x = 1 and is dropped, so fewer than eight points may come back.
    const double x = smallFirst ? v / l : 1 - v / l;
    if (x > 0 && x < 1 && std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
  }
  return out;
}

const std::vector<double> kBigShapeP = {1e-300, 1e-15, 0.5, 1 - 1e-15, kBelowOne};

const std::vector<double> kLowerP = {1e-300, 1e-100, 1e-15, 1e-5, 0.01, 0.3, 0.5};
const std::vector<double> kUpperP = {0.7, 0.975, 1 - 1e-10, 1 - 1e-15, kBelowOne};

std::vector<double> AllP() {
  std::vector<double> p = kLowerP;
  p.insert(p.end(), kUpperP.begin(), kUpperP.end());
  return p;
}

// Values v0 + z sd for the z given, kept within [lo, hi], optionally whole.
std::vector<double> Around(double v0, double sd, double lo, double hi, bool whole) {
  // Holding the values in [lo, hi] makes the far z pile up at the ends, and the search keeps one
  // of each. For a binomial of N 10 and p 0.5, v0 is 5 and sd 1.58, and the nine z give just 0, 3,
  // 5, 6 and 10.
  std::vector<double> out;
  for (double z : {-40.0, -12.0, -4.0, -1.0, 0.0, 1.0, 4.0, 12.0, 40.0}) {
    double v = v0 + z * sd;
    // Rounding comes before the clamp, so a result held at lo or hi is exactly that bound; it is
    // whole only if the bound is.
    if (whole) v = std::floor(v);
    v = std::clamp(v, lo, hi);
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

// Builds the regions afresh on each call. The low-tail grid of row 22 runs that row's quantile
// routine while the points are made, so a call takes that time even when the caller then filters
// the row out. Rows do not share one input order: row 17, for one, takes X first.
std::vector<Region> Grids() {
  std::vector<Region> regions;
  const auto add = [&](int row, std::string id, std::string description) -> Region& {
    regions.push_back({row, std::move(id), std::move(description), {}});
    return regions.back();
  };
  const std::vector<double> shapes = {0.05, 0.5, 1, 3, 50, 1e4, 1e8, 1e9};
  {
    Region& r = add(1, "1.central", "NCP = 0, A and B 0.05 to 1e9, X 1e-300 to 1 - 2^-53");
    for (double a : shapes)
      for (double b : shapes)
        for (double x : {1e-300, 1e-10, 0.01, 0.3, 0.5, 0.9, 0.999999, kBelowOne})
          r.points.push_back({a, b, 0, x});
    Region& s = add(1, "1.noncentral", "0 < NCP <= 1e5, A and B 0.5 to 30");
    for (double a : {0.5, 2.0, 30.0})
      for (double b : {0.5, 2.0, 30.0})
        for (double ncp : {0.1, 10.0, 1e3, 1e4, 1e5})
          for (double x : {1e-6, 0.1, 0.5, 0.9, 0.99, 0.9999})
            s.points.push_back({a, b, ncp, x});
    Region& h = add(1, "1.huge", "NCP = 0, A and B 3e9 to 1e15 (the large-shape expansion)");
    for (double a : kHugeShapes)
      for (double b : kHugeShapes) {
        // The exact variance divides by a + b + 1; the 1 is lost beside 6e9. At a = b = 3e9 the
        // spread is 6.5e-6, so even 40 spreads stay within 2.6e-4 of the mean, a peak that a fixed
        // list of X would miss.
        const double mean = a / (a + b);
        for (double x : Around(mean, std::sqrt(mean * (1 - mean) / (a + b)), 0, 1, false))
          h.points.push_back({a, b, 0, x});
      }
    Region& n =
        add(1, "1.hugencp", "0 < NCP <= 1e5, A and B 3e9 to 1e15 (the mixture of the expansion)");
    for (double a : {3e9, 1e15})
      for (double b : {3e9, 1e15})
        for (double ncp : {1.0, 1e3, 1e5}) {
          const double c = ncp / 2;
          const double mean = (a + c) / (a + c + b);
          const double slope = b / ((a + c + b) * (a + c + b));
          // Leaving c out of the first divisor changes next to nothing, as c is at most 5e4 beside
          // at least 6e9. The spreads are so narrow here that 30 of them stay inside (0, 1), hence
          // no check of the range.
          const double sd = std::sqrt(mean * (1 - mean) / (a + b) + slope * slope * c);
          for (double z : {-30.0, -3.0, 0.0, 1.0, 20.0})
            n.points.push_back({a, b, ncp, mean + z * sd});
        }
    Region& m = add(1, "1.largencp", "1e3 <= NCP <= 1e5, A and B 30 to 1e9");
    for (double a : kLargeNcpShapes)
      for (double b : kLargeNcpShapes)
        for (double ncp : {1e3, 1e5}) {
          const double c = ncp / 2;
          const double mean = (a + c) / (a + c + b);
          const double slope = b / ((a + c + b) * (a + c + b));
          const double sd = std::sqrt(mean * (1 - mean) / (a + c + b) + slope * slope * c);
          for (double z : {-30.0, -3.0, 0.0, 1.0, 20.0}) {
            const double x = mean + z * sd;
            // The check is needed at the small shapes: with a = b = 30 and NCP 1e5 the mean is
            // 0.9994 and the spread 1.1e-4, so the point 20 spreads up lies past 1.
            if (x > 0 && x < 1) m.points.push_back({a, b, ncp, x});
          }
        }
    Region& d = add(1, "1.midncp", "2 <= NCP <= 1e3, A and B 1e3 to 1e9");
    for (double a : kMidNcpShapes)
      for (double b : kMidNcpShapes)
        for (double ncp : kMidNcps)
          for (double x : NoncentralBetaPoints(a, b, ncp))
            d.points.push_back({a, b, ncp, x});
    Region& f =
        add(1, "1.farbelow", "30 <= NCP <= 1e3, A 0.5 to 30, B 3 to 1e10, X 1e-70 to 1e-10");
    for (double a : kFarBelowShapes)
      for (double b : kFarBelowSecond)
        for (double ncp : kFarBelowNcps)
          for (double x : {1e-70, 1e-31, 1e-10})
            f.points.push_back({a, b, ncp, x});
    Region& e =
        add(1, "1.mixedshapes", "0 <= NCP <= 1e5, one shape 3 to 1.9e9, the other 1e10 to 1e15");
    for (const auto& [a, b] : Mixed(kMixedSmallShapes, kMixedLargeShapes))
      for (double ncp : kMixedNcps)
        for (double x : NoncentralBetaPoints(a, b, ncp))
          e.points.push_back({a, b, ncp, x});
  }
  {
    Region& r = add(1, "1.hugeb",
                    "2 <= NCP <= 1e5, one shape 0.5 to 1e3, the other 1e9 to 1e15, far tails");
    for (const auto& [a, b] : Mixed(kHugeSecondSmall, kHugeSecondLarge))
      for (double ncp : kHugeSecondNcps)
        for (double x : HugeSecondPoints(a, b, ncp))
          r.points.push_back({a, b, ncp, x});
    Region& q = add(2, "2.hugeb",
                    "2 <= NCP <= 1e5, one shape 0.5 to 1e3, the other 1e9 to 1e15, "
                    "P 1e-300 to 1 - 2^-53");
    for (const auto& [a, b] : Mixed(kHugeSecondSmall, kHugeSecondLarge))
      for (double ncp : kHugeSecondNcps)
        for (double p : kNoncentralQuantileP)
          q.points.push_back({a, b, ncp, p});
    Region& f =
        add(9, "9.hugedf2", "2 <= NCP <= 1e5, one DF 1 to 2e3, the other 2e9 to 1e15, far tails");
    Region& g = add(10, "10.hugedf2",
                    "2 <= NCP <= 1e5, one DF 1 to 2e3, the other 2e9 to 1e15, "
                    "P 1e-300 to 1 - 2^-53");
    for (const auto& [a, b] : Mixed(kHugeSecondSmall, kHugeSecondLarge)) {
      // Twice the largest shape would be 2e15, above the bound on DF, so it is held at 1e15. The
      // beta points are then taken at d1 / 2 and d2 / 2 and not at a and b, so that they fit the
      // DF really used.
      const double d1 = std::min(2 * a, 1e15);
      const double d2 = std::min(2 * b, 1e15);
      for (double ncp : kHugeSecondNcps) {
        for (double x : HugeSecondPoints(d1 / 2, d2 / 2, ncp))
          f.points.push_back({d1, d2, ncp, d2 * x / (d1 * (1 - x))});
        for (double p : kNoncentralQuantileP)
          g.points.push_back({d1, d2, ncp, p});
      }
    }
  }
  {
    // Each region's points first: a later add may move the earlier ones.
    std::vector<EntryInputs> tails, noncentral, quantiles, fTails, fQuantiles;
    // One walk over the pairs feeds five lists, so the beta regions and the F regions are measured
    // at matching inputs: for a = 0.5 and b = 1e7 the F gets DF 1 and 2e7.
    for (const auto& [a, b] : Mixed(kBigShapeSmall, kBigShapeLarge)) {
      const std::vector<double> points = BigShapePoints(a, b);
      // The F's DF: twice the shapes, the small shape 0.5 as DF 1.
      const double d1 = 2 * a;
      const double d2 = 2 * b;
      for (double x : points) {
        tails.push_back({a, b, 0, x});
        fTails.push_back({d1, d2, 0, d2 * x / (d1 * (1 - x))});
      }
      for (double p : kBigShapeP) {
        quantiles.push_back({a, b, 0, p});
        fQuantiles.push_back({d1, d2, 0, p});
      }
      for (double ncp : kBigShapeNcps) {
        std::vector<double> xs = HugeSecondPoints(a, b, ncp);
        // For NCP 0.5, 1.9 and 2 the points of the central beta, with its tails down to 1e-300,
        // join those placed about the noncentral mean; from NCP 10 on they are left out. A repeat
        // between the two sets is not removed and is measured twice.
        for (double x : points)
          if (ncp < 5) xs.push_back(x);
        for (double x : xs) {
          noncentral.push_back({a, b, ncp, x});
          fTails.push_back({d1, d2, ncp, d2 * x / (d1 * (1 - x))});
        }
        for (double p : {1e-300, 0.5, kBelowOne}) {
          quantiles.push_back({a, b, ncp, p});
          fQuantiles.push_back({d1, d2, ncp, p});
        }
      }
    }
    add(1, "1.bigshape",
        "NCP = 0, one shape 0.5 to 1e3, the other 1e7 to 1e10, X 1e-300 to 1 - 2^-53")
        .points = tails;
    add(1, "1.bigshapencp",
        "0.5 <= NCP <= 1e5, one shape 0.5 to 1e3, the other 1e7 to 1e10, far tails")
        .points = noncentral;
    add(2, "2.bigshape",
        "0 <= NCP <= 1e5, one shape 0.5 to 1e3, the other 1e7 to 1e10, P 1e-300 to 1 - 2^-53")
        .points = quantiles;
    add(9, "9.bigshape", "0 <= NCP <= 1e5, one DF 1 to 2e3, the other 2e7 to 2e10, far tails")
        .points = fTails;
    add(10, "10.bigshape",
        "0 <= NCP <= 1e5, one DF 1 to 2e3, the other 2e7 to 2e10, P 1e-300 to 1 - 2^-53")
        .points = fQuantiles;
  }
  {
    Region& r = add(2, "2.central", "NCP = 0, A and B 0.05 to 1e9, P 1e-300 to 1 - 2^-53");
    for (double a : shapes)
      for (double b : shapes)
        for (double p : AllP())
          r.points.push_back({a, b, 0, p});
    Region& s = add(2, "2.noncentral", "0 < NCP <= 1e4, A and B 0.5 to 30");
    for (double a : {0.5, 2.0, 30.0})
      for (double b : {0.5, 2.0, 30.0})
        for (double ncp : {1.0, 100.0, 1e4})
          for (double p : {1e-15, 1e-3, 0.5, 0.999, 1 - 1e-12})
            s.points.push_back({a, b, ncp, p});
    Region& h = add(2, "2.huge", "NCP = 0, A and B 3e9 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double a : kHugeShapes)
      for (double b : kHugeShapes)
        for (double p : AllP())
          h.points.push_back({a, b, 0, p});
    Region& n = add(2, "2.hugencp", "0 < NCP <= 1e3, A and B 3e9 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double a : {3e9, 1e15})
      for (double b : {3e9, 1e15})
        for (double ncp : {1.0, 1e3})
          for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
            n.points.push_back({a, b, ncp, p});
    Region& g = add(2, "2.hugelargencp", "NCP 1e5, A and B 3e9 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double a : {3e9, 1e15})
      for (double b : {3e9, 1e15})
        for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
          g.points.push_back({a, b, 1e5, p});
    Region& m = add(2, "2.largencp", "1e3 <= NCP <= 1e5, A and B 30 to 1e9, P 1e-300 to 1 - 2^-53");
    for (double a : kLargeNcpShapes)
      for (double b : kLargeNcpShapes)
        for (double ncp : {1e3, 1e5})
          for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
            m.points.push_back({a, b, ncp, p});
    Region& d = add(2, "2.midncp", "2 <= NCP <= 1e3, A and B 1e3 to 1e9, P 1e-300 to 1 - 2^-53");
    for (double a : kMidNcpShapes)
      for (double b : kMidNcpShapes)
        for (double ncp : kMidNcps)
          for (double p : kNoncentralQuantileP)
            d.points.push_back({a, b, ncp, p});
    Region& f =
        add(2, "2.farbelow", "30 <= NCP <= 1e3, A 0.5 to 30, B 3 to 1e10, P 1e-300 to 1e-50");
    for (double a : kFarBelowShapes)
      for (double b : kFarBelowSecond)
        for (double ncp : kFarBelowNcps)
          for (double p : kFarBelowP)
            f.points.push_back({a, b, ncp, p});
    Region& e =
        add(2, "2.mixedshapes",
            "0 <= NCP <= 1e5, one shape 3 to 1.9e9, the other 1e10 to 1e15, P 1e-300 to 1 - 2^-53");
    for (const auto& [a, b] : Mixed(kMixedSmallShapes, kMixedLargeShapes))
      for (double ncp : kMixedNcps)
        for (double p : kNoncentralQuantileP)
          e.points.push_back({a, b, ncp, p});
  }
  {
    // A first shape below 1e-3 at large noncentralities, where the rows sum
    // the mixture themselves; second shapes from far below 1 (mass next to
    // 1, P below B) to huge.  At NCP 1e3 P stops at 1e-200: below e^-500
    // the root falls below the doubles.
    Region& t = add(2, "2.tinya",
                    "1e3 <= NCP <= 1e5, A 1e-300 to 5e-4, B 1e-300 to 1e12, "
                    "P 1e-300 to 1 - 2^-53");
    // e^-500, the Poisson weight of j = 0 at NCP 1e3, is about 7e-218: a P of 1e-200 lies above it
    // and 1e-300 far below. At NCP 1e4 the weight is e^-5000, under every P of the list, so
    // nothing is left out there.
    for (double a : kTinyFirstShapes)
      for (double b : kTinyFirstSecond)
        for (double ncp : {1e3, 1e4, 1e5})
          for (double p : {1e-300, 1e-200, 1e-100, 1e-15, 0.3, 0.975, kBelowOne})
            if (!(ncp == 1e3 && p == 1e-300)) t.points.push_back({a, b, ncp, p});
    // The second shape below 1e-3, the first above it (Boost's series).
    Region& u =
        add(2, "2.tinyb", "1e3 <= NCP <= 1e5, A 0.05 to 300, B 1e-300 to 1e-4, P 1e-300 to 0.975");
    for (double a : {0.05, 3.0, 300.0})
      for (double b : {1e-300, 1e-40, 1e-4})
        for (double ncp : {1e3, 1e5})
          for (double p : {1e-300, 1e-15, 0.3, 0.975})
            u.points.push_back({a, b, ncp, p});
  }
  {
    Region& r = add(3, "3.whole", "whole N 1 to 1e9, p 1e-6 to 0.99, X across the support");
    for (double n : {1.0, 10.0, 1000.0, 1e6, 1e9})
      for (double p : {1e-6, 0.1, 0.5, 0.99}) {
        // The binomial's spread. For N 1e9 and p 0.5 it is 15811, so the points reach some 632000
        // counts either side of the mean; at N 1 the clamp leaves nothing but 0 and 1.
        const double sd = std::sqrt(n * p * (1 - p));
        for (double x : Around(n * p, sd, 0, n, true))
          r.points.push_back({n, p, x, 0});
      }
    Region& s = add(3, "3.nonwhole", "N or X not whole");
    for (double n : {1.5, 7.25, 1000.5})
      for (double p : {0.1, 0.5, 0.9})
        for (double f : {0.0, 0.1, 0.45, 0.9, 1.0})
          s.points.push_back({n, p, std::min(n, f * n + 0.25), 0});
    Region& h = add(3, "3.huge", "N 1e10 to 9e15, p 0.01 to 0.9, X across the support");
    // N stops at 9e15, just below 2^53 = 9007199254740992, up to which a double holds whole
    // numbers exactly; beyond that a count X could not always be told from X + 1.
    for (double n : {1e10, 1e13, 9e15})
      for (double p : {0.01, 0.3, 0.5, 0.9}) {
        const double sd = std::sqrt(n * p * (1 - p));
        for (double x : Around(n * p, sd, 0, n, true))
          h.points.push_back({n, p, x, 0});
      }
  }
  {
    Region& r = add(4, "4.all", "N 1 to 1e12 (and non-whole), p 1e-6 to 0.99, Prob 0 to 1");
    for (double n : {1.0, 10.0, 7.5, 1000.0, 1e6, 1e9, 1e12})
      for (double p : {1e-6, 0.1, 0.5, 0.99})
        for (double prob : {0.0, 1e-300, 1e-15, 0.01, 0.5, 0.975, 1 - 1e-12, kBelowOne, 1.0})
          r.points.push_back({n, p, prob, 0});
    Region& h = add(4, "4.huge", "N 1e10 to 9e15, p 0.01 to 0.9, Prob 1e-300 to 1 - 2^-53");
    for (double n : {1e10, 1e13, 9e15})
      for (double p : {0.01, 0.3, 0.5, 0.9})
        for (double prob : {1e-300, 1e-15, 0.01, 0.5, 0.975, 1 - 1e-12, kBelowOne})
          h.points.push_back({n, p, prob, 0});
  }
  {
    Region& r = add(5, "5.all", "h and k -9 to 8, r -0.999999 to 0.999999 (far orthants)");
    const std::vector<double> limits = {-9, -5, -2, -0.5, 0, 1, 3, 8};
    for (double h : limits)
      for (double k : limits)
        for (double rho : {-0.999999, -0.99, -0.5, 0.0, 0.5, 0.9, 0.999999})
          r.points.push_back({h, k, rho, 0});
  }
  {
    Region& r = add(8, "8.few", "N 3 to 10, Rho -0.999 to 0.999, R -1 to 1");
    for (double n : {3.0, 3.5, 10.0})
      for (double rho : {-0.999, -0.9, -0.5, 0.0, 0.2, 0.5, 0.9, 0.999})
        for (double x : {-1.0, -0.999999, -0.9, -0.5, 0.0, 0.3, 0.6, 0.9, 0.999999, 1.0})
          if (std::fabs(rho) < 0.99 || n >= 10) r.points.push_back({n, rho, x, 0});
    Region& s = add(8, "8.many", "N 1e3 to 1e15, R to 40 spreads of Rho");
    // (1 - Rho^2) / sqrt(N) is the large-sample spread of a correlation. At N 1e3 and Rho 0 it is
    // 0.032, and 40 spreads would give 1.26; the clamp holds R just inside -1 and 1.
    for (double n : {1e3, 1e6, 1e15})
      for (double rho : {-0.999, -0.9, -0.5, 0.0, 0.2, 0.5, 0.9, 0.999})
        for (double x : Around(rho, (1 - rho * rho) / std::sqrt(n), -kBelowOne, kBelowOne, false))
          s.points.push_back({n, rho, x, 0});
    Region& q = add(24, "24.all", "N 3 to 1e15, Rho -0.9 to 0.999, P 1e-15 to 1 - 1e-10");
    for (double n : {3.0, 10.0, 1e3, 1e15})
      for (double rho : {-0.9, 0.0, 0.5, 0.9, 0.999})
        for (double p : {1e-15, 0.01, 0.5, 0.975, 1 - 1e-10})
          if (std::fabs(rho) < 0.99 || n >= 10) q.points.push_back({n, rho, p, 0});
  }
  {
    Region& r = add(6, "6.central", "NCP = 0, DF 1 to 1e15");
    for (double df : {1.0, 2.0, 10.0, 1e3, 1e6, 1e10, 1e15}) {
      // A chi-square has mean DF and variance 2 DF. At DF 1 four of the nine values are negative
      // and collapse to the lower end 1e-10, which keeps X above 0.
      for (double x : Around(df, std::sqrt(2 * df), 1e-10, 1e300, false))
        r.points.push_back({df, 0, x, 0});
      // The same X of 200 for every DF: deep in the upper tail at DF 1 and, at DF 1e6 and above,
      // so far under the mean that the lower tail lies below 1e-300.
      r.points.push_back({df, 0, 200, 0});
    }
    Region& h = add(6, "6.hugedf", "NCP 10, DF 1e12 and 1e15 (the mixture of Temme tails)");
    for (double df : {1e12, 1e15})
      for (double z : {-4.0, -1.0, 0.0, 1.0, 4.0})
        h.points.push_back({df, 10, df + 10 + z * std::sqrt(2 * (df + 20)), 0});
    Region& l = add(6, "6.largedf", "0 < NCP <= 1e5, DF 1e8 to 1e12");
    for (double df : {1e8, 1e10, 1e12})
      for (double ncp : {1.0, 1e3, 1e5}) {
        // The noncentral chi-square has mean DF + NCP and variance 2 (DF + 2 NCP), so NCP counts
        // twice as much as DF in the spread.
        const double sd = std::sqrt(2 * (df + 2 * ncp));
        for (double z : {-30.0, -4.0, -1.0, 0.0, 1.0, 4.0, 20.0})
          l.points.push_back({df, ncp, df + ncp + z * sd, 0});
      }
    Region& f = add(6, "6.farbelow", "30 <= NCP <= 1e3, DF 1 to 5, X 1e-70 to 1e-3");
    for (double df : {1.0, 2.0, 5.0})
      for (double ncp : {30.0, 300.0, 1000.0})
        for (double x : {1e-70, 1e-31, 1e-10, 1e-3})
          f.points.push_back({df, ncp, x, 0});
    Region& s = add(6, "6.noncentral", "0 < NCP <= 1e5, DF 1 to 100");
    for (double df : {1.0, 10.0, 100.0})
      for (double ncp : {0.5, 10.0, 1e3, 1e4, 1e5})
        for (double x : Around(df + ncp, std::sqrt(2 * (df + 2 * ncp)), 1e-6, 1e300, false))
          s.points.push_back({df, ncp, x, 0});
  }
  {
    Region& r = add(7, "7.central", "NCP = 0, DF 1 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double df : {1.0, 2.0, 10.0, 1e3, 1e6, 1e10, 1e15})
      for (double p : AllP())
        r.points.push_back({df, 0, p, 0});
    Region& l = add(7, "7.largedf", "0 < NCP <= 1e5, DF 1e8 to 1e12, P 1e-300 to 1 - 2^-53");
    for (double df : {1e8, 1e10, 1e12})
      for (double ncp : {1.0, 1e3, 1e5})
        for (double p : {1e-300, 1e-15, 0.01, 0.5, 0.975, 1 - 1e-10, kBelowOne})
          l.points.push_back({df, ncp, p, 0});
    Region& f = add(7, "7.farbelow", "30 <= NCP <= 1e3, DF 1 to 5, P 1e-300 to 1e-50");
    for (double df : {1.0, 2.0, 5.0})
      for (double ncp : {30.0, 300.0, 1000.0})
        for (double p : {1e-300, 1e-100, 1e-50})
          f.points.push_back({df, ncp, p, 0});
    Region& s = add(7, "7.noncentral", "0 < NCP <= 1e5, DF 1 to 100");
    for (double df : {1.0, 10.0, 100.0})
      for (double ncp : {0.5, 10.0, 1e3, 1e4, 1e5})
        for (double p : {1e-15, 1e-3, 0.5, 0.999, 1 - 1e-12})
          s.points.push_back({df, ncp, p, 0});
  }
  {
    const std::vector<double> dfs = {1, 5, 100, 1e5, 1e9};
    Region& r = add(9, "9.central", "NCP = 0, DF1 and DF2 1 to 1e9");
    // F runs over a fixed list, not scaled to the DF. With both DF at 1e9 the spread about 1 is
    // 6.3e-5, so at the F other than 1 one of the two tails lies below 1e-300.
    for (double d1 : dfs)
      for (double d2 : dfs)
        for (double f : {1e-6, 0.5, 1.0, 3.0, 100.0, 1e6})
          r.points.push_back({d1, d2, 0, f});
    Region& s = add(9, "9.noncentral", "0 < NCP <= 1e4, DF1 and DF2 1 to 100");
    for (double d1 : {1.0, 5.0, 100.0})
      for (double d2 : {1.0, 5.0, 100.0})
        for (double ncp : {1.0, 100.0, 1e4})
          for (double f : {0.1, 1.0, 10.0, 1000.0})
            s.points.push_back({d1, d2, ncp, f});
    Region& h = add(9, "9.huge", "NCP = 0, DF1 and DF2 1e10 to 1e15 (the large-shape expansion)");
    for (double d1 : kHugeDf)
      for (double d2 : kHugeDf)
        for (double f : Around(1, std::sqrt(2 / d1 + 2 / d2), 0, 2, false))
          h.points.push_back({d1, d2, 0, f});
    Region& n = add(9, "9.hugencp", "0 < NCP <= 1e5, DF1 and DF2 1e10 to 1e15");
    for (double d1 : {1e10, 1e15})
      for (double d2 : {1e10, 1e15})
        for (double ncp : {1.0, 1e3, 1e5}) {
          // The numerator is a noncentral chi-square over DF1, with mean 1 + NCP / DF1 and
          // variance 2 / DF1 + 4 NCP / DF1^2, and the denominator adds 2 / DF2. At both DF 1e10
          // and NCP 1e5 the centre is 1.00001 and the NCP term, 4e-15, is small beside 4e-10.
          const double sd = std::sqrt(2 / d1 + 2 / d2 + 4 * ncp / (d1 * d1));
          for (double z : {-30.0, -3.0, 0.0, 1.0, 20.0})
            n.points.push_back({d1, d2, ncp, 1 + ncp / d1 + z * sd});
        }
    Region& l = add(9, "9.largencp", "1e3 <= NCP <= 1e5, DF1 and DF2 60 to 2e9");
    for (double d1 : kLargeNcpDf)
      for (double d2 : kLargeNcpDf)
        for (double ncp : {1e3, 1e5}) {
          // The noncentral beta's mean and spread at a = DF1 / 2 + NCP / 2,
          // b = DF2 / 2, carried to F = b x / (a' (1 - x)), a' = DF1 / 2.
          const double a = d1 / 2 + ncp / 2;
          const double b = d2 / 2;
          const double mean = a / (a + b);
          const double slope = b / ((a + b) * (a + b));
          const double sd = std::sqrt(mean * (1 - mean) / (a + b) + slope * slope * ncp / 2);
          for (double z : {-30.0, -3.0, 0.0, 1.0, 20.0}) {
            const double x = mean + z * sd;
            // The F divides by DF1 alone, without the NCP, so its centre moves up: for DF1 60, DF2
            // 2e9 and NCP 1e5 the point z = 0 is F = 1667.7, which is (DF1 + NCP) / DF1.
            if (x > 0 && x < 1) l.points.push_back({d1, d2, ncp, d2 * x / (d1 * (1 - x))});
          }
        }
    Region& q = add(10, "10.central", "NCP = 0, DF1 and DF2 1 to 1e9, P 1e-300 to 1 - 2^-53");
    for (double d1 : dfs)
      for (double d2 : dfs)
        for (double p : {1e-300, 1e-15, 0.05, 0.5, 0.95, 1 - 1e-10, kBelowOne})
          q.points.push_back({d1, d2, 0, p});
    Region& g = add(10, "10.huge", "NCP = 0, DF1 and DF2 1e10 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double d1 : kHugeDf)
      for (double d2 : kHugeDf)
        for (double p : {1e-300, 1e-15, 0.05, 0.5, 0.95, 1 - 1e-10, kBelowOne})
          g.points.push_back({d1, d2, 0, p});
    Region& m =
        add(10, "10.hugencp", "0 < NCP <= 1e3, DF1 and DF2 1e10 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double d1 : {1e10, 1e15})
      for (double d2 : {1e10, 1e15})
        for (double ncp : {1.0, 1e3})
          for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
            m.points.push_back({d1, d2, ncp, p});
    Region& e =
        add(10, "10.hugelargencp", "NCP 1e5, DF1 and DF2 1e10 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double d1 : {1e10, 1e15})
      for (double d2 : {1e10, 1e15})
        for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
          e.points.push_back({d1, d2, 1e5, p});
    Region& k =
        add(10, "10.largencp", "1e3 <= NCP <= 1e5, DF1 and DF2 60 to 2e9, P 1e-300 to 1 - 2^-53");
    for (double d1 : kLargeNcpDf)
      for (double d2 : kLargeNcpDf)
        for (double ncp : {1e3, 1e5})
          for (double p : {1e-300, 1e-15, 0.5, 0.975, kBelowOne})
            k.points.push_back({d1, d2, ncp, p});
    Region& t = add(10, "10.noncentral", "0 < NCP <= 1e4, DF1 and DF2 1 to 100");
    for (double d1 : {1.0, 5.0, 100.0})
      for (double d2 : {1.0, 5.0, 100.0})
        for (double ncp : {1.0, 100.0, 1e4})
          for (double p : {1e-10, 0.05, 0.5, 0.95, 1 - 1e-10})
            t.points.push_back({d1, d2, ncp, p});
    Region& u = add(9, "9.midncp", "2 <= NCP <= 1e3, DF1 and DF2 2e3 to 2e9");
    for (double a : kMidNcpShapes)
      for (double b : kMidNcpShapes)
        for (double ncp : kMidNcps)
          for (double f : NoncentralFPoints(2 * a, 2 * b, ncp))
            u.points.push_back({2 * a, 2 * b, ncp, f});
    Region& v = add(9, "9.mixeddf", "0 <= NCP <= 1e5, one DF 6 to 3.8e9, the other 2e10 to 1e15");
    for (const auto& [d1, d2] : Mixed(kMixedSmallDf, kMixedLargeDf))
      for (double ncp : kMixedNcps)
        for (double f : NoncentralFPoints(d1, d2, ncp))
          v.points.push_back({d1, d2, ncp, f});
    Region& fb =
        add(9, "9.farbelow", "30 <= NCP <= 1e3, DF1 1 to 60, DF2 6 to 2e10, F 1e-70 to 1e-10");
    for (double a : kFarBelowShapes)
      for (double b : kFarBelowSecond)
        for (double ncp : kFarBelowNcps)
          for (double f : {1e-70, 1e-31, 1e-10})
            fb.points.push_back({2 * a, 2 * b, ncp, f});
    Region& fq =
        add(10, "10.farbelow", "30 <= NCP <= 1e3, DF1 1 to 60, DF2 6 to 2e10, P 1e-300 to 1e-50");
    for (double a : kFarBelowShapes)
      for (double b : kFarBelowSecond)
        for (double ncp : kFarBelowNcps)
          for (double p : kFarBelowP)
            fq.points.push_back({2 * a, 2 * b, ncp, p});
    Region& w =
        add(10, "10.midncp", "2 <= NCP <= 1e3, DF1 and DF2 2e3 to 2e9, P 1e-300 to 1 - 2^-53");
    for (double a : kMidNcpShapes)
      for (double b : kMidNcpShapes)
        for (double ncp : kMidNcps)
          for (double p : kNoncentralQuantileP)
            w.points.push_back({2 * a, 2 * b, ncp, p});
    Region& y =
        add(10, "10.mixeddf",
            "0 <= NCP <= 1e5, one DF 6 to 3.8e9, the other 2e10 to 1e15, P 1e-300 to 1 - 2^-53");
    for (const auto& [d1, d2] : Mixed(kMixedSmallDf, kMixedLargeDf))
      for (double ncp : kMixedNcps)
        for (double p : kNoncentralQuantileP)
          y.points.push_back({d1, d2, ncp, p});
  }
  {
    const std::vector<double> gshapes = {1e-3, 0.5, 1, 10, 1e4, 1e8, 1e12, 1e15};
    Region& r = add(11, "11.all", "A 1e-3 to 1e15, B 1e-3 to 1e3");
    for (double a : gshapes)
      for (double b : {1.0, 1e-3, 1e3}) {
        // The gamma is sampled at scale 1, with mean A and spread sqrt(A), and then multiplied by
        // B, so the same v stands for the same probability at the three B. The value 0, where the
        // clamp puts the low points, is skipped.
        for (double v : Around(a, std::sqrt(a), 0, 1e300, false))
          if (v > 0) r.points.push_back({a, b, v * b, 0});
        r.points.push_back({a, b, 1e-10 * b, 0});
      }
    Region& s = add(12, "12.all", "A 1e-3 to 1e15, B 1 and 1e3, P 1e-300 to 1 - 2^-53");
    for (double a : gshapes)
      for (double b : {1.0, 1e3})
        for (double p : AllP())
          s.points.push_back({a, b, p, 0});
  }
  {
    Region& r = add(13, "13.all", "z -37.5 to 37.5, Sigma negative and small");
    Region& s = add(14, "14.all", "P 1e-300 to 1 - 2^-53, Sigma negative and small");
    for (const auto& [mean, sigma] :
         {std::pair{0.0, 1.0}, std::pair{3.0, -2.0}, std::pair{1e6, 1e-3}}) {
      for (double z : {-37.5, -37.0, -20.0, -9.0, -5.0, -1.0, -1e-6, 0.0, 1e-7, 0.3, 1.96, 5.0, 9.0,
                       20.0, 37.0, 37.5})
        r.points.push_back({mean, sigma, mean + z * sigma, 0});
      for (double p : AllP())
        s.points.push_back({mean, sigma, p, 0});
      s.points.push_back({mean, sigma, 0.5 + 1e-9, 0});
    }
  }
  {
    const std::vector<double> dfs = {1, 2, 10, 300, 1e4, 1e8, 1e15};
    Region& r = add(15, "15.central", "NCP = 0, DF 1 to 1e15, T -1e10 to 1e10");
    for (double df : dfs)
      for (double t : {-1e10, -50.0, -5.0, -1.0, 0.0, 0.5, 2.0, 5.0, 50.0, 1e10})
        r.points.push_back({df, 0, t, 0});
    Region& s = add(15, "15.noncentral", "0 < NCP <= 1e3, DF 1 to 1e4");
    // T is set in multiples of NCP because the distribution sits near it. T = -3 and 0 probe the
    // lower tail: at NCP 1000 the chance of T below 0 is that of a standard normal below -1000,
    // far under 1e-300.
    for (double df : {1.0, 10.0, 100.0, 1e4})
      for (double ncp : {0.5, 5.0, 50.0, 1000.0})
        for (double t : {-3.0, 0.0, ncp / 2, ncp, 2 * ncp, 5 * ncp})
          s.points.push_back({df, ncp, t, 0});
    Region& q = add(16, "16.central", "NCP = 0, DF 1 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double df : dfs)
      for (double p : AllP())
        q.points.push_back({df, 0, p, 0});
    Region& u = add(16, "16.noncentral", "0 < NCP <= 1e3, DF 1 to 1e4");
    for (double df : {1.0, 10.0, 100.0, 1e4})
      for (double ncp : {0.5, 5.0, 50.0, 1000.0})
        for (double p : {1e-10, 0.05, 0.5, 0.95, 1 - 1e-10})
          u.points.push_back({df, ncp, p, 0});
    Region& b = add(15, "15.largencp", "1e3 < NCP <= 1e5, DF 1 to 1e15");
    for (double df : {1.0, 10.0, 1e3, 1e6, 1e15})
      for (double ncp : {65113.0, 1e5})
        for (double f : {0.5, 0.99, 1.0, 1.01, 2.0})
          b.points.push_back({df, ncp, f * ncp, 0});
    Region& c = add(16, "16.largencp", "1e3 < NCP <= 1e5, DF 1 to 1e15");
    for (double df : {1.0, 10.0, 1e6, 1e15})
      for (double ncp : {65113.0, 1e5})
        for (double p : {1e-300, 0.3, 0.975, 1 - 1e-10})
          c.points.push_back({df, ncp, p, 0});
    Region& d = add(15, "15.hugedf", "0 < NCP <= 1e3, DF 1e8 to 1e15");
    // At such DF the noncentral t is close to a normal with mean NCP and spread 1 (1.0025 at DF
    // 1e8 and NCP 1000), so adding z places the points directly.
    for (double df : {1e8, 1e15})
      for (double ncp : {0.5, 50.0, 1000.0})
        for (double z : {-8.0, -1.0, 0.0, 1.0, 8.0})
          d.points.push_back({df, ncp, ncp + z, 0});
    Region& e = add(16, "16.hugedf", "0 < NCP <= 1e3, DF 1e8 to 1e15");
    for (double df : {1e8, 1e15})
      for (double ncp : {0.5, 50.0, 1000.0})
        for (double p : {1e-15, 0.3, 0.975})
          e.points.push_back({df, ncp, p, 0});
    Region& n = add(16, "16.nearends",
                    "0 < NCP < 300, DF 1 to 1e7, P 1e-5 to 1e-3 and 1 - 1e-3 to 1 - 1e-5");
    for (double df : {1.0, 3.0, 10.0, 100.0, 1e4, 1e7})
      for (double ncp : {0.5, 5.0, 50.0, 150.0, 299.0})
        for (double p : {1e-5, 1e-4, 9.99e-4, 1.001e-3, 1 - 9.99e-4, 1 - 1e-4, 1 - 1e-5})
          n.points.push_back({df, ncp, p, 0});
    Region& g = add(16, "16.fartail",
                    "0 < NCP <= 300, DF 1 to 1e3, P 1e-300 to 1e-16 and 1 - 1e-15 to 1 - 2^-53");
    for (double df : {1.0, 1.5, 2.0, 3.0, 30.0, 1e3})
      for (double ncp : {0.5, 1.0, 5.0, 30.0, 300.0})
        for (double p : {1e-300, 1e-200, 1e-100, 1e-20, 1 - 1e-15, kBelowOne})
          g.points.push_back({df, ncp, p, 0});
  }
  {
    Region& r = add(17, "17.all", "N 20 to 1e9, X across the support");
    for (const auto& [n, sample, marked] :
         {std::tuple{20.0, 10.0, 8.0}, std::tuple{1000.0, 100.0, 500.0}, std::tuple{1e5, 5e3, 2e4},
          std::tuple{1e7, 1e6, 5e6}, std::tuple{1e9, 1e3, 1e6}, std::tuple{1e9, 1e5, 5e8}}) {
      // X counts marked items in the sample: at least sample + marked - N of them, when the two
      // together exceed N, and at most the smaller of the two.
      const double lo = std::max(0.0, sample + marked - n);
      const double hi = std::min(sample, marked);
      const double mean = sample * marked / n;
      // The exact variance divides by N - 1 in the last factor, which matters little for placing
      // points. For N 20, sample 10 and marked 8 the mean is 4 and the spread 1.10, and the nine z
      // leave X = 0, 2, 4, 5 and 8.
      const double sd = std::sqrt(mean * (1 - marked / n) * (n - sample) / n);
      for (double x : Around(mean, sd, lo, hi, true))
        r.points.push_back({x, n, sample, marked});
    }
    Region& s = add(18, "18.all", "R 1 to 1e9, p 0.01 to 0.999, X 0 to R");
    for (double rr : {1.0, 10.0, 1e3, 1e6, 1e9})
      for (double p : {0.01, 0.3, 0.5, 0.9, 0.999}) {
        const double mean = rr * (1 - p) / p;
        // X is held at R, so where the mean lies above R the points fold onto the ends: at R 10
        // and p 0.3 the mean is 23.3 and the spread 8.8, and just 0 and 10 remain.
        for (double x : Around(mean, std::sqrt(mean / p), 0, rr, true))
          s.points.push_back({rr, p, x, 0});
      }
    Region& h = add(18, "18.huge", "R 1e10 to 1e15, p 0.5 to 0.9, X across the support");
    for (double rr : {1e10, 1e13, 1e15})
      for (double p : {0.5, 0.6, 0.9}) {
        const double mean = rr * (1 - p) / p;
        for (double x : Around(mean, std::sqrt(mean / p), 0, rr, true))
          h.points.push_back({rr, p, x, 0});
      }
    Region& t = add(19, "19.all", "mean 1e-3 to 1e15, X across the support");
    // A Poisson's variance is its mean. At mean 1e-3 the spread is 0.032, and the rounding down
    // leaves only X = 0 and, from 40 spreads up, X = 1.
    for (double mean : {1e-3, 0.5, 10.0, 1e3, 1e6, 1e9, 1e12, 1e15})
      for (double x : Around(mean, std::sqrt(mean), 0, 1e300, true))
        t.points.push_back({mean, x, 0, 0});
  }
  {
    Region& r =
        add(20, "20.all", "Lambda 1e-3 to 1e3, Gamma 1e-3 to 1e15, (Lambda T)^Gamma 1e-300 to 690");
    Region& s = add(21, "21.all", "Lambda 1e-3 to 1e3, Gamma 1e-3 to 1e15, P 1e-300 to 1 - 2^-53");
    for (double lambda : {1e-3, 1.0, 1e3})
      for (double g : {1e-3, 0.5, 1.0, 3.0, 1e3, 1e15}) {
        // u is (Lambda T)^Gamma, the exponent of the upper tail e^-u. At 690 that tail is about
        // 2e-300, just inside the 1e-300 bound.
        for (double u : {1e-300, 1e-20, 1e-5, 0.5, 1.0, 5.0, 40.0, 690.0}) {
          // T follows from u by undoing the power and the rate: Lambda 1e3, Gamma 0.5 and u 40
          // give 40^2 / 1000 = 1.6. With Gamma 1e-3 the power is the 1000th, so u = 5 overflows
          // and u = 1e-5 becomes 0; both are skipped.
          const double t = std::pow(u, 1 / g) / lambda;
          if (std::isfinite(t) && t > 0) r.points.push_back({lambda, g, t, 0});
        }
        for (double p : AllP())
          s.points.push_back({lambda, g, p, 0});
      }
  }
  {
    Region& r = add(22, "22.moderate", "DF 1 to 1e6, K 2 to 200, both parts above 1e-10");
    // Both parts must stay above 1e-10 here, so the larger R are used only where the tail is
    // heavy: 20 up to DF 10 and 100 up to DF 2. At larger DF the upper part at such R would be too
    // small.
    for (double df : {1.0, 2.0, 10.0, 1000.0, 1e6}) {
      for (double k : {2.0, 3.0, 10.0})
        for (double q : {0.5, 2.0, 5.0})
          r.points.push_back({df, k, q, 0});
      for (double q : {5.0, 8.0})
        r.points.push_back({df, 200, q, 0});
      if (df <= 10) {
        for (double k : {2.0, 10.0, 200.0})
          r.points.push_back({df, k, 20, 0});
      }
      if (df <= 2) {
        for (double k : {2.0, 10.0, 200.0})
          r.points.push_back({df, k, 100, 0});
      }
    }
    // Far tails: R near 0 (the lower part down to the smallest doubles) and
    // R in the hundreds and thousands (the upper part).
    Region& t = add(22, "22.tails", "DF 1 to 1e15, K 2 to 200, a part below 1e-10");
    for (double df : {1.0, 2.0, 10.0, 1000.0, 1e6, 1e15})
      for (double k : {2.0, 10.0, 200.0})
        for (double q : {1e-3, 0.05, 30.0, 300.0, 1e4})
          t.points.push_back({df, k, q, 0});
    // The lower part far out, P 1e-300 to 1e-10, at the moderate DF where
    // the scale's spread and the range law's power both shape it.  R is
    // placed by the row's own quantile and judged by the reference alone;
    // below an R of 1e-30 the reference's difference of normal
    // probabilities keeps too few of its 50 digits, so those are left out.
    Region& l = add(22, "22.lowtail", "DF 1 to 1000, K 2 to 200, P 1e-300 to 1e-10");
    for (double df : {1.0, 3.0, 22.0, 137.0, 1000.0})
      for (double k : {2.0, 3.0, 10.0, 55.0, 200.0})
        for (double p : {1e-300, 1e-100, 1e-24, 1e-10}) {
          // The routine takes P, K and DF, while the point stores DF, K and R. A NaN or infinite
          // quantile is dropped by the check that follows.
          const double q = AccurateInvStudentizedRange(p, k, df);
          if (std::isfinite(q) && q >= 1e-30) l.points.push_back({df, k, q, 0});
        }
    Region& s = add(23, "23.all", "DF 1 to 1000, K 2 to 200, P 1e-12 to 1 - 1e-12");
    for (double df : {1.0, 2.0, 10.0, 1000.0})
      for (double k : {2.0, 10.0, 200.0})
        for (double p : {1e-12, 0.05, 0.5, 0.95, 1 - 1e-12})
          s.points.push_back({df, k, p, 0});
    // The quantile in the same far lower part (each reference root takes
    // some ten 50-digit integrals: a small grid).
    Region& u = add(23, "23.lowtail", "DF 1 to 1000, K 55 and 200, P 1e-300 to 1e-10");
    for (double df : {1.0, 22.0, 1000.0})
      for (double k : {55.0, 200.0})
        for (double p : {1e-300, 1e-100, 1e-24, 1e-10})
          u.points.push_back({df, k, p, 0});
  }
  return regions;
}

// Running totals for one region. A point shown outside the rule is counted in both shown and
// faults, one not shown in beyond or faults, so the columns need not add up to points. ratio and
// largest come from the same point, so another point may have a larger absolute error.
struct Stats {
  std::string id;
  int row = 0;
  std::string description;
  long points = 0;
  long shown = 0;
  long beyond = 0;  // not shown, true value beyond the bounds
  long faults = 0;  // not shown within the bounds, or shown outside the requirement
  long noReference = 0;
  double largest = 0;  // largest absolute error of a shown value
  double ratio = 0;    // largest error over its allowance
  std::string worstInputs;
  std::string faultInputs;
};

// Writes the first InputCount values and leaves out the rest, so a row's used inputs must come
// first in the point.
std::string InputsText(int row, const EntryInputs& x) {
  const int used = RecordAt(row)->InputCount();
  std::string text;
  for (int i = 0; i < used; ++i) {
    if (!text.empty()) text += ' ';
    text += ShortestText(x[static_cast<std::size_t>(i)]);
  }
  return text;
}

double Allowance(const std::string& text, double truth) {
  const std::size_t e = text.find('e');
  // No 'e' in the text means the ten-decimal form. For "0.9750021048" the allowance is 0.5e-10 +
  // 1e-12 = 5.1e-11; for a true value of 1000 the second part grows to 1e-9.
  if (e == std::string::npos) return 0.5e-10 + 1e-12 * std::max(1.0, std::fabs(truth));
  const int exponent = std::atoi(text.c_str() + e + 1);
  // For 1.234567891e-20 the exponent is -20, one unit of the tenth digit is 1e-29, and the
  // allowance is 5e-30 + 1.2e-31 = 5.12e-30.
  return 0.5 * std::pow(10.0, exponent - 9) + 1e-11 * std::fabs(truth);
}

// Judges one point and adds it to s. The entry and the reference run without the lock, so threads
// can work on them side by side; the lock covers s and the lines to cerr. A point the entry
// rejects is not counted anywhere, so Points can be smaller than the grid.
void MeasurePoint(const Region& region, const EntryInputs& typed, Stats& s, std::mutex& lock) {
  InputVector x;
  for (int i = 0; i < 4; ++i)
    x(i + 1) = ReadNumber(ShortestText(typed[static_cast<std::size_t>(i)])).value;
  const EntryOutcome outcome = EntryOf(region.row)(x);
  if (outcome.kind() == EntryOutcome::Kind::Rejected) return;
  // Taken from x and not from typed, so that the reference is fed the values that went through the
  // text.
  const EntryInputs read = x.values();
  std::array<Real, 3> truth;
  try {
    // A throw means there is no truth to judge by: the point is counted in points and noReference
    // and is neither a fault nor shown, whatever the entry answered.
    truth = AccurateReference(region.row, read);
  } catch (const std::exception& e) {
    const std::lock_guard<std::mutex> guard(lock);
    std::cerr << "no reference\t" << region.id << '\t' << InputsText(region.row, read) << '\t'
              << e.what() << '\n';
    ++s.points;
    ++s.noReference;
    return;
  }
  // A tail so far out that even the reference's range gives 0 counts as
  // beyond the bounds too (only where the row reported the point as not
  // computed).
  bool tiny = false;
  // One true value out of bounds marks the whole point, since an entry fails as a whole. 1e-300 is
  // built from text, so the comparison uses the decimal bound and not its nearest double. The mark
  // matters only for a failed point; a value that is shown is judged by its error even below
  // 1e-300.
  for (std::size_t j = 0; j < 3; ++j) {
    const Real& t = truth[j];
    if (t != 0 && abs(t) < Real("1e-300")) tiny = true;
    if (abs(t) > Real(std::numeric_limits<double>::max())) tiny = true;
    // A probability that is exactly 0 lies below every bound as well.
    if (t == 0 && RecordAt(region.row)->results[j].shown == Shown::Probability) tiny = true;
  }
  // Above a non-whole N the smallest count that reaches Prob lies above N:
  // no count of failures answers, and the row says so.
  if (RecordAt(region.row)->row == Row::InverseBinomial && truth[1] < 0) tiny = true;
  const std::string inputs = InputsText(region.row, read);
  const std::lock_guard<std::mutex> guard(lock);
  ++s.points;
  if (outcome.kind() == EntryOutcome::Kind::Failed) {
    if (tiny) {
      ++s.beyond;
    } else {
      ++s.faults;
      std::cerr << "fault\t" << region.id << '\t' << inputs << "\tnot shown\n";
      if (s.faultInputs.empty()) s.faultInputs = inputs + " (not shown)";
    }
    return;
  }
  ++s.shown;
  double worstRatio = 0;
  double worstError = 0;
  std::string shownTexts;
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& slot = outcome.results()[j];
    if (!slot.used) continue;
    const bool count = slot.format == ResultFormat::Count;
    const std::string text =
        FormatAccurateValue(slot.value, count ? CountFormat : ProbabilityFormat);
    const double truthValue = truth[j].convert_to<double>();
    double error;
    double allowance;
    if (count) {
      // A count is right when its text matches the true count's text. Otherwise the error is the
      // distance, say 1 for a count off by one, and no part of it is allowed.
      error =
          text == FormatValue(truthValue, CountFormat) ? 0.0 : std::fabs(slot.value - truthValue);
      allowance = 0;
    } else {
      // The shown text is parsed as a 50-digit number, so the rounding to the digits shown is part
      // of the error; slot.value itself is not what is judged.
      error = Real(abs(Real(text) - truth[j])).convert_to<double>();
      allowance = Allowance(text, truthValue);
    }
    shownTexts += '\t' + text + " for " + truth[j].str(15, std::ios::scientific);
    worstError = std::max(worstError, error);
    // With an allowance of 0 the ratio would divide by 0: a right count gives 0 instead and a
    // wrong one 1e300, which is above 1 and outranks ordinary ratios.
    worstRatio = std::max(worstRatio, allowance > 0 ? error / allowance : (error > 0 ? 1e300 : 0));
  }
  if (worstRatio > 1) {
    std::cerr << "fault\t" << region.id << '\t' << inputs << "\tratio " << worstRatio << shownTexts
              << '\n';
    ++s.faults;
    // With several threads the first fault is the first to take the lock, not the first in the
    // grid, so this text may differ from run to run.
    if (s.faultInputs.empty()) s.faultInputs = inputs;
  }
  // The test for empty inputs lets the first shown point in even at ratio 0, so a region without
  // error still names a point. Later ties keep the earlier one.
  if (worstRatio > s.ratio || s.worstInputs.empty()) {
    s.ratio = worstRatio;
    s.largest = worstError;
    s.worstInputs = inputs;
  }
}

Stats MeasureRegion(const Region& region, unsigned threads) {
  Stats s;
  s.id = region.id;
  s.row = region.row;
  s.description = region.description;
  std::mutex lock;
  // The workers write to s and lock by reference, so ForEachIndex has to be done with the last
  // index when it returns: s is read right after it.
  ForEachIndex(region.points.size(), threads,
               [&](std::size_t i, unsigned) { MeasurePoint(region, region.points[i], s, lock); });
  return s;
}

std::string Sci(double v) {
  if (v == 0) return "0";
  std::ostringstream out;
  out.precision(1);
  out << std::scientific << v;
  return out.str();
}

std::string TsvPath(const std::string& sourceDir) {
  return sourceDir + "/tools/accuracy/measured_accurate.tsv";
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  // getline gives no field after a last tab, so a line ending in an empty field comes back one
  // field short; empty fields in the middle are kept.
  for (std::string f; std::getline(in, f, '\t');)
    fields.push_back(f);
  return fields;
}

std::map<std::string, Stats> ReadStats(const std::string& sourceDir) {
  std::map<std::string, Stats> stats;
  std::ifstream in(TsvPath(sourceDir));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    // A line with fewer than the 12 columns is skipped without a word, and the next write then
    // leaves its region out.
    if (f.size() < 12) continue;
    Stats s;
    s.id = f[0];
    s.row = std::atoi(f[1].c_str());
    s.description = f[2];
    s.points = std::atol(f[3].c_str());
    s.shown = std::atol(f[4].c_str());
    s.beyond = std::atol(f[5].c_str());
    s.faults = std::atol(f[6].c_str());
    s.noReference = std::atol(f[7].c_str());
    s.largest = std::atof(f[8].c_str());
    s.ratio = std::atof(f[9].c_str());
    s.worstInputs = f[10];
    s.faultInputs = f[11] == "-" ? "" : f[11];
    stats[s.id] = s;
  }
  return stats;
}

// Opening the stream empties the file, so stats must hold the regions to keep as well as the new
// ones.
void WriteStats(const std::string& sourceDir, const std::map<std::string, Stats>& stats) {
  std::ofstream out(TsvPath(sourceDir));
  out << "# region\trow\tdescription\tpoints\tshown\tbeyond\tfaults\tno reference\tlargest "
         "error\terror / allowance\tat inputs\tfirst fault at\n";
  // An empty last column is written as "-": left blank, it would vanish in Split, the line would
  // have 11 fields and ReadStats would drop the region. ReadStats turns "-" back into an empty
  // text.
  for (const auto& [id, s] : stats) {
    out << s.id << '\t' << s.row << '\t' << s.description << '\t' << s.points << '\t' << s.shown
        << '\t' << s.beyond << '\t' << s.faults << '\t' << s.noReference << '\t' << Sci(s.largest)
        << '\t' << Sci(s.ratio) << '\t' << s.worstInputs << '\t'
        << (s.faultInputs.empty() ? "-" : s.faultInputs) << '\n';
  }
}

const std::string kSectionTitle = "## Accurate mode";

}  // namespace

// Builds the section from the stored file and not from results in memory, so it covers regions
// measured in earlier runs too. With no file or no usable line it returns empty text.
std::string AccurateSection(const std::string& sourceDir) {
  const std::map<std::string, Stats> stats = ReadStats(sourceDir);
  if (stats.empty()) return {};
  Catalogue catalogue;
  FillCatalogue(catalogue);
  std::ostringstream out;
  out << kSectionTitle
      << "\n\n"
         "The accurate mode (Full accuracy) promises every shown digit: a ten-decimal text "
         "within 0.5e-10 + 1e-12 max(1, |true value|), an exponent-form text within half a unit "
         "of its tenth significant digit + 1e-11 |true value|, a count exact, inside these "
         "bounds of the inputs: counts up to 2^53, noncentrality up to 1e5, DF and shapes up to "
         "1e15, true values of magnitude 1e-300 or more. Beyond them, the row says that it "
         "could not compute the value to the accuracy shown.\n\n"
         "`probcalc-accuracy --accurate` runs each row's accurate entry on the grids below, "
         "writes each result as the mode shows it and compares it with the 50-digit reference "
         "(each upper tail a tail of its own); `--accurate --write` updates "
         "`tools/accuracy/measured_accurate.tsv` and this section. *Error / allowance* is the "
         "largest ratio of a shown value's error to what the rule allows (at most 1 meets it), "
         "*Error there* that value's absolute error, at the inputs listed (in the order of the "
         "input boxes); "
         "*Beyond* counts points reported as not computed where a true value lies beyond the "
         "bounds; *Faults* counts points not shown within the "
         "bounds or "
         "shown outside the rule.\n\n"
         "| Row | Region | Points | Shown | Beyond | Faults | Error / allowance | Error there | "
         "At inputs |\n|---|---|---|---|---|---|---|---|---|\n";
  std::vector<Stats> ordered;
  for (const auto& [id, s] : stats)
    ordered.push_back(s);
  // The map is ordered by id as text, which puts "10.central" before "2.central". Sorting by the
  // row number mends that, and being stable it keeps the regions of a row in order of id.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Stats& a, const Stats& b) { return a.row < b.row; });
  for (const Stats& s : ordered) {
    out << "| " << s.row << " " << catalogue[s.row].Name << " | " << s.description << " | "
        << s.points << " | " << s.shown << " | " << s.beyond << " | " << s.faults
        << (s.faultInputs.empty() ? "" : " (first at " + s.faultInputs + ")") << " | "
        << Sci(s.ratio) << " | " << Sci(s.largest) << " | " << s.worstInputs << " |\n";
  }
  std::string missing;
  for (const Stats& s : ordered) {
    if (s.noReference == 0) continue;
    missing += (missing.empty() ? "" : ", ") + s.id + ": " + std::to_string(s.noReference);
  }
  if (!missing.empty()) {
    out << "\nGrid points where the 50-digit reference itself could not be formed (counted in "
           "Points, judged in no other column), by region: "
        << missing << ".\n";
  }
  return out.str();
}

// Measures the chosen regions and returns 1 if one has a fault, else 0; points without a reference
// do not change the status. An empty rows set selects nothing, while an empty regions set means no
// limit on regions.
int MeasureAccurate(const std::set<int>& rows, unsigned threads, bool write,
                    const std::string& sourceDir, const std::set<std::string>& regions) {
  std::map<std::string, Stats> stats;
  int status = 0;
  for (const Region& region : Grids()) {
    if (rows.count(region.row) == 0) continue;
    if (!regions.empty() && regions.count(region.id) == 0) continue;
    const Stats s = MeasureRegion(region, threads);
    stats[s.id] = s;
    if (s.faults > 0) status = 1;
    std::cout << s.id << "\t" << s.points << " points\t" << s.shown << " shown\t" << s.beyond
              << " beyond\t" << s.faults << " faults"
              << (s.faultInputs.empty() ? "" : " (" + s.faultInputs + ")") << "\t" << s.noReference
              << " no reference\tlargest " << Sci(s.largest) << "\tratio " << Sci(s.ratio)
              << "\tat " << s.worstInputs << std::endl;
  }
  if (write) {
    // Over the file as it is now, so that runs of other rows beside this
    // one keep theirs.
    std::map<std::string, Stats> merged = ReadStats(sourceDir);
    for (const auto& [id, s] : stats)
      merged[id] = s;
    // The file must be written before the section is built, because AccurateSection reads it back
    // from disk.
    WriteStats(sourceDir, merged);
    // The section replaces the one docs/accuracy.md had, or comes last.
    const std::string path = sourceDir + "/docs/accuracy.md";
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    // The title is matched as a whole line. Everything from there to the end is cut, so the
    // section has to be the last in the document: text placed after it is lost at the next write.
    const std::size_t at = text.find("\n" + kSectionTitle + "\n");
    if (at != std::string::npos) text.erase(at);
    // Trailing newlines are stripped first so that repeated runs leave one blank line before the
    // title instead of adding more.
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    text += "\n\n" + AccurateSection(sourceDir);
    std::ofstream(path) << text;
    std::cerr << "wrote tools/accuracy/measured_accurate.tsv and docs/accuracy.md\n";
  }
  return status;
}

}  // namespace probcalc::accuracy
