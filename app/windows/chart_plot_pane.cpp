#include "app/windows/chart_plot_pane.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPen>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

namespace probcalc {

namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The colours of the picture: the density and its shaded area in blues,
// the uncounted bars paler, the marks in red.
const QColor kCurve(0, 62, 126);
const QColor kShade(64, 128, 196, 150);
const QColor kBar(178, 190, 206);
const QColor kCountedBar(64, 128, 196);
const QColor kMarkedBar(0, 62, 126);
const QColor kQuadrant(64, 128, 196, 90);
const QColor kMark(196, 28, 28);
const QColor kContour(0, 62, 126);

// Half the width of the bar of a single count.
constexpr double kBarHalfWidth = 0.4;
// About this many ticks on an axis.
constexpr double kTickCount = 6.0;
// Padding around a note's text, and its gap from the point it marks.
constexpr qreal kNotePadding = 2.0;
constexpr qreal kNoteGap = 3.0;

// A tick interval of 1, 2 or 5 times a power of ten.
double NiceStep(double span) {
  const double raw = span / kTickCount;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10.0 * power;
}

}  // namespace

ChartPlotPane::ChartPlotPane(QWidget* parent) : PlotPane(parent) {
  setObjectName(QStringLiteral("PlotPane"));
  setAccessibleName(QStringLiteral("Plot"));

  chart_ = new QChart;
  chart_->legend()->hide();
  chart_->setBackgroundRoundness(0);
  chart_->setMargins(QMargins(2, 2, 10, 2));
  QFont title = font();
  title.setBold(true);
  title.setPointSizeF(font().pointSizeF() + 1.0);
  chart_->setTitleFont(title);
  xAxis_ = new QValueAxis;
  yAxis_ = new QValueAxis;
  for (QValueAxis* axis : {xAxis_, yAxis_}) {
    axis->setLabelsFont(font());
    axis->setTitleFont(font());
    axis->setMinorTickCount(0);
    axis->setTickType(QValueAxis::TicksDynamic);
  }
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  connect(chart_, &QChart::plotAreaChanged, this, [this] { PlaceNotes(); });

  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("PlotView"));
  view_->setAccessibleName(QStringLiteral("Distribution plot"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->viewport()->setFocusPolicy(Qt::NoFocus);

  results_ = new QLabel(this);
  results_->setObjectName(QStringLiteral("PlotResults"));
  results_->setAccessibleName(QStringLiteral("Plot results"));
  results_->setTextInteractionFlags(Qt::NoTextInteraction);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("PlotMessage"));
  message_->setAccessibleName(QStringLiteral("Plot message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(view_, 1);
  layout->addWidget(results_);
  layout->addWidget(message_, 1);
  message_->hide();
}

ChartPlotPane::~ChartPlotPane() {
  Clear();
}

void ChartPlotPane::Clear() {
  for (const Note& note : notes_)
    delete note.box;
  notes_.clear();
  chart_->removeAllSeries();
  // Whatever area series did not take with them.
  for (const QPointer<QLineSeries>& edge : edges_)
    delete edge.data();
  edges_.clear();
}

void ChartPlotPane::Draw(int index, const std::array<double, 4>& inputs,
                         const std::array<std::string, 3>& resultTexts) {
  Draw(BuildPlot(index, inputs, resultTexts));
}

void ChartPlotPane::Draw(const PlotData& plot) {
  Clear();
  if (plot.kind == PlotKind::Message) {
    view_->hide();
    results_->hide();
    message_->setText(Text(plot.message));
    message_->show();
    setAccessibleDescription(message_->text());
    return;
  }
  message_->hide();
  view_->show();
  results_->show();

  chart_->setTitle(Text(plot.title));
  SetAxis(xAxis_, plot.xMin, plot.xMax, plot.xLabel, plot.kind == PlotKind::Bars);
  SetAxis(yAxis_, plot.yMin, plot.yMax, plot.yLabel, false);
  switch (plot.kind) {
    case PlotKind::Density:
      DrawDensity(plot);
      break;
    case PlotKind::Bars:
      DrawBars(plot);
      break;
    case PlotKind::Contours:
      DrawContours(plot);
      break;
    case PlotKind::Message:
      break;
  }

  QStringList lines;
  for (const std::string& line : plot.resultLines)
    lines << Text(line);
  if (!plot.contourLabels.empty()) {
    QStringList shares;
    for (const std::string& label : plot.contourLabels)
      shares << Text(label);
    lines << QStringLiteral("The contours enclose %1 of the probability.")
                 .arg(shares.join(QStringLiteral(", ")));
  }
  if (!plot.markInside) {
    lines << QStringLiteral("%1 lies beyond the plotted range.").arg(Text(plot.markXText));
  }
  results_->setText(lines.join(QLatin1Char('\n')));

  QStringList description{Text(plot.title), Text(plot.markXText)};
  if (!plot.markYText.empty()) description << Text(plot.markYText);
  description << QStringLiteral("Shaded: %1").arg(Text(plot.probabilityText)) << lines;
  setAccessibleDescription(description.join(QStringLiteral("; ")));
  PlaceNotes();
}

void ChartPlotPane::SetAxis(QValueAxis* axis, double lo, double hi, const std::string& title,
                            bool counts) {
  axis->setRange(lo, hi);
  axis->setTitleText(Text(title));
  // Counts are ticked one by one while there are few of them.
  constexpr double kCountsTickedEach = 15.0;
  double step = NiceStep(hi - lo);
  if (counts) step = hi - lo <= kCountsTickedEach ? 1.0 : std::max(1.0, std::round(step));
  axis->setTickAnchor(std::ceil(lo / step) * step);
  axis->setTickInterval(step);
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  const bool large = std::max(std::fabs(lo), std::fabs(hi)) >= 1e6;
  axis->setLabelFormat(large ? QStringLiteral("%g") : QStringLiteral("%.%1f").arg(decimals));
}

QLineSeries* ChartPlotPane::Line(const std::vector<PlotPoint>& points) {
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(points.size()));
  for (const PlotPoint& point : points)
    list.append(QPointF(point.x, point.y));
  auto* series = new QLineSeries;
  series->replace(list);
  return series;
}

// The area between the points and the level `floor`.
void ChartPlotPane::Fill(const std::vector<PlotPoint>& upper, double floor, const QColor& color) {
  if (upper.empty()) return;
  std::vector<PlotPoint> lower = upper;
  for (PlotPoint& point : lower)
    point.y = floor;
  QLineSeries* top = Line(upper);
  QLineSeries* bottom = Line(lower);
  edges_.emplace_back(top);
  edges_.emplace_back(bottom);
  auto* area = new QAreaSeries(top, bottom);
  area->setPen(Qt::NoPen);
  area->setBrush(color);
  chart_->addSeries(area);
  area->attachAxis(xAxis_);
  area->attachAxis(yAxis_);
}

void ChartPlotPane::MarkLine(double x0, double y0, double x1, double y1) {
  QLineSeries* line = Line({{x0, y0}, {x1, y1}});
  line->setPen(QPen(kMark, 1.5, Qt::DashLine));
  chart_->addSeries(line);
  line->attachAxis(xAxis_);
  line->attachAxis(yAxis_);
}

void ChartPlotPane::AddNote(const QString& text, QPointF at, Qt::Alignment align, bool strong) {
  auto* box = new QGraphicsRectItem(chart_);
  box->setPen(QPen(strong ? kCurve : kMark, 0.8));
  box->setBrush(QColor(255, 255, 255, 225));
  box->setZValue(10);
  auto* label = new QGraphicsSimpleTextItem(text, box);
  QFont f = font();
  f.setBold(strong);
  label->setFont(f);
  label->setBrush(strong ? kCurve : kMark);
  label->setPos(kNotePadding, kNotePadding);
  box->setRect(QRectF(QPointF(0, 0),
                      label->boundingRect().size() + QSizeF(2 * kNotePadding, 2 * kNotePadding)));
  notes_.push_back({box, at, align});
}

void ChartPlotPane::DrawDensity(const PlotData& plot) {
  Fill(plot.shadedCurve, 0.0, kShade);
  QLineSeries* curve = Line(plot.curve);
  curve->setPen(QPen(kCurve, 2.0));
  chart_->addSeries(curve);
  curve->attachAxis(xAxis_);
  curve->attachAxis(yAxis_);
  if (plot.markInside) {
    MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
    const bool right = plot.markX > plot.xMin + 0.7 * (plot.xMax - plot.xMin);
    AddNote(Text(plot.markXText), QPointF(plot.markX, plot.yMax),
            Qt::AlignTop | (right ? Qt::AlignRight : Qt::AlignLeft), false);
  }
  if (plot.shadedCurve.empty()) return;
  // The probability inside its area when the area is wide and tall enough;
  // otherwise beside a narrow lower tail, right of its end, or just above
  // the curve over the middle of the area.
  const double a = plot.shadedCurve.front().x;
  const double b = plot.shadedCurve.back().x;
  const double middle = 0.5 * (a + b);
  const auto nearest = std::min_element(plot.shadedCurve.begin(), plot.shadedCurve.end(),
                                        [middle](PlotPoint p, PlotPoint q) {
                                          return std::fabs(p.x - middle) < std::fabs(q.x - middle);
                                        });
  const double height = nearest->y;
  const bool inside = b - a >= 0.25 * (plot.xMax - plot.xMin) && height >= 0.3 * plot.yMax;
  if (inside) {
    AddNote(Text(plot.probabilityText), QPointF(middle, 0.45 * height), Qt::AlignCenter, true);
  } else if (a == plot.xMin) {
    AddNote(Text(plot.probabilityText), QPointF(b, plot.shadedCurve.back().y),
            Qt::AlignBottom | Qt::AlignLeft, true);
  } else {
    AddNote(Text(plot.probabilityText), QPointF(middle, height), Qt::AlignBottom | Qt::AlignHCenter,
            true);
  }
}

void ChartPlotPane::DrawBars(const PlotData& plot) {
  std::vector<PlotPoint> plain;
  std::vector<PlotPoint> counted;
  std::vector<PlotPoint> marked;
  double countedLo = plot.xMax;
  double countedHi = plot.xMin;
  for (const PlotBar& bar : plot.bars) {
    std::vector<PlotPoint>& pulses = bar.x == plot.markX ? marked : (bar.counted ? counted : plain);
    // Single counts stand apart; groups of counts touch.
    const double half = bar.width == 1.0 ? kBarHalfWidth : 0.5 * bar.width;
    pulses.push_back({bar.x - half, 0.0});
    pulses.push_back({bar.x - half, bar.p});
    pulses.push_back({bar.x + half, bar.p});
    pulses.push_back({bar.x + half, 0.0});
    if (bar.counted) {
      countedLo = std::min(countedLo, bar.x);
      countedHi = std::max(countedHi, bar.x);
    }
  }
  Fill(plain, 0.0, kBar);
  Fill(counted, 0.0, kCountedBar);
  Fill(marked, 0.0, kMarkedBar);
  if (plot.markInside) {
    MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
    const bool right = plot.markX > plot.xMin + 0.7 * (plot.xMax - plot.xMin);
    AddNote(Text(plot.markXText), QPointF(plot.markX, plot.yMax),
            Qt::AlignTop | (right ? Qt::AlignRight : Qt::AlignLeft), false);
  }
  // The probability in the room above the bars, over the counted ones.
  if (countedHi >= countedLo) {
    const double middle = std::clamp(0.5 * (countedLo + countedHi), plot.xMin, plot.xMax);
    AddNote(Text(plot.probabilityText), QPointF(middle, plot.yMax), Qt::AlignTop | Qt::AlignHCenter,
            true);
  }
}

void ChartPlotPane::DrawContours(const PlotData& plot) {
  const double h = std::clamp(plot.markX, plot.xMin, plot.xMax);
  const double k = std::clamp(plot.markY, plot.yMin, plot.yMax);
  Fill({{plot.xMin, k}, {h, k}}, plot.yMin, kQuadrant);
  for (std::size_t i = 0; i < plot.contours.size(); ++i) {
    QLineSeries* contour = Line(plot.contours[i]);
    contour->setPen(QPen(kContour, 1.2));
    chart_->addSeries(contour);
    contour->attachAxis(xAxis_);
    contour->attachAxis(yAxis_);
    // Every other contour's share of the mass, right of its rightmost
    // point, where the labels of neighbours do not meet.
    if (i % 2 == 0) {
      const auto right = std::max_element(plot.contours[i].begin(), plot.contours[i].end(),
                                          [](PlotPoint p, PlotPoint q) { return p.x < q.x; });
      auto* box = new QGraphicsRectItem(chart_);
      box->setPen(Qt::NoPen);
      box->setBrush(QColor(255, 255, 255, 170));
      auto* label = new QGraphicsSimpleTextItem(Text(plot.contourLabels[i]), box);
      label->setFont(font());
      label->setBrush(kContour);
      box->setRect(label->boundingRect());
      notes_.push_back({box, QPointF(right->x, right->y), Qt::AlignLeft | Qt::AlignVCenter});
    }
  }
  if (plot.markInside) {
    MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
    MarkLine(plot.xMin, plot.markY, plot.xMax, plot.markY);
  }
  AddNote(Text(plot.markXText), QPointF(h, plot.yMax), Qt::AlignTop | Qt::AlignLeft, false);
  AddNote(Text(plot.markYText), QPointF(plot.xMax, k), Qt::AlignBottom | Qt::AlignRight, false);
  AddNote(Text(plot.probabilityText), QPointF(0.5 * (plot.xMin + h), 0.5 * (plot.yMin + k)),
          Qt::AlignCenter, true);
}

// Puts each note beside its point, inside the plot area, below any earlier
// note it would cover.
void ChartPlotPane::PlaceNotes() {
  if (chart_->series().isEmpty()) return;
  QAbstractSeries* reference = chart_->series().constFirst();
  const QRectF area = chart_->plotArea();
  std::vector<QRectF> placed;
  for (const Note& note : notes_) {
    const QPointF at = chart_->mapToPosition(note.at, reference);
    QRectF box = note.box->rect();
    QPointF corner = at;
    if (note.align & Qt::AlignLeft) corner.rx() += kNoteGap;
    if (note.align & Qt::AlignRight) corner.rx() -= box.width() + kNoteGap;
    if (note.align & Qt::AlignHCenter) corner.rx() -= box.width() / 2;
    if (note.align & Qt::AlignTop) corner.ry() += kNoteGap;
    if (note.align & Qt::AlignBottom) corner.ry() -= box.height() + kNoteGap;
    if (note.align & Qt::AlignVCenter) corner.ry() -= box.height() / 2;
    box.moveTopLeft(corner);
    for (const QRectF& other : placed) {
      if (box.intersects(other)) box.moveTop(other.bottom() + 1.0);
    }
    box.moveLeft(
        std::clamp(box.left(), area.left(), std::max(area.left(), area.right() - box.width())));
    box.moveTop(
        std::clamp(box.top(), area.top(), std::max(area.top(), area.bottom() - box.height())));
    note.box->setPos(box.topLeft() - note.box->rect().topLeft());
    placed.push_back(box);
  }
}

PlotPane* ChartPlotPaneFactory::CreatePane(QWidget* parent) {
  return new ChartPlotPane(parent);
}

}  // namespace probcalc
