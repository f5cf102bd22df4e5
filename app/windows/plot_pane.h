// The plot pane beside the calculator, as the window sees it.  The pane
// needs Qt Charts and the plot model with its Boost.Math densities, none of
// which the window loads at start: the pane is built in a plugin
// (chart_plot_pane.cpp) that the window loads the first time the pane is
// shown (plot_pane_loader.h).  Only Qt Widgets and the plot model's plain
// request appear here.
#ifndef PROBCALC_APP_WINDOWS_PLOT_PANE_H
#define PROBCALC_APP_WINDOWS_PLOT_PANE_H

#include <QWidget>
#include <QtPlugin>

#include "app/core/plot_model.h"

namespace probcalc {

class PlotPane : public QWidget {
 public:
  using QWidget::QWidget;

  // Draws the request's row from its accepted inputs and results, or
  // writes why it cannot in place of a picture.  The pane's accessible
  // description then says what it shows: the message, or the title, the
  // marks and the results.
  virtual void Draw(const PlotRequest& request) = 0;
};

// The plugin's root object.
class PlotPaneFactory {
 public:
  virtual ~PlotPaneFactory() = default;
  virtual PlotPane* CreatePane(QWidget* parent) = 0;
};

}  // namespace probcalc

#define PROBCALC_PLOT_PANE_FACTORY_IID "org.vexa.probcalc.PlotPaneFactory/1"
Q_DECLARE_INTERFACE(probcalc::PlotPaneFactory, PROBCALC_PLOT_PANE_FACTORY_IID)

#endif  // PROBCALC_APP_WINDOWS_PLOT_PANE_H
