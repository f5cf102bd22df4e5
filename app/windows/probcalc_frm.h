// The main window: 24 option buttons pick the calculation, four labelled
// input boxes take its parameters, three labelled result boxes show its
// results, and a status line says when the results shown are not the answer
// to the inputs shown.  The Show plot button beside the status line widens
// the window by a pane that draws the selected calculation.
#ifndef PROBCALC_APP_WINDOWS_PROBCALC_FRM_H
#define PROBCALC_APP_WINDOWS_PROBCALC_FRM_H

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

#include "app/core/calculator.h"
#include "app/windows/accessible_widgets.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace probcalc {

class PlotPane;
class SSFrame;
class SSOption;

class ProbCalcFrm : public QDialog {
  Q_OBJECT

 public:
  // `loadFault`, when given, runs where the catalogue is filled at load, so
  // that a test can make loading fail.
  explicit ProbCalcFrm(std::function<void()> loadFault = {}, QWidget* parent = nullptr);

  const Calculator& calculator() const { return calculator_; }

  // The control arrays, by their index.
  std::array<QPushButton*, 3> Butt{};
  std::array<SSOption*, 25> opt{};  // 1 to 24
  std::array<QLabel*, 4> Label1{};
  std::array<QLineEdit*, 4> Text1{};
  std::array<QLabel*, 3> Label2{};
  std::array<QLineEdit*, 3> Text2{};
  SSFrame* SSFrame2 = nullptr;
  SSFrame* InputFrame = nullptr;
  SSFrame* OutFrame = nullptr;
  StatusLabel* StatusLine = nullptr;
  QPushButton* AccuracyButton = nullptr;
  QPushButton* PlotButton = nullptr;

  // The folders searched for the plot pane's plugin, in order.
  QStringList PlotPluginDirs;
  // The plot pane once it has been shown; nullptr before.
  PlotPane* plotPane() const { return plotPane_; }

 public slots:
  void reject() override;  // Esc: the Quit button

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void Load();
  void OptClick(int index);
  void ButtClick(int index);
  // Calculate with the texts of the input boxes; with `announce`, a screen
  // reader hears the status line (a drag of the plot's mark announces it
  // once, at its end).
  void Calculate(bool announce);
  // Shows a status; with `announce`, a screen reader hears it.
  void ShowStatus(const std::string& text, bool announce);
  // Shows the result boxes as stale (the disabled text colour and a
  // description saying whose results they are) or as current.
  void ShowStale(bool stale);
  void PlotClick(bool checked);
  // Widens the window to `width`, or as far as its screen allows, and moves
  // it left where that keeps it on the screen.
  void WidenOnScreen(int width);
  void PlacePlotPane();
  void RedrawPlot();

  Calculator calculator_;
  std::function<void()> loadFault_;
  PlotPane* plotPane_ = nullptr;
  int widthBeforePlot_ = 0;
  // Where the window stood before the pane moved it, and where it put it.
  QPoint posBeforePlot_;
  QPoint posWithPlot_;
  // Per entry: its result boxes show the results of an earlier calculation
  // than the last one asked for.
  std::array<bool, 25> stale_{};
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_PROBCALC_FRM_H
