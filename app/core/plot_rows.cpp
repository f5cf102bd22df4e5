// The picture of each family of rows: its distribution with the row's
// parameters, its title, and the region it shades with the mark and the
// probability written on it.  Where the region lies and how much
// probability it holds come from the row's inputs and result values; only
// the shape of the picture comes from the densities.
#include "app/core/plot_rows.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "app/core/number_text.h"
#include "app/core/plot_densities.h"
#include "app/core/plot_layout.h"

namespace probcalc {

namespace {

using plot::Distribution;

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

std::size_t Slot(int i) {
  return static_cast<std::size_t>(i);
}

// The region of a variable up to a bound (from it, for an upper tail).
std::string Region(const char* variable, const std::string& bound, bool upper = false) {
  return variable + std::string(upper ? " \u2265 " : " \u2264 ") + bound;
}

// The shaded probability with its region, to write on the plot:
// "P(x <= 1.96) = 0.975".
std::string ProbabilityLabel(const std::string& region, const std::string& probability) {
  return "P(" + region + ") = " + probability;
}

// Where a continuous row's picture reads its mark: the name of the
// variable on the axis, and the input (0 to 3) and result slot (0 to 2)
// that hold the row's X and its probability, or for an inverse row its
// given probability and its quantile; `upper` where the region is the
// upper tail.
struct Shape {
  const char* axis;
  const char* mark;
  int input;
  int result;
  bool upper = false;
};

// The shaded region of a row that shows a probability for its input X.
void Tail(PlotData& plot, const PlotRequest& request, const Distribution& d, const Shape& shape) {
  const double x = request.inputs[Slot(shape.input)];
  plot.shaded = shape.upper ? PlotInterval{x, d.hi} : PlotInterval{d.lo, x};
  plot.markX = x;
  plot.markXText = std::string(shape.mark) + " = " + ShortestText(x);
  plot.probabilityText = request.resultTexts[Slot(shape.result)];
  plot.probabilityLabel =
      ProbabilityLabel(Region(shape.axis, ShortestText(x), shape.upper), plot.probabilityText);
}

// The shaded region of an inverse row: the given probability up to the
// computed quantile (from it, for an upper tail).
void Quantile(PlotData& plot, const PlotRequest& request, const Distribution& d,
              const Shape& shape) {
  const double p = request.inputs[Slot(shape.input)];
  const double q = request.results[Slot(shape.result)];
  plot.resultLines.insert(plot.resultLines.begin(), "P = " + ShortestText(p));
  plot.shaded = shape.upper ? PlotInterval{q, d.hi} : PlotInterval{d.lo, q};
  plot.markX = q;
  const std::string& quantile = request.resultTexts[Slot(shape.result)];
  plot.markXText = std::string(shape.mark) + " = " + quantile;
  plot.probabilityText = FormatValue(p, ProbabilityFormat);
  plot.probabilityLabel =
      ProbabilityLabel(Region(shape.axis, quantile, shape.upper), plot.probabilityText);
}

// A continuous row's picture: an inverse row shades the given P up to the
// quantile it shows, the others the probability of their input.
bool Shade(PlotData& plot, const std::optional<Distribution>& d, const PlotRequest& request,
           bool inverse, const Shape& shape) {
  if (!d) return false;
  plot.xLabel = shape.axis;
  if (inverse)
    Quantile(plot, request, *d, shape);
  else
    Tail(plot, request, *d, shape);
  return plot::DrawDensity(plot, *d);
}

// A count's picture: the bars up to X counted.
bool Count(PlotData& plot, const PlotRequest& request, const std::optional<Distribution>& d,
           const char* axis, int input) {
  if (!d) return false;
  const double x = request.inputs[Slot(input)];
  plot.xLabel = axis;
  plot.markXText = "X = " + ShortestText(x);
  plot.probabilityText = request.resultTexts[1];
  plot.probabilityLabel = ProbabilityLabel(Region("x", ShortestText(x)), plot.probabilityText);
  return plot::DrawBars(plot, *d, x);
}

}  // namespace

bool BetaPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
              PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"A", x[0]}, {"B", x[1]}, {"NCP", x[2]}});
  return Shade(plot, plot::BetaDensity(x[0], x[1], x[2]), request, inverse, {"x", "X", 3, 0});
}

bool ChiSquarePlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                   PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"DF", x[0]}, {"NCP", x[1]}});
  return Shade(plot, plot::ChiSquareDensity(x[0], x[1]), request, inverse, {"x", "X", 2, 0});
}

bool FPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse, PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"DF1", x[0]}, {"DF2", x[1]}, {"NCP", x[2]}});
  return Shade(plot, plot::FDensity(x[0], x[1], x[2]), request, inverse, {"f", "F", 3, 0});
}

bool GammaPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
               PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"A", x[0]}, {"B", x[1]}});
  return Shade(plot, plot::GammaDensity(x[0], x[1]), request, inverse, {"x", "X", 2, 0});
}

bool NormalPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                PlotData& plot) {
  // A negative sigma mirrors the row's z, so what it shows as
  // Prob(x <= X) is the upper tail of N(mean, |sigma|) from X.
  const auto& x = request.inputs;
  plot.title = Title(row, {{"Mean", x[0]}, {"Sigma", x[1]}});
  return Shade(plot, plot::NormalDensity(x[0], std::fabs(x[1])), request, inverse,
               {"x", "X", 2, 1, x[1] < 0.0});
}

bool TPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse, PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"DF", x[0]}, {"NCP", x[1]}});
  return Shade(plot, plot::TDensity(x[0], x[1]), request, inverse, {"t", "T", 2, 0});
}

bool WeibullPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                 PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"Lambda", x[0]}, {"Gamma", x[1]}});
  return Shade(plot, plot::WeibullDensity(x[0], x[1]), request, inverse, {"t", "T", 2, 0});
}

bool CorrelationPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                     PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"N", x[0]}, {"Rho", x[1]}});
  return Shade(plot, plot::CorrelationDensity(x[0], x[1]), request, inverse, {"r", "R", 2, 0});
}

bool StudentizedRangePlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                          PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"DF", x[0]}, {"K", x[1]}});
  return Shade(plot, plot::StudentizedRangeDensity(x[0], x[1]), request, inverse, {"r", "R", 2, 0});
}

bool BivariateNormalPlot(const PlotRequest& request, const DistributionEntry& row, bool /*inverse*/,
                         PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"r", x[2]}});
  plot.probabilityText = request.resultTexts[0];
  plot.probabilityLabel =
      ProbabilityLabel(Region("X", ShortestText(x[0])) + ", " + Region("Y", ShortestText(x[1])),
                       plot.probabilityText);
  plot::DrawJoint(plot, x[0], x[1], x[2]);
  return true;
}

bool BinomialPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                  PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"N", x[0]}, {"P", x[1]}});
  const Distribution d = plot::BinomialCounts(x[0], x[1]);
  if (!inverse) return Count(plot, request, d, "x (successes in N trials)", 2);

  plot.xLabel = "x (successes in N trials)";
  const double count = request.results[0];
  plot.markXText = "X = " + request.resultTexts[0];
  plot.resultLines.insert(plot.resultLines.begin(), "Prob = " + ShortestText(x[2]));
  if (!plot::DrawBars(plot, d, count)) return false;
  // The row shows counts only; the area of its bars is the probability
  // that the count reaches.
  double counted = 0.0;
  for (const PlotBar& bar : plot.bars) {
    if (bar.counted) counted += bar.p;
  }
  plot.probabilityText = FormatValue(counted, ProbabilityFormat);
  plot.probabilityLabel =
      ProbabilityLabel(Region("x", request.resultTexts[0]), plot.probabilityText);
  return true;
}

bool HypergeometricPlot(const PlotRequest& request, const DistributionEntry& row, bool /*inverse*/,
                        PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"N", x[1]}, {"R", x[2]}, {"M", x[3]}});
  return Count(plot, request, plot::HypergeometricCounts(x[1], x[2], x[3]),
               "x (marked items in the sample)", 0);
}

bool NegativeBinomialPlot(const PlotRequest& request, const DistributionEntry& row,
                          bool /*inverse*/, PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"R", x[0]}, {"P", x[1]}});
  return Count(plot, request, plot::NegativeBinomialCounts(x[0], x[1]),
               "x (failures before the R-th success)", 2);
}

bool PoissonPlot(const PlotRequest& request, const DistributionEntry& row, bool /*inverse*/,
                 PlotData& plot) {
  const auto& x = request.inputs;
  plot.title = Title(row, {{"Mean", x[0]}});
  return Count(plot, request, plot::PoissonCounts(x[0]), "x", 1);
}

PlotBuilder BuilderOf(PlotFamily family) {
  // In the order of PlotFamily.
  static constexpr std::array<PlotBuilder, kPlotFamilyCount> kBuilders = {
      BetaPlot,           BinomialPlot,         BivariateNormalPlot,
      ChiSquarePlot,      CorrelationPlot,      FPlot,
      GammaPlot,          NormalPlot,           TPlot,
      HypergeometricPlot, NegativeBinomialPlot, PoissonPlot,
      WeibullPlot,        StudentizedRangePlot,
  };
  return kBuilders[static_cast<std::size_t>(family)];
}

}  // namespace probcalc
