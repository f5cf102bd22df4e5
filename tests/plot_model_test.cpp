// The plot model against the rows' own numbers: each row is calculated as
// the window calculates it, and its picture must hold nearly all of the
// mass in its range, end its shaded region at the X or the quantile shown,
// and shade an area equal to the probability shown.  The areas are
// integrated from the model's density by Boost's quadrature.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/plot_model.h"

namespace probcalc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Where a row's shaded bound and its shaded probability are read: an input
// x(k) of the accepted calculation or a result slot j.
struct Source {
  bool result;
  int slot;
};
constexpr Source In(int k) {
  return {false, k - 1};
}
constexpr Source Out(int j) {
  return {true, j};
}

struct RowShape {
  PlotKind kind;
  Source bound;
  Source probability;
  bool upper = false;  // the shaded region starts at the bound
};

// Indexed by catalogue row.
const RowShape kShapes[] = {
    {},
    {PlotKind::Density, In(4), Out(0)},   // 1 Beta
    {PlotKind::Density, Out(0), In(4)},   // 2 Inverse Beta
    {PlotKind::Bars, In(3), Out(1)},      // 3 Binomial
    {PlotKind::Bars, Out(0), In(3)},      // 4 Inverse Binomial
    {PlotKind::Contours, In(1), Out(0)},  // 5 Bivariate Normal
    {PlotKind::Density, In(3), Out(0)},   // 6 Chi-Square
    {PlotKind::Density, Out(0), In(3)},   // 7 Inverse Chi-Square
    {PlotKind::Density, In(3), Out(0)},   // 8 Correlation
    {PlotKind::Density, In(4), Out(0)},   // 9 F
    {PlotKind::Density, Out(0), In(4)},   // 10 Inverse F
    {PlotKind::Density, In(3), Out(0)},   // 11 Gamma
    {PlotKind::Density, Out(0), In(3)},   // 12 Inverse Gamma
    {PlotKind::Density, In(3), Out(1)},   // 13 Normal
    {PlotKind::Density, Out(1), In(3)},   // 14 Inverse Normal
    {PlotKind::Density, In(3), Out(0)},   // 15 T
    {PlotKind::Density, Out(0), In(3)},   // 16 Inverse T
    {PlotKind::Bars, In(1), Out(1)},      // 17 Hypergeometric
    {PlotKind::Bars, In(3), Out(1)},      // 18 Negative Binomial
    {PlotKind::Bars, In(2), Out(1)},      // 19 Poisson
    {PlotKind::Density, In(3), Out(0)},   // 20 Weibull
    {PlotKind::Density, Out(0), In(3)},   // 21 Inverse Weibull
    {PlotKind::Density, In(3), Out(0)},   // 22 Studentized Range
    {PlotKind::Density, Out(0), In(3)},   // 23 Inverse Studentized Range
    {PlotKind::Density, Out(0), In(3)},   // 24 Inverse Correlation
};

struct Case {
  int index;
  // The input texts; empty for the row's start texts.
  std::array<std::string, 4> inputs;
  // Row 22's probability comes from a coarse Simpson rule; the density
  // drawn is the exact one.
  double tolerance = 1e-3;
  bool upper = false;  // the shaded region is the upper tail (a negative sigma)
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "row " << c.index;
  for (const std::string& text : c.inputs)
    *os << " \"" << text << "\"";
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = "Row" + std::to_string(info.param.index);
  if (!info.param.inputs[0].empty()) name += "Case" + std::to_string(info.index);
  return name;
}

struct Calculated {
  std::array<double, 4> inputs;
  std::array<double, 3> values;
  std::array<std::string, 3> results;
  PlotData plot;
};

Calculated Calculate(const Case& c) {
  Calculator calculator;
  calculator.StartUp();
  calculator.Select(c.index);
  const std::array<std::string, 4> texts =
      c.inputs[0].empty() ? calculator.Catalogue()[c.index].InputText : c.inputs;
  const CalculationReport report = calculator.Calculate(texts);
  EXPECT_EQ(report.kind, CalculationReport::Kind::Accepted) << report.message;
  Calculated out;
  out.inputs = calculator.AcceptedInputs(c.index);
  out.values = calculator.AcceptedResults(c.index);
  out.results = calculator.Catalogue()[c.index].ResultText;
  out.plot = BuildPlot({c.index, out.inputs, out.values, out.results});
  return out;
}

double Read(const Calculated& c, Source source) {
  const auto slot = static_cast<std::size_t>(source.slot);
  return source.result ? c.values[slot] : c.inputs[slot];
}

// The picture of a row whose results are the numbers their texts show.
PlotData Build(int index, const std::array<double, 4>& inputs,
               const std::array<std::string, 3>& texts) {
  PlotRequest request{index, inputs, {}, texts};
  for (std::size_t j = 0; j < texts.size(); ++j) {
    if (!texts[j].empty()) request.results[j] = ReadNumber(texts[j]).value;
  }
  return BuildPlot(request);
}

double Integrate(const std::function<double(double)>& f, double a, double b) {
  boost::math::quadrature::tanh_sinh<double> integrator;
  return integrator.integrate(f, a, b);
}

double IntegrateJoint(const std::function<double(double, double)>& f, double x0, double x1,
                      double y0, double y1) {
  return Integrate([&](double x) { return Integrate([&](double y) { return f(x, y); }, y0, y1); },
                   x0, x1);
}

class PlotOfRow : public testing::TestWithParam<Case> {};

TEST_P(PlotOfRow, ShadesTheShownProbabilityUpToTheShownValue) {
  const Case& c = GetParam();
  const Calculated calculated = Calculate(c);
  bool hasResults = false;
  for (const std::string& text : calculated.results)
    hasResults = hasResults || !text.empty();
  if (!hasResults) GTEST_SKIP() << "row " << c.index << " gives no results yet";

  const RowShape& shape = kShapes[c.index];
  const PlotData& plot = calculated.plot;
  ASSERT_EQ(plot.kind, shape.kind) << plot.message;
  EXPECT_FALSE(plot.title.empty());
  EXPECT_FALSE(plot.probabilityText.empty());
  EXPECT_FALSE(plot.resultLines.empty());
  EXPECT_LT(plot.xMin, plot.xMax);
  EXPECT_LT(plot.yMin, plot.yMax);

  const double bound = Read(calculated, shape.bound);
  const double probability = Read(calculated, shape.probability);
  EXPECT_EQ(plot.markX, bound);
  EXPECT_TRUE(plot.markInside);
  EXPECT_EQ(c.upper ? plot.shaded.lo : plot.shaded.hi, bound);

  switch (plot.kind) {
    case PlotKind::Density: {
      const double a = std::max(plot.shaded.lo, -kInf);
      const double b = plot.shaded.hi;
      EXPECT_NEAR(Integrate(plot.density, a, b), probability, c.tolerance);
      EXPECT_GE(Integrate(plot.density, plot.xMin, plot.xMax), 0.999);
      ASSERT_GE(plot.shadedCurve.size(), 2u);
      EXPECT_EQ(plot.shadedCurve.front().x, std::max(a, plot.xMin));
      EXPECT_EQ(plot.shadedCurve.back().x, std::min(b, plot.xMax));
      for (const PlotPoint& point : plot.curve) {
        EXPECT_TRUE(point.y >= 0.0 && point.y <= plot.yMax) << point.x << " " << point.y;
      }
      break;
    }
    case PlotKind::Bars: {
      double sum = 0.0;
      double inRange = 0.0;
      double counted = 0.0;
      double below = 0.0;  // the counted bars before X
      for (const PlotBar& bar : plot.bars) {
        sum += bar.p;
        if (bar.x >= plot.xMin && bar.x <= plot.xMax) inRange += bar.p;
        EXPECT_EQ(bar.counted, bar.x <= bound) << bar.x;
        if (bar.counted) counted += bar.p;
        if (bar.x < bound) below += bar.p;
        if (bar.x == bound && shape.probability.result) {
          EXPECT_NEAR(bar.p, ReadNumber(calculated.results[0]).value, 1e-8);
        }
      }
      EXPECT_NEAR(sum, 1.0, 1e-9);
      EXPECT_GE(inRange, 0.999);
      if (shape.probability.result) {
        EXPECT_NEAR(counted, probability, 1e-8);
      } else {
        // The inverse count is the first whose cumulative sum reaches Prob.
        EXPECT_GE(counted + 1e-9, probability);
        EXPECT_LT(below + 1e-9, probability);
      }
      EXPECT_EQ(plot.probabilityText, shape.probability.result
                                          ? calculated.results[1]
                                          : FormatValue(counted, ProbabilityFormat));
      break;
    }
    case PlotKind::Contours: {
      const double k = calculated.inputs[1];
      EXPECT_EQ(plot.markY, k);
      EXPECT_NEAR(IntegrateJoint(plot.jointDensity, -kInf, bound, -kInf, k), probability,
                  c.tolerance);
      EXPECT_GE(IntegrateJoint(plot.jointDensity, plot.xMin, plot.xMax, plot.yMin, plot.yMax),
                0.999);
      EXPECT_FALSE(plot.contours.empty());
      break;
    }
    case PlotKind::Message:
      break;
  }
}

std::vector<Case> Defaults() {
  std::vector<Case> cases;
  for (int index = 1; index <= kEntryCount; ++index)
    cases.push_back({index, {}, index == 22 ? 1e-2 : 1e-3});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Defaults, PlotOfRow, testing::ValuesIn(Defaults()), CaseName);

// Inputs that tell the parameterisations apart: shape against scale or
// rate, the noncentral forms, and the mirrored tail of a negative sigma.
const Case kOtherCases[] = {
    {1, {"2", "3", "1.5", "0.4"}},
    {2, {"2", "3", "1.5", "0.9"}},
    {3, {"20", "0.3", "7", ""}},
    {5, {"-0.5", "1.2", "-0.7", ""}},
    {6, {"3", "2", "6", ""}},
    {7, {"1", "1", "0.9", ""}},
    {8, {"25", "-0.6", "-0.5", ""}},
    {9, {"4", "12", "2", "2.5"}},
    {10, {"4", "12", "2", "0.5"}},
    {11, {"2.5", "3", "4", ""}},
    {12, {"0.5", "2", "0.7", ""}},
    {13, {"10", "-2", "11", ""}, 1e-3, true},
    {14, {"10", "-2", "0.3", ""}, 1e-3, true},
    {15, {"10", "1", "3", ""}},
    {16, {"6", "-1.5", "0.2", ""}},
    {18, {"8", "0.3", "6", ""}},
    {19, {"3.5", "5", "", ""}},
    {20, {"0.5", "3", "1.5", ""}},
    {21, {"2", "0.5", "0.5", ""}},
    {22, {"20", "5", "3.5", ""}, 1e-2},
    {23, {"30", "8", "0.99", ""}},
    {24, {"6", "0.7", "0.2", ""}},
};
INSTANTIATE_TEST_SUITE_P(Others, PlotOfRow, testing::ValuesIn(kOtherCases), CaseName);

// The labels of each row's picture at its start values, placed on plot
// areas of the pane's size at 1x and of a large window, with text sizes of
// the window's font: each inside the area, no two overlapping, the
// probability inside its shaded region or with a leader that points into
// it, and every contour labelled.
class LabelsOfRow : public testing::TestWithParam<Case> {};

// The size of a label's box: about 7 pixels a character, 17 high.
PixelSize SizeOf(const std::string& text) {
  double characters = 0;
  for (unsigned char c : text)
    characters += (c & 0xC0) != 0x80 ? 1 : 0;
  return {7.0 * characters + 6.0, 17.0};
}

struct Pixels {
  const PlotData& plot;
  PixelBox area;
  double X(double x) const {
    return area.left + (x - plot.xMin) / (plot.xMax - plot.xMin) * area.width;
  }
  double Y(double y) const {
    return area.top + (plot.yMax - y) / (plot.yMax - plot.yMin) * area.height;
  }
  // The highest point of the curve over the pixel columns lo to hi.
  double CurveTop(double lo, double hi) const {
    double top = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < plot.curve.size(); ++i) {
      const double a = X(plot.curve[i - 1].x);
      const double b = X(plot.curve[i].x);
      if (b >= lo && a <= hi) top = std::min({top, Y(plot.curve[i - 1].y), Y(plot.curve[i].y)});
    }
    return top;
  }
};

bool Within(const PixelBox& outer, const PixelBox& inner) {
  constexpr double kSlack = 1e-9;
  return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

bool OnEdge(const PixelBox& box, PixelPoint p) {
  constexpr double kSlack = 1e-6;
  const bool inside = p.x >= box.left - kSlack && p.x <= box.right() + kSlack &&
                      p.y >= box.top - kSlack && p.y <= box.bottom() + kSlack;
  const bool edge = std::fabs(p.x - box.left) < kSlack || std::fabs(p.x - box.right()) < kSlack ||
                    std::fabs(p.y - box.top) < kSlack || std::fabs(p.y - box.bottom()) < kSlack;
  return inside && edge;
}

// Whether the point lies in the shaded region of the picture.
bool InShadedRegion(const Pixels& px, PixelPoint p) {
  const PlotData& plot = px.plot;
  constexpr double kSlack = 1.0;
  switch (plot.kind) {
    case PlotKind::Density: {
      const double a = px.X(plot.shadedCurve.front().x);
      const double b = px.X(plot.shadedCurve.back().x);
      return p.x >= a && p.x <= b && p.y <= px.Y(0.0) + kSlack &&
             p.y >= px.CurveTop(p.x, p.x) - kSlack;
    }
    case PlotKind::Bars:
      for (const PlotBar& bar : plot.bars) {
        const double half = bar.width == 1.0 ? 0.4 : 0.5 * bar.width;
        if (bar.counted && p.x >= px.X(bar.x - half) && p.x <= px.X(bar.x + half) &&
            p.y >= px.Y(bar.p) - kSlack && p.y <= px.Y(0.0) + kSlack)
          return true;
      }
      return false;
    case PlotKind::Contours:
      return p.x <= px.X(plot.markX) && p.y >= px.Y(plot.markY);
    case PlotKind::Message:
      break;
  }
  return false;
}

// Whether the box lies wholly in the shaded region.
bool BoxInShadedRegion(const Pixels& px, const PixelBox& box) {
  const PlotData& plot = px.plot;
  switch (plot.kind) {
    case PlotKind::Density:
      return box.left >= px.X(plot.shadedCurve.front().x) &&
             box.right() <= px.X(plot.shadedCurve.back().x) && box.bottom() <= px.Y(0.0) &&
             box.top >= px.CurveTop(box.left, box.right());
    case PlotKind::Contours:
      return box.right() <= px.X(plot.markX) && box.top >= px.Y(plot.markY);
    case PlotKind::Bars:
    case PlotKind::Message:
      break;
  }
  return false;
}

TEST_P(LabelsOfRow, StayInsideApartAndTheProbabilityInItsRegion) {
  const Calculated calculated = Calculate(GetParam());
  const PlotData& plot = calculated.plot;
  if (plot.kind == PlotKind::Message) GTEST_SKIP() << plot.message;
  ASSERT_FALSE(plot.labels.empty());
  std::vector<PixelSize> sizes;
  for (const PlotLabel& label : plot.labels)
    sizes.push_back(SizeOf(label.text));

  const PixelBox areas[] = {{52, 38, 368, 242}, {60, 40, 1100, 640}};
  for (const PixelBox& area : areas) {
    SCOPED_TRACE(testing::Message() << "area " << area.width << " x " << area.height);
    const Pixels px{plot, area};
    const std::vector<PlacedLabel> placed = PlaceLabels(plot, sizes, area);
    ASSERT_EQ(placed.size(), plot.labels.size());
    int probabilities = 0;
    int contours = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const PlotLabel& label = plot.labels[i];
      const PixelBox& box = placed[i].box;
      SCOPED_TRACE(label.text);
      EXPECT_EQ(box.width, sizes[i].width);
      EXPECT_EQ(box.height, sizes[i].height);
      EXPECT_TRUE(Within(area, box)) << box.left << ", " << box.top;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(box.Overlaps(placed[j].box)) << "covers " << plot.labels[j].text;
      }
      if (label.role == LabelRole::Contour) ++contours;
      if (label.role != LabelRole::Probability) continue;
      ++probabilities;
      EXPECT_EQ(label.text, plot.probabilityLabel);
      if (placed[i].leader) {
        EXPECT_TRUE(OnEdge(box, placed[i].from));
        EXPECT_TRUE(InShadedRegion(px, placed[i].to)) << placed[i].to.x << ", " << placed[i].to.y;
      } else {
        EXPECT_TRUE(BoxInShadedRegion(px, box)) << box.left << ", " << box.top;
      }
    }
    EXPECT_EQ(probabilities, 1);
    EXPECT_EQ(contours, static_cast<int>(plot.contours.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Defaults, LabelsOfRow, testing::ValuesIn(Defaults()), CaseName);

TEST(PlotModel, TheProbabilityIsWrittenWithItsRegion) {
  EXPECT_EQ(Build(13, {0, 1, 1.96, 0}, {"1.96", "0.9750021048", "0.0249978952"}).probabilityLabel,
            "P(x \u2264 1.96) = 0.9750021048");
  EXPECT_EQ(Build(13, {10, -2, 11, 0}, {"-0.5", "0.6914624613", "0.3085375387"}).probabilityLabel,
            "P(x \u2265 11) = 0.6914624613");
  EXPECT_EQ(Build(16, {10, 0, 0.95, 0}, {"1.8124611228", "", ""}).probabilityLabel,
            "P(t \u2264 1.8124611228) = 0.9500000000");
  EXPECT_EQ(Build(5, {1, 2, 0.5, 0}, {"0.8318608311", "", ""}).probabilityLabel,
            "P(X \u2264 1, Y \u2264 2) = 0.8318608311");
  EXPECT_EQ(
      Build(19, {10, 3, 0, 0}, {"0.0075666550", "0.0103360507", "0.9896639493"}).probabilityLabel,
      "P(x \u2264 3) = 0.0103360507");
}

// Inputs a row accepts but its distribution cannot be drawn with: Boost's
// searches that cannot start, noncentral series past Boost's int index, a
// Poisson mean past whole counts.  Each gives the row's message; nothing
// throws.
TEST(PlotModel, InputsBeyondTheDensitiesSayTheRowCannotBeDrawn) {
  struct Extreme {
    int index;
    std::array<std::string, 4> inputs;
  };
  const Extreme cases[] = {
      {1, {"1e300", "2", "0", "0.7"}}, {2, {"1e300", "2", "0", "0.05"}},
      {9, {"1e300", "10", "0", "3"}},  {1, {"1", "2", "5e9", "0.7"}},
      {9, {"1", "10", "5e9", "3"}},    {15, {"10", "1e5", "3", ""}},
      {19, {"1e16", "3", "", ""}},
  };
  for (const Extreme& c : cases) {
    Calculator calculator;
    calculator.StartUp();
    calculator.Select(c.index);
    ASSERT_EQ(calculator.Calculate(c.inputs).kind, CalculationReport::Kind::Accepted) << c.index;
    const PlotRequest request{c.index, calculator.AcceptedInputs(c.index),
                              calculator.AcceptedResults(c.index),
                              calculator.Catalogue()[c.index].ResultText};
    PlotData plot;
    EXPECT_NO_THROW(plot = BuildPlot(request)) << c.index;
    EXPECT_EQ(plot.kind, PlotKind::Message) << c.index;
    EXPECT_EQ(plot.message,
              calculator.Catalogue()[c.index].Name + " cannot be drawn for these inputs.");
  }
}

TEST(PlotModel, ARowWithoutResultsSaysSo) {
  const PlotData plot = Build(11, {1, 10, 3, 0}, {"", "", ""});
  EXPECT_EQ(plot.kind, PlotKind::Message);
  EXPECT_EQ(plot.message, "No results for Gamma yet: press Calculate to draw its distribution.");
}

// The densities written here for want of one in Boost integrate to 1.  The
// correlation density at rho = 0 is the closed form
// (1 - r^2)^((n-4)/2) / B(1/2, (n-2)/2).
TEST(PlotModel, CorrelationDensityIsADensity) {
  const std::array<double, 3> ns = {3.5, 10, 60};
  const std::array<double, 4> rhos = {-0.9, 0, 0.2, 0.75};
  for (double n : ns) {
    for (double rho : rhos) {
      const PlotData plot = Build(8, {n, rho, 0.1, 0}, {"0.5", "0.5", ""});
      ASSERT_EQ(plot.kind, PlotKind::Density);
      EXPECT_NEAR(Integrate(plot.density, -1, 1), 1.0, 1e-9) << n << " " << rho;
      if (rho == 0) {
        const double r = 0.3;
        EXPECT_NEAR(plot.density(r),
                    std::pow(1 - r * r, (n - 4) / 2) / boost::math::beta(0.5, (n - 2) / 2), 1e-12);
      }
    }
  }
}

// Upper 5 % and 1 % points of the studentized range from the published
// tables (Harter 1960), three decimals.
TEST(PlotModel, StudentizedRangeMatchesItsTables) {
  struct Point {
    double df, k, q, p;
  };
  const Point points[] = {
      {9, 4, 4.415, 0.95},  {10, 3, 3.877, 0.95}, {20, 5, 4.232, 0.95},
      {10, 2, 3.151, 0.95}, {10, 3, 5.270, 0.99}, {60, 10, 4.646, 0.95},
  };
  for (const Point& point : points) {
    const PlotData plot = Build(22, {point.df, point.k, point.q, 0}, {"0.5", "0.5", ""});
    ASSERT_EQ(plot.kind, PlotKind::Density);
    EXPECT_NEAR(Integrate(plot.density, 0, point.q), point.p, 5e-4) << point.df << " " << point.k;
    EXPECT_NEAR(Integrate(plot.density, 0, kInf), 1.0, 1e-7);
  }
}

TEST(PlotModel, APoleIsCutAtTheTopOfTheAxis) {
  // Chi-square with one degree of freedom: the density is infinite at 0.
  const PlotData plot = Build(6, {1, 0, 3.98, 0}, {"0.9539", "0.0461", ""});
  ASSERT_EQ(plot.kind, PlotKind::Density);
  EXPECT_EQ(plot.xMin, 0.0);
  EXPECT_TRUE(std::isinf(plot.density(0.0)));
  EXPECT_TRUE(std::isfinite(plot.yMax));
  EXPECT_EQ(plot.curve.front().y, plot.yMax);
  EXPECT_EQ(plot.shadedCurve.front().y, plot.yMax);
}

TEST(PlotModel, AFarMarkIsLeftOutOfTheRangeAndANearOneTakenIn) {
  const PlotData far = Build(13, {0, 1, 100, 0}, {"100", "1", "0"});
  EXPECT_FALSE(far.markInside);
  EXPECT_LT(far.xMax, 5.0);
  const PlotData near = Build(13, {0, 1, 4.5, 0}, {"4.5", "1", "0"});
  EXPECT_TRUE(near.markInside);
  EXPECT_GT(near.xMax, 4.5);
  const PlotData count = Build(19, {10, 1000, 0, 0}, {"0", "1", "0"});
  EXPECT_FALSE(count.markInside);
  EXPECT_LT(count.bars.size(), 60u);
}

// A count spread over more values than can be drawn one by one is drawn in
// groups of neighbouring counts, one group ending at X.
TEST(PlotModel, AWideCountIsDrawnInGroups) {
  const double mean = 1e6;
  const double x = 1001234;
  const boost::math::poisson_distribution<> poisson(mean);
  const PlotData plot = Build(19, {mean, x, 0, 0}, {"0", "0.5", "0.5"});
  ASSERT_EQ(plot.kind, PlotKind::Bars);
  ASSERT_GT(plot.bars.size(), 100u);
  ASSERT_LT(plot.bars.size(), 2000u);
  const double width = plot.bars[0].width;
  EXPECT_GT(width, 1.0);
  double sum = 0.0;
  double counted = 0.0;
  for (const PlotBar& bar : plot.bars) {
    EXPECT_EQ(bar.width, width);
    sum += bar.p;
    if (bar.counted) counted += bar.p;
    if (bar.x + 0.5 * (width - 1) == x) {
      EXPECT_TRUE(bar.counted);
    }
  }
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(counted, boost::math::cdf(poisson, x), 1e-6);
  EXPECT_EQ(plot.yLabel, "Probability of " + std::to_string(static_cast<int>(width)) + " counts");
}

TEST(PlotModel, TheTitleNamesTheRowAndItsParameters) {
  EXPECT_EQ(Build(1, {1, 2, 0, 0.7}, {"0.9100000000", "0.0900000000", ""}).title,
            "Beta (A = 1, B = 2, NCP = 0)");
  const PlotData inverse = Build(21, {2, 1, 0.95, 0}, {"1.4978661368", "", ""});
  EXPECT_EQ(inverse.title, "Inverse Weibull (Lambda = 2, Gamma = 1)");
  EXPECT_EQ(inverse.markXText, "T = 1.4978661368");
  EXPECT_EQ(inverse.probabilityText, "0.9500000000");
  ASSERT_EQ(inverse.resultLines.size(), 2u);
  EXPECT_EQ(inverse.resultLines[0], "P = 0.95");
  EXPECT_EQ(inverse.resultLines[1], "Weibull Value = 1.4978661368");
}

}  // namespace
}  // namespace probcalc
