// The plot pane beside the calculator, as the window sees it.  The pane
// needs Qt Charts and the plot model with its Boost.Math densities, none of
// which the window loads at start: the pane is built in a plugin
// (chart_plot_pane.cpp) that the window loads the first time the pane is
// shown (plot_pane_loader.h).  Only Qt Widgets, the calculation cycle and
// the plot model's plain request appear here.
#ifndef PROBCALC_APP_WINDOWS_PLOT_PANE_H
#define PROBCALC_APP_WINDOWS_PLOT_PANE_H

#include <QString>
#include <QWidget>
#include <QtPlugin>
#include <functional>

#include "app/core/calculator.h"
#include "app/core/plot_model.h"

namespace probcalc {

class PlotPane : public QWidget {
 public:
  using QWidget::QWidget;

  // What the pane may ask of the window it sits in.  The pane computes no
  // result itself: a dragged X goes into its input box, and the window
  // calculates as its Calculate button does.
  struct Host {
    // The window's cycle, for the row's method and accepted values behind
    // the tails, intervals and details.
    const Calculator* calculator = nullptr;
    // Puts `text` into input box `slot` (0 to 3) of the selected row and
    // calculates as Calculate does; the status line is shown but not yet
    // announced.
    std::function<void(int slot, const QString& text)> calculate;
    // Announces the status line to a screen reader: once, when a drag ends.
    std::function<void()> announce;
  };
  void SetHost(Host host) { host_ = std::move(host); }

  // Asks where Save Picture writes: the file name and the filter chosen,
  // or an empty name to cancel.  A file dialog unless set.
  std::function<QString(QString* selectedFilter)> askSaveFile;

  // Draws the request's row from its accepted inputs and results, or
  // writes why it cannot in place of a picture.  The pane's accessible
  // description then says what it shows: the message, or the title, the
  // marks and the results.
  virtual void Draw(const PlotRequest& request) = 0;

 protected:
  Host host_;
};

// The plugin's root object.
class PlotPaneFactory {
 public:
  virtual ~PlotPaneFactory() = default;
  virtual PlotPane* CreatePane(QWidget* parent) = 0;
};

}  // namespace probcalc

#define PROBCALC_PLOT_PANE_FACTORY_IID "org.vexa.probcalc.PlotPaneFactory/2"
Q_DECLARE_INTERFACE(probcalc::PlotPaneFactory, PROBCALC_PLOT_PANE_FACTORY_IID)

#endif  // PROBCALC_APP_WINDOWS_PLOT_PANE_H
