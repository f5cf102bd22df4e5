// The picture of one calculation, as plain data: the density (or the point
// probabilities, or the joint density) of the row's distribution with its
// inputs as the last accepted Calculate read them, the region whose
// probability the row shows, shaded, and the marked value.  The plot pane
// draws it; nothing here depends on a toolkit.
//
// The region's probability is always the row's own result (or, for an
// inverse row, its given probability), so the picture never disagrees with
// the numbers in the result boxes.
#ifndef PROBCALC_APP_CORE_PLOT_MODEL_H
#define PROBCALC_APP_CORE_PLOT_MODEL_H

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace probcalc {

struct PlotPoint {
  double x = 0.0;
  double y = 0.0;
};

// An interval of the variable; an end may be infinite.
struct PlotInterval {
  double lo = 0.0;
  double hi = 0.0;
};

// The point probability of one count, or where the range holds too many
// counts to draw one by one, the probability of a group of `width`
// neighbouring counts centred on x; `counted` marks the bars of the region
// whose probability the row shows.
struct PlotBar {
  double x = 0.0;
  double width = 1.0;
  double p = 0.0;
  bool counted = false;
};

// A text written on the plot: the marked value (X, or h), the second mark
// of the joint density (k), the shaded probability, or the share of the
// mass a contour encloses.
enum class LabelRole {
  Mark,
  SecondMark,
  Probability,
  Contour,
};

struct PlotLabel {
  LabelRole role = LabelRole::Mark;
  std::string text;
  int contour = -1;  // the contour a Contour label names
};

enum class PlotKind {
  Message,   // nothing to draw; `message` says why
  Density,   // a continuous density with a shaded area
  Bars,      // the point probabilities of a count
  Contours,  // the joint density of the bivariate normal pair
};

struct PlotData {
  PlotKind kind = PlotKind::Message;
  std::string message;

  std::string title;  // the row's name and parameters
  std::string xLabel;
  std::string yLabel;
  double xMin = 0.0;
  double xMax = 1.0;
  double yMin = 0.0;
  double yMax = 1.0;

  // Density: the curve over [xMin, xMax], its values cut at yMax where the
  // density has a pole; `density` is the function the points come from.
  std::vector<PlotPoint> curve;
  std::function<double(double)> density;

  // The region whose probability is shown: for a density the interval of
  // the variable (its area is the probability), for bars the counts from
  // the first bar to X, for the joint density the quadrant X < hi, Y < markY
  // (lo is then -infinity).  `shadedCurve` is the density over the part of
  // the interval that lies inside the range, ends included.
  PlotInterval shaded;
  std::vector<PlotPoint> shadedCurve;

  // Bars: every count of the range, in ascending order.
  std::vector<PlotBar> bars;

  // Contours: closed curves of equal joint density, each enclosing the
  // share of the mass its label gives.
  std::vector<std::vector<PlotPoint>> contours;
  std::vector<std::string> contourLabels;
  std::function<double(double, double)> jointDensity;

  // The marked value: X, T, R or the computed quantile.  When it lies too
  // far out to be drawn with the distribution, the range leaves it out and
  // `markInside` is false.  markY is the second mark (k) of the joint
  // density.
  double markX = std::numeric_limits<double>::quiet_NaN();
  std::string markXText;
  bool markInside = true;
  double markY = std::numeric_limits<double>::quiet_NaN();
  std::string markYText;

  // The shaded probability, the same with its region to write on the
  // plot, "P(x \u2264 1.96) = 0.9750021048", and every result the row shows
  // (with the given probability of an inverse row first), as
  // "label = text".
  std::string probabilityText;
  std::string probabilityLabel;
  std::vector<std::string> resultLines;

  // The texts written on the plot, in the order they are placed.
  std::vector<PlotLabel> labels;
};

// A rectangle in the pixels of the plot's widget, y growing downwards.
struct PixelBox {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool Overlaps(const PixelBox& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() &&
           other.top < bottom();
  }
};

struct PixelPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PixelSize {
  double width = 0.0;
  double height = 0.0;
};

// Where a label goes.  A label that stands outside the region it names has
// a leader line from the edge of its box to a point inside the region.
struct PlacedLabel {
  PixelBox box;
  bool leader = false;
  PixelPoint from;
  PixelPoint to;
};

// Places the plot's labels, whose texts measure `sizes` (one per label, in
// pixels, padding included), on a plot whose range [xMin, xMax] x [yMin,
// yMax] fills `area`: each beside what it names, inside the area, clear of
// the other labels and, where there is room, of the curve, the bars, the
// contours and the marks.  The probability goes inside its shaded region
// where it fits there, and otherwise points into it.
std::vector<PlacedLabel> PlaceLabels(const PlotData& plot, const std::vector<PixelSize>& sizes,
                                     const PixelBox& area);

// What a picture is drawn from: a row's last accepted calculation.
struct PlotRequest {
  int index = 0;                           // catalogue row 1 to 24
  std::array<double, 4> inputs{};          // as the entry read them (counts truncated)
  std::array<double, 3> results{};         // the values behind the shown results
  std::array<std::string, 3> resultTexts;  // the texts shown
};

// The picture of the request's row.  A row without results, or whose
// inputs cannot be drawn, gives a Message.
PlotData BuildPlot(const PlotRequest& request);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_PLOT_MODEL_H
