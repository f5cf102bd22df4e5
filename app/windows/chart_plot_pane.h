// The plot pane drawn with Qt Charts from the plot model, and the plugin's
// root object that creates it.  This is the only code that links Qt Charts
// or the plot model; the window loads it the first time the pane is shown.
//
// Under the chart: the details of the row's distribution, and the choice of
// the tail or interval whose probability the picture shades.  The X mark
// (and the second bound A of an interval) drag with the mouse and move
// with the arrow keys; the chart's context menu copies and saves the
// picture.
#ifndef PROBCALC_APP_WINDOWS_CHART_PLOT_PANE_H
#define PROBCALC_APP_WINDOWS_CHART_PLOT_PANE_H

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "app/core/plot_model.h"
#include "app/core/tails.h"
#include "app/windows/plot_pane.h"

class QButtonGroup;
class QChart;
class QChartView;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPainter;
class QRadioButton;
class QValueAxis;

namespace probcalc {

class ChartPlotPane : public PlotPane {
  Q_OBJECT

 public:
  explicit ChartPlotPane(QWidget* parent = nullptr);
  ~ChartPlotPane() override;
  void Draw(const PlotRequest& request) override;
  void Draw(const PlotData& plot);

  // The picture as it is copied and saved, at `ratio` device pixels to
  // the pixel.
  QImage Picture(qreal ratio) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A label written on the plot (PlotData::labels, in order), and the
  // leader line from it into its region where it stands outside.
  struct Note {
    QGraphicsRectItem* box;
    QGraphicsLineItem* leader;
  };
  enum class Mark { None, X, A };

  void Clear();
  void SetAxis(QValueAxis* axis, double lo, double hi, const std::string& title, bool counts);
  QLineSeries* Line(const std::vector<PlotPoint>& points);
  void Fill(const std::vector<PlotPoint>& upper, double floor, const QColor& color);
  void MarkLine(double x0, double y0, double x1, double y1, const QColor& color);
  void AddNote(const PlotLabel& label);
  void DrawDensity(const PlotData& plot);
  void DrawBars(const PlotData& plot);
  void DrawContours(const PlotData& plot);
  void DrawBound();
  void PlaceNotes();
  void PlaceUpperQuadrant(std::size_t index);

  // The model's picture with the chosen tail or interval, drawn.
  void Render();
  // The region of the chosen tail shaded on `plot`, its probability
  // written there.
  void Reshade(PlotData& plot);
  void UpdateChoices();
  void UpdateDetails();
  void ChooseTail(Tail tail);
  // The second bound of the row drawn, chosen at first by DefaultBound.
  std::optional<double> Bound();
  void SetBound(double a);
  void BoundTyped();
  bool Drags(Mark mark) const;
  double MarkValue(Mark mark) const;
  Mark MarkAt(const QPoint& at) const;
  double ValueAt(const QPoint& at) const;
  double Step() const;
  double Snap(double value) const;
  void MoveMark(Mark mark, double value);
  void EndDrag();
  QSize PictureSize() const;
  void PaintPicture(QPainter& painter) const;
  void CopyPicture();
  void SavePicture();
  bool WritePicture(const QString& name, bool svg, QString& error) const;

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* results_ = nullptr;
  QLabel* details_ = nullptr;
  QGroupBox* choices_ = nullptr;
  QButtonGroup* choiceGroup_ = nullptr;
  std::array<QRadioButton*, 5> choiceButtons_{};
  QLabel* boundLabel_ = nullptr;
  QLineEdit* boundBox_ = nullptr;
  QLabel* tailText_ = nullptr;
  QLabel* choiceNote_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<Note> notes_;
  QGraphicsRectItem* boundNote_ = nullptr;
  // The picture drawn, whose labels PlaceNotes places.
  PlotData plot_;
  // The line series under area series, deleted with each redraw.
  std::vector<QPointer<QLineSeries>> edges_;
  // The extra shaded parts of a two-sided or outside region.
  std::vector<std::vector<PlotPoint>> moreShades_;
  bool upperQuadrant_ = false;
  // The second bound drawn, for Between and Outside.
  std::optional<double> bound_;
  // The second line drawn, with its label and colour.
  std::optional<double> extraAt_;
  QString extraText_;
  QColor extraColor_;
  // Why the text typed as A is not taken; empty while it is.
  QString boundProblem_;

  // What the window last asked to draw, and the model's picture of it.
  PlotRequest request_;
  PlotData model_;
  Tail tail_ = Tail::Lower;
  TailOutcome outcome_;
  std::optional<PointShape> point_;
  // The second bound per row, with the row's other inputs it was set for.
  struct SecondBound {
    std::array<double, 4> others{};
    double a = 0.0;
  };
  std::map<int, SecondBound> bounds_;
  // The details shown, and for which calculation.
  bool detailsValid_ = false;
  int detailsIndex_ = 0;
  std::array<double, 4> detailsInputs_{};
  std::array<double, 3> detailsResults_{};
  // Whether the details of this row take long: then a drag leaves them
  // until it ends.
  bool detailsSlow_ = false;
  Mark dragging_ = Mark::None;
  bool keyDrag_ = false;
  bool xMoved_ = false;
};

class ChartPlotPaneFactory : public QObject, public PlotPaneFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID PROBCALC_PLOT_PANE_FACTORY_IID)
  Q_INTERFACES(probcalc::PlotPaneFactory)

 public:
  PlotPane* CreatePane(QWidget* parent) override;
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_CHART_PLOT_PANE_H
