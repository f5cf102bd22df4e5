// A table of values of one calculation: one input runs from From to To in
// steps of Step, the others keep the texts of the main window's boxes, and
// each row shows the results as the result boxes would, with a message for
// rows that were not accepted or carry an accuracy note.  The same rows as
// probcalc-cli --table; Copy puts them on the clipboard as tab-separated
// lines.
#ifndef PROBCALC_APP_WINDOWS_TABLE_DIALOG_H
#define PROBCALC_APP_WINDOWS_TABLE_DIALOG_H

#include <QDialog>
#include <array>
#include <string>

#include "app/core/calculator.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace probcalc {

class TableDialog : public QDialog {
  Q_OBJECT

 public:
  // The most rows one table makes.
  static constexpr int kMaxRows = 1000;

  // A table of entry `index` (1 to 24) with the other inputs at
  // `inputTexts`; it is made at once from a first choice of range.
  TableDialog(int index, const std::array<std::string, 4>& inputTexts, QWidget* parent = nullptr);

  // The dialog again, for entry `index` with the other inputs at
  // `inputTexts`, as the constructor leaves it.  The window keeps one
  // dialog and opens it again this way: Qt's style caches its drawings of
  // each dialog under that dialog's palette, so a new dialog each time
  // would leave some 100 KB behind in the cache for every table.
  void Open(int index, const std::array<std::string, 4>& inputTexts);

  // Makes the table again from the Vary, From, To and Step boxes.  Rows
  // that take long are made in slices between which the window goes on
  // responding; the status line counts them until the table is done.
  void MakeTable();
  // Whether the last table asked for has all its rows.
  bool Finished() const;
  // The table as tab-separated lines, the column headings first.
  QString TableText() const;

  QComboBox* Vary = nullptr;
  QLineEdit* From = nullptr;
  QLineEdit* To = nullptr;
  QLineEdit* Step = nullptr;
  QPushButton* MakeButton = nullptr;
  QTableWidget* Table = nullptr;
  QLabel* Status = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* CloseButton = nullptr;

 public slots:
  void done(int result) override;

 private:
  // Makes rows until the table is done or a slice of time is spent, then
  // asks to be called again for the rest.
  void MakeRows(int generation);

  int index_ = 0;
  std::array<std::string, 4> inputTexts_;
  // The table being made: a new MakeTable or another Vary ends the old one.
  int generation_ = 0;
  Calculator calculator_;
  std::array<std::string, 4> texts_;
  std::array<int, 3> columnOf_{-1, -1, -1};
  int vary_ = 0;
  double from_ = 0;
  double step_ = 0;
  int rows_ = 0;
  int made_ = 0;
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_TABLE_DIALOG_H
