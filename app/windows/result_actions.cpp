/*
 * Turns the calculation selected in the main window into tab-separated text for the clipboard, and
 * opens the table dialog for it. One object hooks into the window: an event filter catches the
 * copy key, and a context menu on the result boxes offers the same copy and the table. Both copy
 * routes end in CopyCalculation, which hands the texts now in the input boxes to CalculationText;
 * that function prefers the inputs the calculator accepted, so that copied inputs and results
 * belong together.
 */
#include "app/windows/result_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "app/core/accuracy_notes.h"
#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/windows/probcalc_frm.h"
#include "app/windows/table_dialog.h"

namespace probcalc {

namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// One non-empty result text is enough to count as calculated; CalculationText then takes the
// method, inputs and note from the accepted calculation.
bool HasResults(const DistributionEntry& entry) {
  for (const std::string& text : entry.ResultText) {
    if (!text.empty()) return true;
  }
  return false;
}

}  // namespace

QString CalculationText(const Calculator& calculator, const std::array<QString, 4>& boxTexts) {
  const int index = calculator.SelectedEntry();
  const DistributionEntry& entry = calculator.Selected();
  const bool calculated = HasResults(entry);
  const EntryInputs& read = calculator.AcceptedInputs(index);
  QString text = Text(entry.Name) + QLatin1Char('\n');
  // The method of the results shown, whatever the button says now.
  if (calculated) {
    text += calculator.AcceptedMethod(index) == Method::Accurate
                ? QStringLiteral("Method\tFull accuracy\n")
                : QStringLiteral("Method\tClassic\n");
  }
  for (int i = 0; i < 4; ++i) {
    if (!entry.UsesInput(i)) continue;
    const auto slot = static_cast<std::size_t>(i);
    // If 5 was accepted and the box has since been edited to 7, the line says 5, to match the
    // results below it. The typed text is copied only while there are no results.
    text += Text(entry.InputLabel[slot]) + QLatin1Char('\t') +
            (calculated ? Text(ShortestText(read[slot])) : boxTexts[slot]) + QLatin1Char('\n');
  }
  for (int j = 0; j < 3; ++j) {
    if (!entry.UsesResult(j)) continue;
    const auto slot = static_cast<std::size_t>(j);
    text += Text(entry.ResultLabel[slot]) + QLatin1Char('\t') + Text(entry.ResultText[slot]) +
            QLatin1Char('\n');
  }
  const std::string& note = calculator.AcceptedNote(index);
  if (calculated && !note.empty())
    text += QStringLiteral("Note\t") + Text(note) + QLatin1Char('\n');
  return text;
}

ResultActions::ResultActions(ProbCalcFrm* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("ResultActions"));
  // The filter sits on the window as well as on its boxes, so that Ctrl+C also works for key
  // presses that reach the window itself.
  window_->installEventFilter(this);
  for (QLineEdit* box : window_->Text1)
    box->installEventFilter(this);
  for (QLineEdit* box : window_->Text2) {
    box->installEventFilter(this);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QLineEdit::customContextMenuRequested, this, [this, box](const QPoint& at) {
      // popup returns while the menu is still open, so the menu cannot be deleted here; it deletes
      // itself on closing.
      QMenu* menu = ResultMenu(box);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(box->mapToGlobal(at));
    });
  }
}

void ResultActions::CopyCalculation() {
  std::array<QString, 4> boxTexts;
  for (std::size_t i = 0; i < 4; ++i)
    boxTexts[i] = window_->Text1[i]->text();
  QGuiApplication::clipboard()->setText(CalculationText(window_->calculator(), boxTexts));
}

TableDialog* ResultActions::OpenTable() {
  std::array<std::string, 4> boxTexts;
  for (std::size_t i = 0; i < 4; ++i)
    boxTexts[i] = window_->Text1[i]->text().toStdString();
  // One dialog, opened again for each table (TableDialog::Open).
  const int index = window_->calculator().SelectedEntry();
  if (table_ == nullptr) {
    table_ = new TableDialog(index, boxTexts, window_);
  } else {
    table_->Open(index, boxTexts);
  }
  table_->show();
  table_->raise();
  return table_;
}

// Closing the dialog hides it and keeps it for reuse, so visibility, not the pointer alone, tells
// whether a table is open.
TableDialog* ResultActions::table() const {
  return table_ != nullptr && table_->isVisible() ? table_.data() : nullptr;
}

QMenu* ResultActions::ResultMenu(QLineEdit* box) {
  QMenu* menu = box->createStandardContextMenu();
  menu->setObjectName(QStringLiteral("ResultMenu"));
  menu->setAccessibleName(QStringLiteral("Result box menu"));
  // The window's font, which a menu, a window of its own, does not take
  // from its box.
  menu->setFont(window_->font());
  menu->addSeparator();
  // Access keys free in the box's own entries (&Undo, &Redo, Cu&t, &Copy,
  // &Paste, Delete, Select All).
  QAction* copy = menu->addAction(QStringLiteral("Copy &Inputs and Results"));
  copy->setObjectName(QStringLiteral("CopyCalculation"));
  connect(copy, &QAction::triggered, this, &ResultActions::CopyCalculation);
  QAction* table = menu->addAction(QStringLiteral("Ta&ble..."));
  table->setObjectName(QStringLiteral("OpenTable"));
  connect(table, &QAction::triggered, this, [this] { OpenTable(); });
  return menu;
}

// Returning true consumes the key press, so that the box does not also handle it; false passes the
// event on.
bool ResultActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!key->matches(QKeySequence::Copy)) return false;
  // With text selected in a box, Ctrl+C copies that text as usual.
  if (auto* box = qobject_cast<QLineEdit*>(watched); box != nullptr && box->hasSelectedText())
    return false;
  CopyCalculation();
  return true;
}

}  // namespace probcalc
