// Where the texts go on a picture, in the pixels of the widget that draws
// it.  Each label tries the positions beside what it names, in the order a
// reader looks for it, and takes the best one that stays inside the plot
// area and clear of the labels placed before it and of the lines drawn (the
// curve, the bars, the contours, the marks).  Where no position is clear,
// it takes the one that covers least.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "app/core/plot_layout.h"
#include "app/core/plot_model.h"

namespace probcalc {

namespace {

// The room kept between a label and the other labels, the edges of the
// area and the mark line it stands beside.
constexpr double kGap = 3.0;
// Lines may pass this close to a label's text.
constexpr double kLineClearance = 1.0;
// The positions tried lie on a grid of about this many steps across the
// area, no finer than kFinestStep pixels.
constexpr double kGridSteps = 90.0;
constexpr double kFinestStep = 3.0;
// A leader points this far into its region from the region's side, where
// the region is that wide, and where the region is that tall, at least
// kLeaderDepth below its top.
constexpr double kLeaderReach = 8.0;
constexpr double kLeaderDepth = 12.0;

struct Segment {
  PixelPoint a;
  PixelPoint b;
  int contour = -1;  // the contour the segment belongs to, if any
};

PixelBox Grown(const PixelBox& box, double by) {
  return {box.left - by, box.top - by, box.width + 2 * by, box.height + 2 * by};
}

bool Contains(const PixelBox& outer, const PixelBox& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Whether the segment passes through the box (Liang-Barsky clipping).
bool Hits(const Segment& s, const PixelBox& box) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.a.x - box.left, box.right() - s.a.x, s.a.y - box.top,
                       box.bottom() - s.a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether two segments cross.
int Crosses(const Segment& s, const Segment& t) {
  const auto side = [](PixelPoint a, PixelPoint b, PixelPoint c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  const double d1 = side(t.a, t.b, s.a);
  const double d2 = side(t.a, t.b, s.b);
  const double d3 = side(s.a, s.b, t.a);
  const double d4 = side(s.a, s.b, t.b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) ? 1 : 0;
}

// The point of the box nearest to p.
PixelPoint Nearest(const PixelBox& box, PixelPoint p) {
  return {std::clamp(p.x, box.left, box.right()), std::clamp(p.y, box.top, box.bottom())};
}

double Distance(PixelPoint a, PixelPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

class Scene {
 public:
  Scene(const PlotData& plot, const PixelBox& area) : plot_(plot), area_(area) {
    step_ = std::max(kFinestStep, std::max(area.width, area.height) / kGridSteps);
    AddLines();
  }

  double X(double x) const {
    return area_.left + (x - plot_.xMin) / (plot_.xMax - plot_.xMin) * area_.width;
  }
  double Y(double y) const {
    return area_.top + (plot_.yMax - y) / (plot_.yMax - plot_.yMin) * area_.height;
  }
  const PixelBox& Area() const { return area_; }
  double Step() const { return step_; }

  // What the box covers: 0 where it is clear, more the more labels and
  // lines it meets.  Lines of the contour it names do not count.
  double Cover(const PixelBox& box, int ownContour = -1) const {
    double cover = 0.0;
    if (!Contains(Grown(area_, -kGap), box)) cover += 1.0;
    for (const PixelBox& other : placed_) {
      if (Grown(other, kGap).Overlaps(box)) cover += 100.0;
    }
    const PixelBox lineRoom = Grown(box, kLineClearance);
    for (const Segment& line : lines_) {
      if (line.contour >= 0 && line.contour == ownContour) continue;
      if (Hits(line, lineRoom)) cover += 1.0;
    }
    for (const PixelBox& bar : bars_) {
      if (bar.Overlaps(lineRoom)) cover += 1.0;
    }
    return cover;
  }

  // The height of the drawn curve at pixel column x, in pixels.
  double CurveY(double px) const {
    const std::vector<PlotPoint>& curve = plot_.curve;
    if (curve.empty()) return Y(plot_.yMin);
    const double x = plot_.xMin + (px - area_.left) / area_.width * (plot_.xMax - plot_.xMin);
    const auto after = std::lower_bound(curve.begin(), curve.end(), x,
                                        [](const PlotPoint& p, double v) { return p.x < v; });
    if (after == curve.begin()) return Y(curve.front().y);
    if (after == curve.end()) return Y(curve.back().y);
    const PlotPoint& a = *(after - 1);
    const PlotPoint& b = *after;
    const double t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0;
    return Y(a.y + t * (b.y - a.y));
  }

  void Place(const PixelBox& box) { placed_.push_back(box); }

  // How many lines, bars and labels a leader crosses beyond the one it
  // enters its region by.
  int Crossings(PixelPoint from, PixelPoint to) const {
    const Segment leader{from, to};
    int crossings = 0;
    for (const Segment& line : lines_)
      crossings += Crosses(line, leader);
    for (const PixelBox& bar : bars_)
      crossings += Hits(leader, bar) ? 1 : 0;
    for (const PixelBox& label : placed_)
      crossings += Hits(leader, label) ? 1 : 0;
    return std::max(0, crossings - 1);
  }

 private:
  void AddLine(PixelPoint a, PixelPoint b, int contour = -1) { lines_.push_back({a, b, contour}); }

  void AddLines() {
    const bool marked = plot_.markInside && std::isfinite(plot_.markX);
    if (marked) {
      AddLine({X(plot_.markX), area_.top}, {X(plot_.markX), area_.bottom()});
      if (std::isfinite(plot_.markY))
        AddLine({area_.left, Y(plot_.markY)}, {area_.right(), Y(plot_.markY)});
    }
    for (std::size_t i = 1; i < plot_.curve.size(); ++i) {
      const PlotPoint& a = plot_.curve[i - 1];
      const PlotPoint& b = plot_.curve[i];
      AddLine({X(a.x), Y(a.y)}, {X(b.x), Y(b.y)});
    }
    for (std::size_t c = 0; c < plot_.contours.size(); ++c) {
      const std::vector<PlotPoint>& contour = plot_.contours[c];
      for (std::size_t i = 1; i < contour.size(); ++i) {
        AddLine({X(contour[i - 1].x), Y(contour[i - 1].y)}, {X(contour[i].x), Y(contour[i].y)},
                static_cast<int>(c));
      }
    }
    for (const PlotBar& bar : plot_.bars) {
      if (bar.x < plot_.xMin || bar.x > plot_.xMax) continue;
      const double half = bar.width == 1.0 ? 0.4 : 0.5 * bar.width;
      const double left = X(bar.x - half);
      const double top = Y(bar.p);
      bars_.push_back({left, top, X(bar.x + half) - left, Y(0.0) - top});
    }
  }

  const PlotData& plot_;
  PixelBox area_;
  double step_ = kFinestStep;
  std::vector<Segment> lines_;
  std::vector<PixelBox> bars_;
  std::vector<PixelBox> placed_;
};

// A position tried: the box, how much the reader's eye must travel from
// where the label belongs (its cost), and the leader it needs.
struct Candidate {
  PlacedLabel label;
  double cost = 0.0;
};

// The clear candidate of least cost, or where none is clear, the one that
// covers least.
PlacedLabel Best(const Scene& scene, std::vector<Candidate> candidates, int ownContour = -1) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  const Candidate* best = nullptr;
  double bestCover = std::numeric_limits<double>::infinity();
  for (const Candidate& c : candidates) {
    const double cover = scene.Cover(c.label.box, ownContour);
    if (cover < bestCover) {
      best = &c;
      bestCover = cover;
      if (cover == 0.0) break;
    }
  }
  return best != nullptr ? best->label : PlacedLabel{};
}

PlacedLabel Plain(const PixelBox& box) {
  PlacedLabel label;
  label.box = box;
  return label;
}

PlacedLabel Pointing(const PixelBox& box, PixelPoint to) {
  PlacedLabel label;
  label.box = box;
  label.leader = true;
  label.from = Nearest(box, to);
  label.to = to;
  return label;
}

// The cost of a box outside its region: the length of its leader, and a
// fifth of the area's width for each line, bar or label the leader crosses
// on its way in.
double LeaderCost(const Scene& scene, const PixelBox& box, PixelPoint to) {
  const PixelPoint from = Nearest(box, to);
  return Distance(from, to) + 0.2 * scene.Area().width * scene.Crossings(from, to);
}

// A box outside its region with a leader to the nearest of the points
// inside it that a leader may end at.
Candidate Toward(const Scene& scene, const PixelBox& box, const std::vector<PixelPoint>& targets) {
  PixelPoint to = targets.front();
  double nearest = std::numeric_limits<double>::infinity();
  for (const PixelPoint& target : targets) {
    const double d = Distance(Nearest(box, target), target);
    if (d < nearest) {
      nearest = d;
      to = target;
    }
  }
  return {Pointing(box, to), LeaderCost(scene, box, to)};
}

// Every box of the size on the grid of the area.
template <class Visit>
void EachPosition(const Scene& scene, const PixelSize& size, Visit visit) {
  const PixelBox& area = scene.Area();
  for (double top = area.top + kGap; top + size.height <= area.bottom() - kGap;
       top += scene.Step()) {
    for (double left = area.left + kGap; left + size.width <= area.right() - kGap;
         left += scene.Step()) {
      visit(PixelBox{left, top, size.width, size.height});
    }
  }
}

// The X mark's value at the top of its line, on the side with room, sliding
// down where the curve or a label is in the way.
PlacedLabel PlaceMarkX(const Scene& scene, const PlotData& plot, const PixelSize& size) {
  const PixelBox& area = scene.Area();
  const double x = scene.X(std::clamp(plot.markX, plot.xMin, plot.xMax));
  const bool leftFirst = plot.markX > plot.xMin + 0.7 * (plot.xMax - plot.xMin);
  std::vector<Candidate> candidates;
  for (double down = 0.0; area.top + kGap + down + size.height <= area.bottom();
       down += scene.Step()) {
    for (bool left : {false, true}) {
      const double boxLeft = left ? x - kGap - size.width : x + kGap;
      const double cost = down + (left != leftFirst ? area.height / 3 : 0.0);
      candidates.push_back(
          {Plain({boxLeft, area.top + kGap + down, size.width, size.height}), cost});
    }
  }
  return Best(scene, candidates);
}

// The k mark's value at the right end of its line, above it where there is
// room, moving left where a contour or a label is in the way.
PlacedLabel PlaceMarkY(const Scene& scene, const PlotData& plot, const PixelSize& size) {
  const PixelBox& area = scene.Area();
  const double y = scene.Y(std::clamp(plot.markY, plot.yMin, plot.yMax));
  std::vector<Candidate> candidates;
  for (double in = 0.0; area.right() - kGap - in - size.width >= area.left; in += scene.Step()) {
    for (bool below : {false, true}) {
      const double top = below ? y + kGap : y - kGap - size.height;
      const double cost = in + (below ? area.width / 3 : 0.0);
      candidates.push_back(
          {Plain({area.right() - kGap - in - size.width, top, size.width, size.height}), cost});
    }
  }
  return Best(scene, candidates);
}

// The shaded region of a density: its ends in pixels.
struct Interval {
  double a = 0.0;
  double b = 0.0;
};

// The probability of a density: inside its shaded area where the box fits
// under the curve, as near the middle of the area as it can; otherwise
// above the curve, as near as it can be, with a leader into the area where
// it is tallest.
PlacedLabel PlaceDensityProbability(const Scene& scene, const PlotData& plot,
                                    const PixelSize& size) {
  const Interval shaded{scene.X(plot.shadedCurve.front().x), scene.X(plot.shadedCurve.back().x)};
  const double floor = scene.Y(0.0);
  const double middle = 0.5 * (shaded.a + shaded.b);
  const PixelPoint centre{middle, floor - 0.45 * (floor - scene.CurveY(middle))};

  std::vector<Candidate> inside;
  std::vector<Candidate> outside;
  // A leader ends halfway up the area, a little in from its sides, where
  // the area is not much lower than at its tallest.
  const double reach = std::min(kLeaderReach, 0.5 * (shaded.b - shaded.a));
  double tallest = 0.0;
  for (double x = shaded.a + reach; x <= shaded.b - reach; x += 1.0)
    tallest = std::max(tallest, floor - scene.CurveY(x));
  std::vector<PixelPoint> targets;
  for (double x = shaded.a + reach; x <= shaded.b - reach; x += 1.0) {
    const double height = floor - scene.CurveY(x);
    if (height >= std::min(kLeaderDepth, 0.5 * tallest)) targets.push_back({x, floor - height / 2});
  }
  if (targets.empty()) targets.push_back({middle, floor});
  EachPosition(scene, size, [&](const PixelBox& box) {
    const double mid = 0.5 * (box.left + box.right());
    const double curve = scene.CurveY(mid);
    const PixelPoint at{mid, 0.5 * (box.top + box.bottom())};
    if (box.left >= shaded.a + kGap && box.right() <= shaded.b - kGap && box.top > curve &&
        box.bottom() <= floor - kGap) {
      inside.push_back({Plain(box), Distance(at, centre)});
    } else if (box.bottom() < curve) {
      outside.push_back(Toward(scene, box, targets));
    }
  });
  // An inside position where one is clear; the cost of leaving the area
  // outweighs any distance within it.
  for (Candidate& c : outside)
    c.cost += 10.0 * (scene.Area().width + scene.Area().height);
  inside.insert(inside.end(), outside.begin(), outside.end());
  return Best(scene, inside);
}

// The probability of a count: above the bars, with a leader into the
// nearest of the counted bars in the range that are not much lower than
// the tallest.
PlacedLabel PlaceBarsProbability(const Scene& scene, const PlotData& plot, const PixelSize& size) {
  const double floor = scene.Y(0.0);
  double tallest = 0.0;
  for (const PlotBar& bar : plot.bars) {
    if (bar.counted && bar.x >= plot.xMin && bar.x <= plot.xMax)
      tallest = std::max(tallest, floor - scene.Y(bar.p));
  }
  std::vector<PixelPoint> targets;
  for (const PlotBar& bar : plot.bars) {
    const double height = floor - scene.Y(bar.p);
    if (!bar.counted || bar.x < plot.xMin || bar.x > plot.xMax ||
        height < std::min(0.5 * kLeaderDepth, 0.5 * tallest))
      continue;
    // Into the middle of the bar, or beside the mark's line where it runs
    // through the middle.
    double x = bar.x;
    if (x == plot.markX) x -= 0.25 * (bar.width == 1.0 ? 1.0 : bar.width);
    targets.push_back({scene.X(x), floor - height / 2});
  }
  std::vector<Candidate> candidates;
  EachPosition(scene, size, [&](const PixelBox& box) {
    // Where the counted bars lie left of the range: the box at its left end.
    candidates.push_back(targets.empty() ? Candidate{Plain(box), box.left + box.top}
                                         : Toward(scene, box, targets));
  });
  return Best(scene, candidates);
}

// The probability of the bivariate normal: inside the shaded quadrant X <
// h, Y < k between the contours, as near its middle as it can; otherwise
// outside with a leader into it.
PlacedLabel PlaceQuadrantProbability(const Scene& scene, const PlotData& plot,
                                     const PixelSize& size) {
  const PixelBox& area = scene.Area();
  const double h = scene.X(std::clamp(plot.markX, plot.xMin, plot.xMax));
  const double k = scene.Y(std::clamp(plot.markY, plot.yMin, plot.yMax));
  const PixelBox quadrant{area.left, k, h - area.left, area.bottom() - k};
  const PixelPoint centre{0.5 * (quadrant.left + quadrant.right()),
                          0.5 * (quadrant.top + quadrant.bottom())};
  std::vector<Candidate> candidates;
  EachPosition(scene, size, [&](const PixelBox& box) {
    const PixelPoint at{0.5 * (box.left + box.right()), 0.5 * (box.top + box.bottom())};
    if (Contains(Grown(quadrant, -kGap), box)) {
      candidates.push_back({Plain(box), Distance(at, centre)});
    } else {
      candidates.push_back({Pointing(box, centre),
                            10.0 * (area.width + area.height) + LeaderCost(scene, box, centre)});
    }
  });
  return Best(scene, candidates);
}

// A contour's share of the mass on the contour itself, where the contours
// lie furthest apart: along the major axis of the ellipses, up and right
// for a positive correlation, up and left for a negative one, then round
// the contour.
PlacedLabel PlaceContourLabel(const Scene& scene, const PlotData& plot, const PlotLabel& label,
                              const PixelSize& size) {
  const std::vector<PlotPoint>& contour = plot.contours[static_cast<std::size_t>(label.contour)];
  const PixelPoint centre{scene.X(0.0), scene.Y(0.0)};
  // The far end of the major axis: the point of the contour furthest from
  // the centre in the upper half.
  double along = 0.25 * std::numbers::pi;
  double furthest = -1.0;
  for (const PlotPoint& p : contour) {
    const PixelPoint at{scene.X(p.x), scene.Y(p.y)};
    const double d = Distance(at, centre);
    if (at.y <= centre.y && d > furthest) {
      furthest = d;
      along = std::atan2(centre.y - at.y, at.x - centre.x);
    }
  }
  std::vector<Candidate> candidates;
  for (const PlotPoint& p : contour) {
    const PixelPoint at{scene.X(p.x), scene.Y(p.y)};
    const double angle = std::atan2(centre.y - at.y, at.x - centre.x);
    double turn = std::fabs(angle - along);
    turn = std::min(turn, 2.0 * std::numbers::pi - turn);
    candidates.push_back(
        {Plain({at.x - 0.5 * size.width, at.y - 0.5 * size.height, size.width, size.height}),
         turn});
  }
  return Best(scene, candidates, label.contour);
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(const PlotData& plot, const std::vector<PixelSize>& sizes,
                                     const PixelBox& area) {
  std::vector<PlacedLabel> placed;
  if (!(area.width > 0.0 && area.height > 0.0 && plot.xMax > plot.xMin && plot.yMax > plot.yMin))
    return std::vector<PlacedLabel>(plot.labels.size());
  Scene scene(plot, area);
  for (std::size_t i = 0; i < plot.labels.size(); ++i) {
    const PlotLabel& label = plot.labels[i];
    const PixelSize size = i < sizes.size() ? sizes[i] : PixelSize{};
    PlacedLabel where;
    switch (label.role) {
      case LabelRole::Mark:
        where = PlaceMarkX(scene, plot, size);
        break;
      case LabelRole::SecondMark:
        where = PlaceMarkY(scene, plot, size);
        break;
      case LabelRole::Probability:
        if (plot.kind == PlotKind::Density)
          where = PlaceDensityProbability(scene, plot, size);
        else if (plot.kind == PlotKind::Bars)
          where = PlaceBarsProbability(scene, plot, size);
        else
          where = PlaceQuadrantProbability(scene, plot, size);
        break;
      case LabelRole::Contour:
        where = PlaceContourLabel(scene, plot, label, size);
        break;
    }
    scene.Place(where.box);
    placed.push_back(where);
  }
  return placed;
}

namespace plot {

void AddLabels(PlotData& plot) {
  if (plot.kind == PlotKind::Message) return;
  const bool joint = plot.kind == PlotKind::Contours;
  if (plot.markInside || joint) plot.labels.push_back({LabelRole::Mark, plot.markXText});
  if (joint) plot.labels.push_back({LabelRole::SecondMark, plot.markYText});
  bool shaded = joint || !plot.shadedCurve.empty();
  for (const PlotBar& bar : plot.bars)
    shaded = shaded || bar.counted;
  if (shaded) plot.labels.push_back({LabelRole::Probability, plot.probabilityLabel});
  for (std::size_t i = 0; i < plot.contourLabels.size(); ++i)
    plot.labels.push_back({LabelRole::Contour, plot.contourLabels[i], static_cast<int>(i)});
}

}  // namespace plot

}  // namespace probcalc
