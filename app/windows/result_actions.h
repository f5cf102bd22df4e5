// Getting a calculation out of the main window: Ctrl+C (when no text is
// selected in a box) and the context menu of the result boxes copy the
// selected entry's name, inputs and results as "label<TAB>value" lines,
// and the context menu's "Table..." opens a table of values.
#ifndef PROBCALC_APP_WINDOWS_RESULT_ACTIONS_H
#define PROBCALC_APP_WINDOWS_RESULT_ACTIONS_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class QLineEdit;
class QMenu;

namespace probcalc {

class Calculator;
class ProbCalcFrm;
class TableDialog;

// The lines Copy puts on the clipboard for the selected entry: its name,
// then one "label<TAB>value" line per input and per result, and a "Note"
// line when the results carry an accuracy note.  The inputs are those the
// entry read at its last accepted calculation, the one whose results it
// shows; before the first, they are the texts of the input boxes and the
// results are empty.
QString CalculationText(const Calculator& calculator, const std::array<QString, 4>& boxTexts);

class ResultActions : public QObject {
  Q_OBJECT

 public:
  // Attaches to the window's boxes; the window owns the object.
  explicit ResultActions(ProbCalcFrm* window);

  // Copy Inputs and Results: CalculationText onto the clipboard.
  void CopyCalculation();
  // Table...: a table of values of the selected entry, one input varied,
  // the other inputs as the boxes hold them.
  TableDialog* OpenTable();

  // The context menu of a result box: the box's own editing actions, then
  // "Copy Inputs and Results" and "Table...".  The caller owns it.
  QMenu* ResultMenu(QLineEdit* box);

  // The table dialog opened last, while it is open.
  TableDialog* table() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ProbCalcFrm* window_;
  QPointer<TableDialog> table_;
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_RESULT_ACTIONS_H
