/*
 * Draws a probability plot with Qt Charts, and lets the user choose the shaded tail, move the
 * marks, and copy or save the picture. BuildPlot turns a request into a model, which is kept;
 * Render reshades a copy of it for the chosen tail and passes that on to be drawn, the chart's
 * series being rebuilt from nothing. A new tail or bound A just renders again, while a move of X
 * goes out through the host's calculate callback. The labels are graphics items laid over the
 * chart in pixels, so they are placed again when the plot area changes.
 */
#include "app/windows/chart_plot_pane.h"

#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRadioButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/core/details.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"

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
// The second bound of an interval.
const QColor kBound(150, 80, 0);

// Half the width of the bar of a single count.
constexpr double kBarHalfWidth = 0.4;
// About this many ticks on an axis.
constexpr double kTickCount = 6.0;
// Padding around a label's text.
constexpr qreal kNotePadding = 2.0;
// Space above and below the line under the chart in the picture.
constexpr int kFooterPadding = 4;
// A mark is grabbed this many pixels either side of its line.
constexpr qreal kGrabReach = 6.0;
// An arrow key moves a mark by this share of the shown range.
constexpr double kStepsAcross = 100.0;
// Details that take longer than this wait for the end of a drag.
constexpr qint64 kSlowDetailsMs = 100;

// The choices in the order of their buttons, with their captions.
constexpr Tail kTails[] = {Tail::Lower, Tail::Upper, Tail::TwoSided, Tail::Between, Tail::Outside};
// Kept in the order of kTails: one index serves for the choice, its caption and the id of its
// button. The ampersand marks the shortcut letter.
constexpr const char* kTailCaptions[] = {"&Lower", "&Upper", "&Two-sided", "&Between", "&Outside"};

// True for the two choices that need the bound A beside X.
bool Interval(Tail tail) {
  return tail == Tail::Between || tail == Tail::Outside;
}

// The density over [lo, hi] within the plotted range, from the curve's
// points and the density at the ends, cut where the curve is cut.
std::vector<PlotPoint> Segment(const PlotData& plot, double lo, double hi) {
  // The region is cut to the plotted range, so an infinite end is allowed: on a plot from -4 to 4,
  // a region from 1.5 to infinity becomes 1.5 to 4.
  const double a = std::max(lo, plot.xMin);
  const double b = std::min(hi, plot.xMax);
  std::vector<PlotPoint> points;
  // The test is negated so that a NaN bound, for which a < b is false, gives no points either.
  if (!(a < b) || !plot.density) return points;
  const auto at = [&](double x) {
    const double y = plot.density(x);
    // Where the density is infinite, as it may be at an end of its range, the outline stops at the
    // top of the plot.
    return std::isfinite(y) ? std::clamp(y, 0.0, plot.yMax) : plot.yMax;
  };
  points.push_back({a, at(a)});
  for (const PlotPoint& point : plot.curve) {
    // Strict on both sides, because the two ends are added separately and a curve point lying on
    // one would otherwise appear twice.
    if (point.x > a && point.x < b) points.push_back(point);
  }
  points.push_back({b, at(b)});
  return points;
}

// A value rounded to a tenth of the step, so that its shortest text stays
// short.
double Rounded(double value, double step) {
  if (!std::isfinite(value) || !(step > 0)) return value;
  // For a step of 0.08 the logarithm gives 1.09, whose floor plus one is 2 decimals, so 1.23456
  // becomes 1.23.
  const int decimals = static_cast<int>(std::floor(-std::log10(step))) + 1;
  if (decimals <= 0) {
    // Steps of 10 and more round to whole powers of ten: a step of 50 gives -1 decimals and a
    // grain of 10, so 1234 becomes 1230.
    const double grain = std::pow(10.0, -decimals);
    return std::round(value / grain) * grain;
  }
  std::array<char, 400> buffer;
  // Writing the decimal and reading it back gives the double nearest to it, which then prints as
  // that short text; scaling by a power of ten could leave a stray last digit. A value whose text
  // does not fit the buffer is returned unrounded.
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
  if (ec != std::errc()) return value;
  double rounded = value;
  std::from_chars(buffer.data(), end, rounded);
  return rounded;
}

// A tick interval of 1, 2 or 5 times a power of ten.
double NiceStep(double span) {
  // The span must be positive, as its logarithm is taken. A span of 8 gives a raw step of 1.33 and
  // a power of 1, so the step is 2.
  const double raw = span / kTickCount;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  // Reached when the raw step is above five times the power: a span of 42 gives 7, and the step is
  // 10.
  return 10.0 * power;
}

}  // namespace

// Builds the widgets once, with the message, details and choices hidden; drawing later decides
// which of them show.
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
    // The anchor and interval that SetAxis computes take effect just with dynamic ticks; fixed
    // ticks would divide the range evenly at unround values.
    axis->setTickType(QValueAxis::TicksDynamic);
  }
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  // The labels stand at pixel positions, so a resize, or axis labels that take more room, would
  // leave them in the wrong place without this.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { PlaceNotes(); });

  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("PlotView"));
  view_->setAccessibleName(QStringLiteral("Distribution plot"));
  view_->setAccessibleDescription(
      QStringLiteral("Left and Right move X, with Shift the bound A; the menu key copies or saves "
                     "the picture"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The chart takes the focus, for the arrow keys that move its marks.
  // The viewport passes a focus policy on to the view, its focus proxy:
  // the view's own is set after it.
  view_->viewport()->setFocusPolicy(Qt::NoFocus);
  view_->setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held, and the cursor could not change as
  // it passes over a mark.
  view_->viewport()->setMouseTracking(true);
  // Both are watched because the keys come to the view, which has the focus, and the mouse events
  // to its viewport.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PlotMenu"));
  QAction* copy = menu_->addAction(QStringLiteral("Copy &Picture"));
  copy->setObjectName(QStringLiteral("CopyPicture"));
  connect(copy, &QAction::triggered, this, [this] { CopyPicture(); });
  QAction* save = menu_->addAction(QStringLiteral("&Save Picture..."));
  save->setObjectName(QStringLiteral("SavePicture"));
  connect(save, &QAction::triggered, this, [this] { SavePicture(); });
  // The view gets its viewport's menu requests, at the viewport's points.
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_->viewport()->mapToGlobal(at)); });

  results_ = new QLabel(this);
  results_->setObjectName(QStringLiteral("PlotResults"));
  results_->setAccessibleName(QStringLiteral("Plot results"));
  results_->setTextInteractionFlags(Qt::NoTextInteraction);
  results_->setWordWrap(true);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("PlotMessage"));
  message_->setAccessibleName(QStringLiteral("Plot message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  details_ = new QLabel(this);
  details_->setObjectName(QStringLiteral("PlotDetails"));
  details_->setAccessibleName(QStringLiteral("Details"));
  details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  details_->setTextInteractionFlags(Qt::NoTextInteraction);

  choices_ = new QGroupBox(QStringLiteral("Probability"), this);
  choices_->setObjectName(QStringLiteral("PlotChoices"));
  choices_->setAccessibleName(QStringLiteral("Probability"));
  {
    // A disabled choice stays legible on the window's grey.
    QPalette palette = choices_->palette();
    const QColor grey(112, 112, 112);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      palette.setColor(QPalette::Disabled, role, grey);
    choices_->setPalette(palette);
  }
  choiceGroup_ = new QButtonGroup(this);
  auto* grid = new QGridLayout(choices_);
  grid->setContentsMargins(6, 2, 6, 4);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  for (int i = 0; i < 5; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(kTailCaptions[i]), choices_);
    button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    button->setObjectName(QStringLiteral("Tail(%1)").arg(i));
    choiceGroup_->addButton(button, i);
    // Filled column by column, three to a column: button 3 goes to row 0 of the second column,
    // which leaves row 2 there for the bound A.
    grid->addWidget(button, i % 3, i / 3);
    choiceButtons_[static_cast<std::size_t>(i)] = button;
  }
  // Checked before the signal is connected, so that building the pane does not call ChooseTail.
  choiceButtons_[0]->setChecked(true);
  connect(choiceGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // The signal comes for the button switched off as well as for the one switched on; the second
    // alone names the new choice.
    if (checked) ChooseTail(kTails[id]);
  });
  boundLabel_ = new QLabel(QStringLiteral("A"), choices_);
  boundBox_ = new QLineEdit(choices_);
  boundBox_->setObjectName(QStringLiteral("BoundA"));
  boundBox_->setAccessibleName(QStringLiteral("Bound A"));
  boundBox_->setAccessibleDescription(
      QStringLiteral("The second bound of Between and Outside; Shift with the arrow keys moves it "
                     "on the chart"));
  boundLabel_->setBuddy(boundBox_);
  // The event filter takes Return for itself, so this signal is left to report that the focus has
  // gone from the box.
  connect(boundBox_, &QLineEdit::editingFinished, this, [this] { BoundTyped(); });
  // Return takes the bound; it does not press the window's Calculate.
  boundBox_->installEventFilter(this);
  auto* bound = new QHBoxLayout;
  bound->setSpacing(4);
  bound->addWidget(boundLabel_);
  bound->addWidget(boundBox_, 1);
  grid->addLayout(bound, 2, 1);
  tailText_ = new QLabel(choices_);
  tailText_->setObjectName(QStringLiteral("PlotTail"));
  tailText_->setAccessibleName(QStringLiteral("Shaded probability"));
  tailText_->setWordWrap(true);
  tailText_->setTextInteractionFlags(Qt::NoTextInteraction);
  grid->addWidget(tailText_, 3, 0, 1, 2);
  choiceNote_ = new QLabel(choices_);
  choiceNote_->setObjectName(QStringLiteral("PlotChoiceNote"));
  choiceNote_->setAccessibleName(QStringLiteral("Choices not available"));
  choiceNote_->setWordWrap(true);
  grid->addWidget(choiceNote_, 4, 0, 1, 2);
  choiceNote_->hide();

  auto* below = new QHBoxLayout;
  below->setSpacing(8);
  below->addWidget(details_, 0, Qt::AlignTop);
  below->addWidget(choices_, 1, Qt::AlignTop);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(view_, 1);
  layout->addWidget(results_);
  layout->addLayout(below);
  // The message has the same stretch as the chart, and one of the two is hidden at a time, so the
  // visible one takes the free height.
  layout->addWidget(message_, 1);
  message_->hide();
  details_->hide();
  choices_->hide();
}

ChartPlotPane::~ChartPlotPane() {
  // Done in the body, while the chart and its items still exist; Qt deletes the child widgets
  // after it.
  Clear();
}

// Takes down what a drawing put up and leaves the chart and its axes in place. With no notes and
// no bound label left, a change of plot area in the middle of the next drawing finds nothing for
// PlaceNotes to move.
void ChartPlotPane::Clear() {
  for (const Note& note : notes_) {
    // The text is a child item of the box and goes with it, but the leader hangs on the chart and
    // needs its own delete.
    delete note.leader;
    delete note.box;
  }
  notes_.clear();
  delete boundNote_;
  boundNote_ = nullptr;
  plot_ = PlotData{};
  chart_->removeAllSeries();
  // Whatever area series did not take with them.
  for (const QPointer<QLineSeries>& edge : edges_)
    delete edge.data();
  edges_.clear();
}

void ChartPlotPane::Draw(const PlotRequest& request) {
  // Kept because later renders, mark moves and the details work from the same request without a
  // new one arriving.
  request_ = request;
  model_ = BuildPlot(request);
  // An empty point_ means that the row has no X to move; the choices, the bound and the dragging
  // all go by it.
  point_.reset();
  if (model_.kind != PlotKind::Message && host_.calculator != nullptr)
    point_ = PointOf(*host_.calculator, request.index);
  // The order matters. This may put the tail back to Lower, which Render then uses, and the
  // details come before Render because the drawing shows their label only if it has text.
  UpdateChoices();
  UpdateDetails();
  Render();
}

void ChartPlotPane::Draw(const PlotData& plot) {
  Clear();
  // A message takes the place of the chart and all that goes with it, and becomes the pane's
  // accessible description too.
  if (plot.kind == PlotKind::Message) {
    view_->hide();
    results_->hide();
    details_->hide();
    choices_->hide();
    message_->setText(Text(plot.message));
    message_->show();
    setAccessibleDescription(message_->text());
    return;
  }
  message_->hide();
  view_->show();
  results_->show();
  details_->setVisible(!details_->text().isEmpty());
  choices_->setVisible(host_.calculator != nullptr);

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
  // Set before the bound and the labels are drawn, as DrawBound and PlaceNotes read it; until here
  // it is the empty plot that Clear left.
  plot_ = plot;
  DrawBound();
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
  // The line of a mark outside the range is not drawn, so its value is told in words instead.
  if (!plot.markInside) {
    lines << QStringLiteral("%1 lies beyond the plotted range.").arg(Text(plot.markXText));
  }
  // The results side by side as far as the pane is wide, each kept whole.
  QStringList whole;
  for (const QString& line : lines)
    whole << QString(line).replace(QLatin1Char(' '), QChar(0x00A0));
  results_->setText(whole.join(QStringLiteral("   ")));

  QStringList description{Text(plot.title), Text(plot.markXText)};
  if (!plot.markYText.empty()) description << Text(plot.markYText);
  description << QStringLiteral("Shaded: %1").arg(Text(plot.probabilityText)) << lines;
  setAccessibleDescription(description.join(QStringLiteral("; ")));
  // Called directly because the chart signals a changed plot area, and a redraw at the same size
  // may not change it.
  PlaceNotes();
}

void ChartPlotPane::SetAxis(QValueAxis* axis, double lo, double hi, const std::string& title,
                            bool counts) {
  axis->setRange(lo, hi);
  axis->setTitleText(Text(title));
  // Counts are ticked one by one while there are few of them.
  constexpr double kCountsTickedEach = 15.0;
  double step = NiceStep(hi - lo);
  // A count axis whose range is at most 15 wide has a tick for each count. A wider one takes the
  // usual step, kept whole and at least 1: a range of 41 gives a step of 10.
  if (counts) step = hi - lo <= kCountsTickedEach ? 1.0 : std::max(1.0, std::round(step));
  // Ticks are laid out from the anchor, here the first multiple of the step at or above the low
  // end, so they fall on round values: a low end of -3.7 with a step of 1 gives -3.
  axis->setTickAnchor(std::ceil(lo / step) * step);
  axis->setTickInterval(step);
  // A step of 0.05 needs 2 decimals, as 1.301 rounds up. The small amount taken off keeps a step
  // of 0.1 at 1 decimal should its logarithm come out a hair above 1.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // From a million on, whole numbers would crowd the axis; %g writes 2000000 as 2e+06.
  const bool large = std::max(std::fabs(lo), std::fabs(hi)) >= 1e6;
  axis->setLabelFormat(large ? QStringLiteral("%g") : QStringLiteral("%.%1f").arg(decimals));
}

// The series returned has no owner and no axes yet: the caller hands it to the chart or to an
// area, and styles it.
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
  // Callers pass whatever points they gathered, which may be none, as when no bar is left
  // uncounted.
  if (upper.empty()) return;
  std::vector<PlotPoint> lower = upper;
  for (PlotPoint& point : lower)
    point.y = floor;
  QLineSeries* top = Line(upper);
  QLineSeries* bottom = Line(lower);
  // Remembered so that Clear can delete the edges that do not go with their area.
  edges_.emplace_back(top);
  edges_.emplace_back(bottom);
  auto* area = new QAreaSeries(top, bottom);
  area->setPen(Qt::NoPen);
  area->setBrush(color);
  // The area must be in the chart before the axes are attached, since Qt refuses an axis for a
  // series outside a chart. The same order holds for the lines below.
  chart_->addSeries(area);
  area->attachAxis(xAxis_);
  area->attachAxis(yAxis_);
}

// A series in data coordinates, so unlike the labels the line follows the axes by itself when the
// pane is resized.
void ChartPlotPane::MarkLine(double x0, double y0, double x1, double y1, const QColor& color) {
  QLineSeries* line = Line({{x0, y0}, {x1, y1}});
  line->setPen(QPen(color, 1.5, Qt::DashLine));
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
  // A child of the box, so that moving the box moves its text.
  auto* text = new QGraphicsSimpleTextItem(Text(label.text), box);
  QFont f = font();
  f.setBold(strong);
  text->setFont(f);
  text->setBrush(ink);
  const qreal padding = contour ? 1.0 : kNotePadding;
  text->setPos(padding, padding);
  // Sized from the text as it is drawn: a text of 60 by 14 pixels with a padding of 2 gives a box
  // of 64 by 18. The placing of labels relies on this size.
  box->setRect(
      QRectF(QPointF(0, 0), text->boundingRect().size() + QSizeF(2 * padding, 2 * padding)));
  // A child of the chart rather than of the box, because its ends are set in chart coordinates. It
  // lies one level below the boxes and stays hidden until PlaceNotes wants it.
  auto* leader = new QGraphicsLineItem(chart_);
  leader->setPen(QPen(ink, 1.0));
  leader->setZValue(9);
  leader->hide();
  // Notes are stored in the order of the plot's labels; PlaceNotes matches the two by index.
  notes_.push_back({box, leader});
}

void ChartPlotPane::DrawDensity(const PlotData& plot) {
  // The shading goes in first, so that the curve and the mark are drawn over it. The further parts
  // of a region in several pieces come from moreShades_, which Reshade fills before the drawing.
  Fill(plot.shadedCurve, 0.0, kShade);
  for (const std::vector<PlotPoint>& shade : moreShades_)
    Fill(shade, 0.0, kShade);
  QLineSeries* curve = Line(plot.curve);
  curve->setPen(QPen(kCurve, 2.0));
  chart_->addSeries(curve);
  curve->attachAxis(xAxis_);
  curve->attachAxis(yAxis_);
  if (plot.markInside) MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax, kMark);
}

void ChartPlotPane::DrawBars(const PlotData& plot) {
  std::vector<PlotPoint> plain;
  std::vector<PlotPoint> counted;
  std::vector<PlotPoint> marked;
  for (const PlotBar& bar : plot.bars) {
    // X's bar is darker where it is counted; outside the region it is plain.
    std::vector<PlotPoint>& pulses =
        !bar.counted ? plain : (bar.x == plot.markX ? marked : counted);
    // Single counts stand apart; groups of counts touch.
    const double half = bar.width == 1.0 ? kBarHalfWidth : 0.5 * bar.width;
    // The bars of one colour share a single area whose upper edge rises and falls around each bar.
    // A count of 3 with probability 0.2 adds (2.6, 0), (2.6, 0.2), (3.4, 0.2) and (3.4, 0), and
    // the edge runs along zero to the next bar.
    pulses.push_back({bar.x - half, 0.0});
    pulses.push_back({bar.x - half, bar.p});
    pulses.push_back({bar.x + half, bar.p});
    pulses.push_back({bar.x + half, 0.0});
  }
  Fill(plain, 0.0, kBar);
  Fill(counted, 0.0, kCountedBar);
  Fill(marked, 0.0, kMarkedBar);
  if (plot.markInside) MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax, kMark);
}

void ChartPlotPane::DrawContours(const PlotData& plot) {
  // A mark beyond the range is held to the border, so the quadrant's rectangle stays within the
  // plot.
  const double h = std::clamp(plot.markX, plot.xMin, plot.xMax);
  const double k = std::clamp(plot.markY, plot.yMin, plot.yMax);
  // Both quadrants are a level line filled to a floor: the upper one runs from h to the right edge
  // between k and the top, the lower one from the left edge to h between the bottom and k. It is
  // drawn first, under the contours.
  if (upperQuadrant_)
    Fill({{h, plot.yMax}, {plot.xMax, plot.yMax}}, k, kQuadrant);
  else
    Fill({{plot.xMin, k}, {h, k}}, plot.yMin, kQuadrant);
  for (std::size_t i = 0; i < plot.contours.size(); ++i) {
    QLineSeries* contour = Line(plot.contours[i]);
    contour->setPen(QPen(kContour, 1.2));
    chart_->addSeries(contour);
    contour->attachAxis(xAxis_);
    contour->attachAxis(yAxis_);
  }
  if (plot.markInside) {
    MarkLine(plot.markX, plot.yMin, plot.markX, plot.yMax, kMark);
    MarkLine(plot.xMin, plot.markY, plot.xMax, plot.markY, kMark);
  }
}

// Puts each label where the plot model places it for the plot area's
// present size, with its leader line where it has one.
void ChartPlotPane::PlaceNotes() {
  const QRectF area = chart_->plotArea();
  if (!notes_.empty()) {
    std::vector<PixelSize> sizes;
    for (const Note& note : notes_)
      sizes.push_back({note.box->rect().width(), note.box->rect().height()});
    // PlaceLabels works in the chart's pixels and needs the measured size of each box, which is
    // why the boxes are built before they are placed.
    const std::vector<PlacedLabel> placed =
        PlaceLabels(plot_, sizes, {area.left(), area.top(), area.width(), area.height()});
    for (std::size_t i = 0; i < notes_.size() && i < placed.size(); ++i) {
      const PlacedLabel& where = placed[i];
      notes_[i].box->setPos(where.box.left, where.box.top);
      notes_[i].leader->setLine(where.from.x, where.from.y, where.to.x, where.to.y);
      notes_[i].leader->setVisible(where.leader);
    }
    // A second pass, once the other boxes have their places, because PlaceUpperQuadrant tests its
    // corners against them. It replaces the place just given to the probability.
    for (std::size_t i = 0; upperQuadrant_ && i < notes_.size() && i < plot_.labels.size(); ++i) {
      if (plot_.labels[i].role == LabelRole::Probability) PlaceUpperQuadrant(i);
    }
  }
  if (boundNote_ == nullptr || !extraAt_) return;
  // A's label beside its line, on the side away from X, as high as it
  // stands clear of the other labels.
  const qreal line = chart_->mapToPosition(QPointF(*extraAt_, plot_.yMax)).x();
  const QSizeF size = boundNote_->rect().size();
  const bool leftFirst = *extraAt_ < plot_.markX;
  const auto clear = [&](const QRectF& box) {
    for (const Note& note : notes_) {
      // The box's own rectangle starts at (0, 0); mapped to its parent, it is in the chart's
      // coordinates like the candidate.
      if (note.box->isVisible() && note.box->mapRectToParent(note.box->rect()).intersects(box))
        return false;
    }
    return true;
  };
  // The place taken if no clear one is found: at the top, on the preferred side. With the line at
  // pixel 200, a label 50 wide and A below X, it starts at 147.
  QPointF best(leftFirst ? line - size.width() - 3 : line + 3, area.top() + 2);
  bool found = false;
  // Goes down in steps of 4 pixels and tries both sides at each height, the preferred one first,
  // so a high place on the other side wins over a lower one on the preferred side.
  for (qreal top = area.top() + 2; !found && top + size.height() <= area.bottom(); top += 4) {
    for (bool left : {leftFirst, !leftFirst}) {
      const qreal x = left ? line - size.width() - 3 : line + 3;
      if (x < area.left() || x + size.width() > area.right()) continue;
      if (clear(QRectF(QPointF(x, top), size))) {
        best = QPointF(x, top);
        found = true;
        break;
      }
    }
  }
  // The inner maximum keeps the upper limit from falling below the lower when the label is wider
  // than the plot, a case for which std::clamp is undefined.
  best.setX(std::clamp(best.x(), area.left(), std::max(area.left(), area.right() - size.width())));
  boundNote_->setPos(best);
}

// The probability of the upper quadrant X > h, Y > k: in the first corner
// of the plot where it covers no contour and no other label, with a leader
// into the quadrant.
void ChartPlotPane::PlaceUpperQuadrant(std::size_t index) {
  const QRectF area = chart_->plotArea();
  const QSizeF size = notes_[index].box->rect().size();
  constexpr qreal kInset = 4.0;
  // In order of preference. The top right lies in the quadrant itself and is tried last, so the
  // label tends to stay off the shading.
  const QPointF corners[] = {
      {area.left() + kInset, area.top() + kInset},
      {area.right() - kInset - size.width(), area.bottom() - kInset - size.height()},
      {area.left() + kInset, area.bottom() - kInset - size.height()},
      {area.right() - kInset - size.width(), area.top() + kInset},
  };
  const auto clear = [&](const QRectF& box) {
    for (const std::vector<PlotPoint>& contour : plot_.contours) {
      for (const PlotPoint& point : contour) {
        if (box.contains(chart_->mapToPosition(QPointF(point.x, point.y)))) return false;
      }
    }
    for (std::size_t j = 0; j < notes_.size(); ++j) {
      const QGraphicsRectItem* other = notes_[j].box;
      if (j != index && other->mapRectToParent(other->rect()).intersects(box)) return false;
    }
    return true;
  };
  // If no corner is clear, the first is used in spite of the overlap.
  QPointF at = corners[0];
  for (const QPointF& corner : corners) {
    if (clear(QRectF(corner, size))) {
      at = corner;
      break;
    }
  }
  notes_[index].box->setPos(at);
  // Held to the range just as DrawContours does it, so that the leader aims at the rectangle that
  // is shaded.
  const double h = std::clamp(plot_.markX, plot_.xMin, plot_.xMax);
  const double k = std::clamp(plot_.markY, plot_.yMin, plot_.yMax);
  const QPointF low = chart_->mapToPosition(QPointF(h, k));
  // The middle of the quadrant in pixels, where y grows downwards: a corner at (200, 150) with the
  // right edge at 400 and the top at 20 gives (300, 85).
  const QPointF target((low.x() + area.right()) / 2, (low.y() + area.top()) / 2);
  const QRectF box(at, size);
  // Clamping the target to the box gives the point of the box nearest to it, where the leader
  // starts; if the box already covers the target, no leader is shown.
  const QPointF from(std::clamp(target.x(), box.left(), box.right()),
                     std::clamp(target.y(), box.top(), box.bottom()));
  notes_[index].leader->setLine(QLineF(from, target));
  notes_[index].leader->setVisible(!box.contains(target));
}

// The second line of the picture, with its label: the bound A of Between
// and Outside, or the upper quantile of an inverse row's two-sided pair.
void ChartPlotPane::DrawBound() {
  // On a contour plot the vertical axis is a second variable, so no further line is drawn there. A
  // bound outside the plotted range gets neither line nor label.
  if (!extraAt_ || plot_.kind == PlotKind::Contours) return;
  const double a = *extraAt_;
  if (a < plot_.xMin || a > plot_.xMax) return;
  MarkLine(a, plot_.yMin, a, plot_.yMax, extraColor_);
  boundNote_ = new QGraphicsRectItem(chart_);
  boundNote_->setPen(QPen(extraColor_, 0.8));
  boundNote_->setBrush(QColor(255, 255, 255, 225));
  boundNote_->setZValue(10);
  auto* text = new QGraphicsSimpleTextItem(extraText_, boundNote_);
  text->setFont(font());
  text->setBrush(extraColor_);
  text->setPos(kNotePadding, kNotePadding);
  boundNote_->setRect(QRectF(
      QPointF(0, 0), text->boundingRect().size() + QSizeF(2 * kNotePadding, 2 * kNotePadding)));
}

// Works on a copy, so model_ stays the row's own picture and a change of tail starts from it
// afresh. Called for a new request, a new choice and a new bound.
void ChartPlotPane::Render() {
  PlotData plot = model_;
  // These are results of the present choice and are set anew each time; a leftover bound or shade
  // from the last render would otherwise be drawn again.
  outcome_ = TailOutcome{};
  bound_.reset();
  extraAt_.reset();
  moreShades_.clear();
  upperQuadrant_ = false;
  if (plot.kind != PlotKind::Message && host_.calculator != nullptr) {
    std::optional<double> a;
    if (Interval(tail_)) a = Bound();
    if (Interval(tail_) && !a) {
      outcome_.message = "There is no second bound for this row.";
    } else {
      outcome_ = ComputeTail(*host_.calculator, request_.index, tail_, a);
    }
    if (Interval(tail_)) {
      // Also tells Drags that there is an A to grab. The extra line's place, text and colour must
      // be set before the drawing, which reads them.
      bound_ = a;
      if (a) {
        extraAt_ = a;
        extraText_ = QStringLiteral("A = ") + Text(ShortestText(*a));
        extraColor_ = kBound;
      }
      // A bound being mended keeps its text until it reads as a number.
      if (boundProblem_.isEmpty()) boundBox_->setText(a ? Text(ShortestText(*a)) : QString());
    }
    // The lower tail is the row's own picture.
    if (outcome_.ok && tail_ != Tail::Lower) Reshade(plot);
  }
  Draw(plot);
  // The choices are hidden with a message, so their texts need no update.
  if (plot.kind == PlotKind::Message) return;
  const bool inverse = point_ == std::nullopt && RecordAt(request_.index) != nullptr &&
                       RecordAt(request_.index)->inverse();
  QString text;
  // What stands under the choices goes by rank: a mistyped bound first, then the reason why the
  // tail could not be computed, then the result.
  if (Interval(tail_) && !boundProblem_.isEmpty()) {
    text = boundProblem_;
  } else if (!outcome_.ok) {
    text = Text(outcome_.message);
  } else if (inverse) {
    const bool pair = tail_ == Tail::TwoSided;
    text = Text(outcome_.label + (pair ? ", X1 and X2 = " : ", X = ") + outcome_.value);
  } else {
    text = Text(outcome_.label + " = " + outcome_.value);
  }
  tailText_->setText(text);
  boundLabel_->setEnabled(Interval(tail_));
  // The bound can be typed just where the row has an X to set it against.
  boundBox_->setEnabled(Interval(tail_) && point_.has_value());
  if (!Interval(tail_)) boundBox_->clear();
}

// The region of the chosen tail on the model's picture, with the
// probability written in it.
void ChartPlotPane::Reshade(PlotData& plot) {
  // An inverse row's region holds its given P, as its own picture says.
  const bool inverse = !point_ && plot.kind != PlotKind::Contours;
  std::string shown = outcome_.label + " = " + outcome_.value;
  if (!inverse) plot.probabilityText = outcome_.value;
  if (inverse) {
    // The marks move to the quantiles of the choice, and the label names
    // them by their values.
    const std::string name = plot.markXText.substr(0, plot.markXText.find(" = "));
    // Replaces the first place where the name stands, and leaves the text as it is if there is
    // none.
    const auto put = [](std::string text, const std::string& what, const std::string& value) {
      const std::size_t at = text.find(what);
      if (at != std::string::npos) text.replace(at, what.size(), value);
      return text;
    };
    if (tail_ == Tail::TwoSided) {
      // The two quantiles arrive in one text: "-1.96 and 1.96" is cut at the word between, the 5
      // skipped characters being " and ". A text without it gives the same value for both.
      const std::size_t cut = outcome_.value.find(" and ");
      const std::string a = outcome_.value.substr(0, cut);
      const std::string b = cut == std::string::npos ? a : outcome_.value.substr(cut + 5);
      shown = put(put(outcome_.label, "X1", a), "X2", b);
      // One line for each tail.
      const std::size_t equal = shown.find(") = P(");
      const std::size_t comma = shown.find(", P(");
      if (equal != std::string::npos) {
        // "P(X < a) = P(X > b) = 0.025" becomes "P(X < a) = 0.025" above "P(X > b) = 0.025": the
        // number after the last space is repeated on the first line, and the second starts at the
        // second P.
        shown = shown.substr(0, equal + 1) + " = " + shown.substr(shown.rfind(' ') + 1) + "\n" +
                shown.substr(equal + 4);
      } else if (comma != std::string::npos) {
        shown = shown.substr(0, comma) + "\n" + shown.substr(comma + 2);
      }
      // For an inverse row this field of the outcome carries the quantile to mark, and second
      // carries the upper one of a pair.
      plot.markX = outcome_.probability;
      plot.markXText = name + "1 = " + a;
      // DrawBound draws the upper quantile as it would the bound A, but in the colour of the
      // marks.
      extraAt_ = outcome_.second;
      extraText_ = Text(name + "2 = " + b);
      extraColor_ = kMark;
    } else {
      // Searching for the name with its closing parenthesis leaves an X at the start of the
      // expression alone: with 1.645, "P(X < X)" becomes "P(X < 1.645)".
      shown = put(outcome_.label, "X)", outcome_.value + ")");
      plot.markX = outcome_.probability;
      plot.markXText = name + " = " + outcome_.value;
    }
    // Worked out again because the mark has moved. If it now lies off the plot, its label is taken
    // out below, as no line will be drawn for it.
    plot.markInside = plot.markX >= plot.xMin && plot.markX <= plot.xMax;
    for (PlotLabel& label : plot.labels) {
      if (label.role == LabelRole::Mark) label.text = plot.markXText;
    }
    if (!plot.markInside) {
      plot.labels.erase(
          std::remove_if(plot.labels.begin(), plot.labels.end(),
                         [](const PlotLabel& label) { return label.role == LabelRole::Mark; }),
          plot.labels.end());
    }
  }
  plot.probabilityLabel = shown;
  const auto inside = [&](double x) {
    for (const TailInterval& part : outcome_.region) {
      // The lower end is left out and the upper end counted, so for counts a region from 2 to 5
      // holds 3, 4 and 5.
      if (x > part.lo && x <= part.hi) return true;
    }
    return false;
  };
  bool anyShaded = plot.kind == PlotKind::Contours;
  switch (plot.kind) {
    case PlotKind::Density: {
      std::vector<std::vector<PlotPoint>> parts;
      for (const TailInterval& part : outcome_.region) {
        std::vector<PlotPoint> points = Segment(plot, part.lo, part.hi);
        if (!points.empty()) parts.push_back(std::move(points));
      }
      // The label goes into the widest part.
      std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return a.back().x - a.front().x > b.back().x - b.front().x;
      });
      // The widest part becomes the plot's own shaded curve, which the label placing goes by; the
      // rest are filled without a label.
      plot.shadedCurve = parts.empty() ? std::vector<PlotPoint>{} : parts.front();
      plot.shaded = outcome_.region.empty()
                        ? PlotInterval{}
                        : PlotInterval{outcome_.region.front().lo, outcome_.region.back().hi};
      for (std::size_t i = 1; i < parts.size(); ++i)
        moreShades_.push_back(parts[i]);
      anyShaded = !parts.empty();
      break;
    }
    case PlotKind::Bars:
      for (PlotBar& bar : plot.bars) {
        bar.counted = inside(bar.x);
        // Counted bars outside the plotted range do not make the picture shaded, since the label
        // would have nothing to belong to.
        anyShaded = anyShaded || (bar.counted && bar.x >= plot.xMin && bar.x <= plot.xMax);
      }
      break;
    case PlotKind::Contours:
      // Read later by DrawContours and PlaceNotes; unset, they treat the lower quadrant as the
      // shaded one.
      upperQuadrant_ = tail_ == Tail::Upper;
      break;
    case PlotKind::Message:
      break;
  }
  // A region the row's own picture leaves unshaded gets its label too,
  // after the marks.
  const auto probability = std::find_if(plot.labels.begin(), plot.labels.end(), [](const auto& l) {
    return l.role == LabelRole::Probability;
  });
  if (anyShaded && probability == plot.labels.end()) {
    const auto marks = std::find_if(plot.labels.begin(), plot.labels.end(), [](const auto& l) {
      return l.role != LabelRole::Mark && l.role != LabelRole::SecondMark;
    });
    plot.labels.insert(marks, {LabelRole::Probability, shown});
  }
  for (auto it = plot.labels.begin(); it != plot.labels.end();) {
    if (it->role == LabelRole::Probability) {
      if (!anyShaded) {
        // erase returns the following label, so the step at the end of the loop is skipped to
        // avoid missing one.
        it = plot.labels.erase(it);
        continue;
      }
      it->text = shown;
    }
    ++it;
  }
}

// The choices that apply to the row enabled; each of the others says why
// not, and the one chosen falls back to Lower.
void ChartPlotPane::UpdateChoices() {
  const RowRecord* record = RecordAt(request_.index);
  const bool drawn = model_.kind != PlotKind::Message && host_.calculator != nullptr;
  QString reason;
  for (std::size_t i = 0; i < 5; ++i) {
    const Tail tail = kTails[i];
    // A row with an X to move takes all five choices, an inverse row those without a bound, and
    // the remaining rows Lower and Upper.
    bool applies = drawn;
    if (drawn && !point_) {
      applies = record != nullptr && record->inverse() ? !Interval(tail)
                                                       : tail == Tail::Lower || tail == Tail::Upper;
    }
    QString why;
    if (drawn && !applies) {
      // The cycle's own reason; these refusals calculate nothing.
      why = Text(ComputeTail(*host_.calculator, request_.index, tail).message) + QLatin1Char('.');
      // The note below the buttons has room for one reason and keeps the last one found; each
      // button's own is in its tooltip and accessible description.
      reason = why;
    }
    QRadioButton* button = choiceButtons_[i];
    button->setEnabled(applies);
    button->setToolTip(why);
    button->setAccessibleDescription(why);
    if (!applies && tail_ == tail) {
      // Changed before the button is checked: the button's signal then calls ChooseTail with the
      // tail already set, which returns without rendering in the middle of the update.
      tail_ = Tail::Lower;
      choiceButtons_[0]->setChecked(true);
    }
  }
  choiceNote_->setText(reason);
  choiceNote_->setVisible(!reason.isEmpty());
}

// The details of the calculation drawn, computed once for each accepted
// calculation; during a drag, details that take long wait for its end.
void ChartPlotPane::UpdateDetails() {
  if (model_.kind == PlotKind::Message || host_.calculator == nullptr) {
    details_->clear();
    detailsValid_ = false;
    return;
  }
  // The details depend on the row, its inputs and its results, so a redraw with the same three
  // keeps the text there is.
  if (detailsValid_ && detailsIndex_ == request_.index && detailsInputs_ == request_.inputs &&
      detailsResults_ == request_.results)
    return;
  const bool dragging = dragging_ != Mark::None || keyDrag_;
  // Whether they are slow is known from the last time they were computed, and is trusted just for
  // the same row; a first computation runs even during a drag.
  if (dragging && detailsSlow_ && detailsIndex_ == request_.index) {
    details_->setText(QStringLiteral("The details follow\nwhen the drag ends."));
    detailsValid_ = false;
    return;
  }
  QElapsedTimer timer;
  timer.start();
  QStringList lines;
  for (const DetailLine& line : DetailLines(request_.index, request_.inputs, request_.results))
    lines << Text(line.label + ": " + line.value);
  detailsSlow_ = timer.elapsed() > kSlowDetailsMs;
  details_->setText(lines.join(QLatin1Char('\n')));
  detailsValid_ = true;
  detailsIndex_ = request_.index;
  detailsInputs_ = request_.inputs;
  detailsResults_ = request_.results;
}

void ChartPlotPane::ChooseTail(Tail tail) {
  if (tail == tail_) return;
  tail_ = tail;
  // Drops the complaint about a mistyped bound, so that Render may write the bound's text into the
  // box again.
  boundProblem_.clear();
  Render();
}

// The row's second bound: where it was last put for the row's present
// inputs other than X, else DefaultBound.
std::optional<double> ChartPlotPane::Bound() {
  if (!point_ || host_.calculator == nullptr) return std::nullopt;
  std::array<double, 4> others = request_.inputs;
  // X's own slot is blanked before comparing, so that moving X keeps A while a change of another
  // input brings a new default. With X in slot 0, inputs of 1.5, 0, 1, 0 are compared as 0, 0, 1,
  // 0.
  others.at(static_cast<std::size_t>(point_->slot)) = 0.0;
  const auto found = bounds_.find(request_.index);
  if (found != bounds_.end() && found->second.others == others) return found->second.a;
  std::optional<double> a = DefaultBound(*host_.calculator, request_.index);
  // Rounded as a drag rounds it, so that its text stays short.
  if (a) a = Snap(*a);
  if (a) bounds_[request_.index] = {others, *a};
  return a;
}

// Stores the bound under the row and its other inputs, in the same form that Bound looks up, since
// Render gets the value back from there and not from here.
void ChartPlotPane::SetBound(double a) {
  if (!point_) return;
  std::array<double, 4> others = request_.inputs;
  others.at(static_cast<std::size_t>(point_->slot)) = 0.0;
  bounds_[request_.index] = {others, a};
  boundProblem_.clear();
  Render();
}

void ChartPlotPane::BoundTyped() {
  // In a disabled box the text is no bound to take; it may just have been blanked.
  if (!boundBox_->isEnabled()) return;
  double a = 0;
  const std::string text = boundBox_->text().trimmed().toStdString();
  if (!ReadWholeNumber(text, a)) {
    // The bound in use is left alone, and Render keeps the faulty text in the box for as long as
    // this message stands.
    boundProblem_ = QStringLiteral("Bound A must be a number.");
    tailText_->setText(boundProblem_);
    return;
  }
  boundProblem_.clear();
  // A count of at most 3.7 is a count of at most 3, so the bound goes down to the whole number
  // rather than to the nearest.
  if (point_ && point_->count) a = std::floor(a);
  if (bound_ && *bound_ == a) return;
  SetBound(a);
}

// X drags in the forward rows once they have results; A while an interval
// is chosen.
bool ChartPlotPane::Drags(Mark mark) const {
  // Without the host's calculate callback neither mark moves, not even A, which would not need it.
  if (!point_ || model_.kind == PlotKind::Message || !host_.calculate) return false;
  if (mark == Mark::A) return bound_.has_value();
  return mark == Mark::X;
}

double ChartPlotPane::MarkValue(Mark mark) const {
  if (mark == Mark::A) return bound_.value_or(0.0);
  // X is not stored apart; its value is read from the request last drawn.
  return point_ ? request_.inputs.at(static_cast<std::size_t>(point_->slot)) : 0.0;
}

ChartPlotPane::Mark ChartPlotPane::MarkAt(const QPoint& at) const {
  const QPointF inChart = chart_->mapFromScene(view_->mapToScene(at));
  const QRectF area = chart_->plotArea();
  // The marks can be grabbed over the plot's height and a few pixels beyond it, but not from the
  // title or the axis labels.
  if (inChart.y() < area.top() - kGrabReach || inChart.y() > area.bottom() + kGrabReach)
    return Mark::None;
  Mark nearest = Mark::None;
  qreal distance = kGrabReach;
  // X is tested last and a tie goes to it, so where both lines lie on the same pixel the press
  // takes X.
  for (Mark mark : {Mark::A, Mark::X}) {
    if (!Drags(mark)) continue;
    const double value = MarkValue(mark);
    if (value < plot_.xMin || value > plot_.xMax) continue;
    const qreal x = chart_->mapToPosition(QPointF(value, plot_.yMin)).x();
    if (std::fabs(x - inChart.x()) <= distance) {
      distance = std::fabs(x - inChart.x());
      nearest = mark;
    }
  }
  return nearest;
}

double ChartPlotPane::ValueAt(const QPoint& at) const {
  return chart_->mapToValue(chart_->mapFromScene(view_->mapToScene(at))).x();
}

double ChartPlotPane::Step() const {
  if (point_ && point_->count) return 1.0;
  // A plot from -4 to 4 has a step of 0.08; a count moves by one.
  return (plot_.xMax - plot_.xMin) / kStepsAcross;
}

double ChartPlotPane::Snap(double value) const {
  if (point_ && point_->count) return std::round(value);
  return Rounded(value, Step());
}

// Puts a mark at `value`, kept to the values X may take: X into its input
// box, calculated by the window; A redrawn.
void ChartPlotPane::MoveMark(Mark mark, double value) {
  if (!Drags(mark) || !std::isfinite(value)) return;
  // A finite value is required above because clamping lets NaN through. The mouse position is held
  // to what X may take and then rounded, so the text in the input box stays short.
  value = Snap(std::clamp(value, point_->lo, point_->hi));
  // Many small mouse moves round to the same value; stopping here spares a calculation for each of
  // them.
  if (value == MarkValue(mark)) return;
  if (mark == Mark::A) {
    SetBound(value);
    return;
  }
  // Noted for EndDrag, which announces once however many values the drag went through. MarkValue
  // changes when a new request is drawn, not here.
  xMoved_ = true;
  host_.calculate(point_->slot, Text(ShortestText(value)));
}

// The end of a drag: the status line announced once, and details that
// waited computed.
void ChartPlotPane::EndDrag() {
  // Both flags are cleared before the details are asked for, as UpdateDetails would put slow ones
  // off again while a drag seems to be on.
  dragging_ = Mark::None;
  keyDrag_ = false;
  view_->viewport()->unsetCursor();
  if (xMoved_ && host_.announce) host_.announce();
  xMoved_ = false;
  if (!detailsValid_) UpdateDetails();
}

// Returning true keeps the event from the watched widget; what is not handled here goes on to the
// base class and then to the widget itself.
bool ChartPlotPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == boundBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BoundTyped();
      return true;
    }
    return PlotPane::eventFilter(watched, event);
  }
  if (watched == view_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        // The viewport takes no focus of its own, so a click hands it to the view, and the arrow
        // keys work from then on.
        view_->setFocus(Qt::MouseFocusReason);
        const Mark mark = MarkAt(mouse->position().toPoint());
        if (mark == Mark::None) break;
        // Moves that follow go to this mark until the button is released, even if the pointer
        // comes nearer to the other one.
        dragging_ = mark;
        view_->viewport()->setCursor(Qt::SizeHorCursor);
        return true;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_ == Mark::None) {
          if (MarkAt(mouse->position().toPoint()) != Mark::None)
            view_->viewport()->setCursor(Qt::SizeHorCursor);
          else
            view_->viewport()->unsetCursor();
          // Hovering changes just the cursor; the chart still gets the event.
          break;
        }
        const double value =
            std::clamp(ValueAt(mouse->position().toPoint()), plot_.xMin, plot_.xMax);
        MoveMark(dragging_, value);
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (dragging_ == Mark::None) break;
        EndDrag();
        return true;
      default:
        break;
    }
    return PlotPane::eventFilter(watched, event);
  }
  if (watched == view_ &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) {
      return PlotPane::eventFilter(watched, event);
    }
    // Shift moves A; the arrows alone move X.
    const Mark mark = key->modifiers().testFlag(Qt::ShiftModifier) ? Mark::A : Mark::X;
    if (event->type() == QEvent::KeyRelease) {
      // A held key sends releases with its repeats; the real one alone ends the drag, so the
      // status line is not announced at each repeat.
      if (!key->isAutoRepeat() && keyDrag_) EndDrag();
      return true;
    }
    // The arrow is consumed even if the mark cannot move, so that the view does not act on it
    // itself.
    if (!Drags(mark)) return true;
    // Set before the move, because the redraw that the move brings about asks UpdateDetails
    // whether a drag is on.
    keyDrag_ = true;
    const double sign = key->key() == Qt::Key_Right ? 1.0 : -1.0;
    MoveMark(mark, MarkValue(mark) + sign * Step());
    return true;
  }
  return PlotPane::eventFilter(watched, event);
}

// The picture: the chart, and under it the probability of the choice with
// its region, which the chart shows only where the region lies in its range.
QSize ChartPlotPane::PictureSize() const {
  const QSize chart = view_->viewport()->size();
  // A chart of 600 by 400 with a font 16 high gives a picture of 600 by 424.
  return {chart.width(), chart.height() + fontMetrics().height() + 2 * kFooterPadding};
}

void ChartPlotPane::PaintPicture(QPainter& painter) const {
  const QSize size = PictureSize();
  const QSize chart = view_->viewport()->size();
  // A new image holds undefined pixels, and nothing else paints the background of the strip under
  // the chart.
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  // Source and target have the same size, so the chart is drawn unscaled and the line of text
  // begins right below it.
  view_->render(&painter, QRectF(QPointF(0, 0), QSizeF(chart)), view_->viewport()->rect());
  painter.setFont(font());
  painter.setPen(kCurve);
  painter.drawText(QRect(6, chart.height(), size.width() - 12, size.height() - chart.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tailText_->text());
}

QImage ChartPlotPane::Picture(qreal ratio) const {
  // The image has more pixels than the picture has units on a dense screen: 600 by 424 at a ratio
  // of 2 is 1200 by 848. The ratio is set before painting, so PaintPicture can keep to the same
  // coordinates.
  QImage image(PictureSize() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  PaintPicture(painter);
  return image;
}

void ChartPlotPane::CopyPicture() {
  QGuiApplication::clipboard()->setImage(Picture(devicePixelRatioF()));
}

// Asks for a file and writes the picture there: PNG, or SVG by the name's
// suffix or the filter chosen.  A file that cannot be written is said so,
// and the file that was there stays as it was.
void ChartPlotPane::SavePicture() {
  const QString png = QStringLiteral("PNG image (*.png)");
  const QString svg = QStringLiteral("SVG image (*.svg)");
  QString filter = png;
  // If askSaveFile is set, it gives the name in place of the dialog, and may choose the filter as
  // the dialog would.
  QString name = askSaveFile
                     ? askSaveFile(&filter)
                     : QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture"), QString(),
                                                    png + QStringLiteral(";;") + svg, &filter);
  // An empty name means that the dialog was cancelled.
  if (name.isEmpty()) return;
  const QString suffix = QFileInfo(name).suffix().toLower();
  // A known suffix outranks the filter: "plot.png" is written as PNG even with the SVG filter
  // chosen. Another suffix is kept and the right one added, so "plot.v2" with that filter becomes
  // "plot.v2.svg".
  const bool asSvg =
      suffix == QLatin1String("svg") || (suffix != QLatin1String("png") && filter == svg);
  if (suffix != QLatin1String("svg") && suffix != QLatin1String("png"))
    name += asSvg ? QStringLiteral(".svg") : QStringLiteral(".png");
  QString error;
  if (WritePicture(name, asSvg, error)) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Save Picture"),
                  QStringLiteral("The picture could not be saved to %1: %2")
                      .arg(QDir::toNativeSeparators(name), error),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("SavePictureError"));
  box.exec();
}

bool ChartPlotPane::WritePicture(const QString& name, bool svg, QString& error) const {
  // QSaveFile writes to a temporary file and puts it in the place of the target at the commit, so
  // a failure on the way leaves the old file untouched.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  if (svg) {
    const QSize size = PictureSize();
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Fonts sized as on the screen, so that the labels fit their boxes.
    generator.setResolution(logicalDpiX());
    // The generator writes these as they are, into XML.
    generator.setTitle(chart_->title().toHtmlEscaped());
    generator.setDescription(tailText_->text().toHtmlEscaped());
    QPainter painter(&generator);
    PaintPicture(painter);
    // The generator completes its document when the painter ends, which has to happen before the
    // file is committed.
    painter.end();
  } else {
    QImageWriter writer(&file, "png");
    if (!writer.write(Picture(devicePixelRatioF()))) {
      error = writer.errorString();
      // Gives up the temporary file, so that a half-written image cannot replace the old one.
      file.cancelWriting();
      return false;
    }
  }
  // A write that failed earlier is reported here as well, which is how the SVG branch, with no
  // check of its own, learns of a full disk.
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

// The pane belongs to the parent given, which deletes it; without a parent the caller must.
PlotPane* ChartPlotPaneFactory::CreatePane(QWidget* parent) {
  return new ChartPlotPane(parent);
}

}  // namespace probcalc
