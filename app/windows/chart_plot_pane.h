// The plot pane drawn with Qt Charts from the plot model, and the plugin's
// root object that creates it.  This is the only code that links Qt Charts
// or the plot model; the window loads it the first time the pane is shown.
#ifndef PROBCALC_APP_WINDOWS_CHART_PLOT_PANE_H
#define PROBCALC_APP_WINDOWS_CHART_PLOT_PANE_H

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <vector>

#include "app/core/plot_model.h"
#include "app/windows/plot_pane.h"

class QChart;
class QChartView;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace probcalc {

class ChartPlotPane : public PlotPane {
  Q_OBJECT

 public:
  explicit ChartPlotPane(QWidget* parent = nullptr);
  ~ChartPlotPane() override;
  void Draw(const PlotRequest& request) override;
  void Draw(const PlotData& plot);

 private:
  // A label written on the plot (PlotData::labels, in order), and the
  // leader line from it into its region where it stands outside.
  struct Note {
    QGraphicsRectItem* box;
    QGraphicsLineItem* leader;
  };

  void Clear();
  void SetAxis(QValueAxis* axis, double lo, double hi, const std::string& title, bool counts);
  QLineSeries* Line(const std::vector<PlotPoint>& points);
  void Fill(const std::vector<PlotPoint>& upper, double floor, const QColor& color);
  void MarkLine(double x0, double y0, double x1, double y1);
  void AddNote(const PlotLabel& label);
  void DrawDensity(const PlotData& plot);
  void DrawBars(const PlotData& plot);
  void DrawContours(const PlotData& plot);
  void PlaceNotes();

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* results_ = nullptr;
  std::vector<Note> notes_;
  // The picture drawn, whose labels PlaceNotes places.
  PlotData plot_;
  // The line series under area series, deleted with each redraw.
  std::vector<QPointer<QLineSeries>> edges_;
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
