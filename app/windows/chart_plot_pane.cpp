#include "app/windows/chart_plot_pane.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsLineItem>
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
// Padding around a label's text.
constexpr qreal kNotePadding = 2.0;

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
  for (const Note& note : notes_) {
    delete note.leader;
    delete note.box;
  }
  notes_.clear();
  plot_ = PlotData{};
  chart_->removeAllSeries();
  // Whatever area series did not take with them.
  for (const QPointer<QLineSeries>& edge : edges_)
    delete edge.data();
  edges_.clear();
}

void ChartPlotPane::Draw(const PlotRequest& request) {
  Draw(BuildPlot(request));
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
  plot_ = plot;
  for (const PlotLabel& label : plot.labels)
    AddNote(label);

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

// A label's box: the probability in bold blue, the marks in red, a
// contour's share in plain blue on a lighter box.
void ChartPlotPane::AddNote(const PlotLabel& label) {
  const bool strong = label.role == LabelRole::Probability;
  const bool contour = label.role == LabelRole::Contour;
  const QColor ink = strong ? kCurve : (contour ? kContour : kMark);
  auto* box = new QGraphicsRectItem(chart_);
  box->setPen(contour ? QPen(Qt::NoPen) : QPen(ink, 0.8));
  box->setBrush(contour ? QColor(255, 255, 255, 200) : QColor(255, 255, 255, 225));
  box->setZValue(10);
  auto* text = new QGraphicsSimpleTextItem(Text(label.text), box);
  QFont f = font();
  f.setBold(strong);
  text->setFont(f);
  text->setBrush(ink);
  const qreal padding = contour ? 1.0 : kNotePadding;
  text->setPos(padding, padding);
  box->setRect(
      QRectF(QPointF(0, 0), text->boundingRect().size() + QSizeF(2 * padding, 2 * padding)));
  auto* leader = new QGraphicsLineItem(chart_);
  leader->setPen(QPen(ink, 1.0));
  leader->setZValue(9);
  leader->hide();
  notes_.push_back({box, leader});
}

void ChartPlotPane::DrawDensity(const PlotData& plot) {
  Fill(plot.shadedCurve, 0.0, kShade);
  QLineSeries* curve = Line(plot.curve);
  curve->setPen(QPen(kCurve, 2.0));
  chart_->addSeries(curve);
  curve->attachAxis(xAxis_);
  curve->attachAxis(yAxis_);
  if (plot.markInside) MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
}

void ChartPlotPane::DrawBars(const PlotData& plot) {
  std::vector<PlotPoint> plain;
  std::vector<PlotPoint> counted;
  std::vector<PlotPoint> marked;
  for (const PlotBar& bar : plot.bars) {
    std::vector<PlotPoint>& pulses = bar.x == plot.markX ? marked : (bar.counted ? counted : plain);
    // Single counts stand apart; groups of counts touch.
    const double half = bar.width == 1.0 ? kBarHalfWidth : 0.5 * bar.width;
    pulses.push_back({bar.x - half, 0.0});
    pulses.push_back({bar.x - half, bar.p});
    pulses.push_back({bar.x + half, bar.p});
    pulses.push_back({bar.x + half, 0.0});
  }
  Fill(plain, 0.0, kBar);
  Fill(counted, 0.0, kCountedBar);
  Fill(marked, 0.0, kMarkedBar);
  if (plot.markInside) MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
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
  }
  if (plot.markInside) {
    MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax);
    MarkLine(plot.xMin, plot.markY, plot.xMax, plot.markY);
  }
}

// Puts each label where the plot model places it for the plot area's
// present size, with its leader line where it has one.
void ChartPlotPane::PlaceNotes() {
  if (notes_.empty()) return;
  const QRectF area = chart_->plotArea();
  std::vector<PixelSize> sizes;
  for (const Note& note : notes_)
    sizes.push_back({note.box->rect().width(), note.box->rect().height()});
  const std::vector<PlacedLabel> placed =
      PlaceLabels(plot_, sizes, {area.left(), area.top(), area.width(), area.height()});
  for (std::size_t i = 0; i < notes_.size() && i < placed.size(); ++i) {
    const PlacedLabel& where = placed[i];
    notes_[i].box->setPos(where.box.left, where.box.top);
    notes_[i].leader->setLine(where.from.x, where.from.y, where.to.x, where.to.y);
    notes_[i].leader->setVisible(where.leader);
  }
}

PlotPane* ChartPlotPaneFactory::CreatePane(QWidget* parent) {
  return new ChartPlotPane(parent);
}

}  // namespace probcalc
