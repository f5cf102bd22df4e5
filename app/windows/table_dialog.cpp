/*
 * Builds a table by running one calculation repeatedly with a single input varied, on a calculator
 * of the dialog's own. Open picks a first range and calls MakeTable, which checks the range, sets
 * up the columns and starts MakeRows; that fills rows for a slice of time and queues itself on the
 * event loop until made_ reaches rows_. Each queued call carries the generation_ it was started
 * with, and a new table, a change of Vary or closing the dialog raises that number, so an outdated
 * call returns without touching the table.
 */
#include "app/windows/table_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/windows/accessible_widgets.h"
#include "app/windows/window_style.h"

namespace probcalc {

namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// A number typed into From, To or Step: the whole text, blanks around it
// aside, must be one finite number.
bool ReadArgument(const QString& text, double& value) {
  return ReadWholeNumber(text.trimmed().toStdString(), value);
}

// The height of a row of one line of text: what the table's delegate asks
// for such a cell.
int RowHeight(QTableWidget* table) {
  // sizeHintForRow is protected in QTableWidget; the using-declaration opens it up. The throwaway
  // table owns its item and spares the real one a dummy row.
  struct Probe : QTableWidget {
    Probe() : QTableWidget(1, 1) {}
    using QTableWidget::sizeHintForRow;
  } probe;
  probe.setFont(table->font());
  probe.setItem(0, 0, new QTableWidgetItem(QStringLiteral("0.9750021048")));
  return probe.sizeHintForRow(0);
}

QLineEdit* NumberBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setAccessibleName(name);
  return box;
}

}  // namespace

TableDialog::TableDialog(int index, const std::array<std::string, 4>& inputTexts, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TableDialog"));
  ApplyWindowStyle(this);

  Vary = new NamedComboBox(this);
  Vary->setObjectName(QStringLiteral("Vary"));
  Vary->setAccessibleName(QStringLiteral("Vary"));
  From = NumberBox(QStringLiteral("From"), this);
  To = NumberBox(QStringLiteral("To"), this);
  Step = NumberBox(QStringLiteral("Step"), this);
  MakeButton = new QPushButton(QStringLiteral("&Make Table"), this);
  MakeButton->setObjectName(QStringLiteral("MakeButton"));
  MakeButton->setAccessibleName(QStringLiteral("Make Table"));
  MakeButton->setDefault(true);

  Table = new QTableWidget(this);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setAccessibleName(QStringLiteral("Table"));
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->setVisible(false);
  // Rows as tall as one line of their text, not the style's taller default.
  Table->verticalHeader()->setMinimumSectionSize(1);
  Table->verticalHeader()->setDefaultSectionSize(RowHeight(Table));
  Table->horizontalHeader()->setStretchLastSection(true);

  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("TableStatus"));
  Status->setAccessibleName(QStringLiteral("Table status"));
  Status->setWordWrap(true);

  CopyButton = new QPushButton(QStringLiteral("&Copy"), this);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  CopyButton->setAccessibleName(QStringLiteral("Copy"));
  CopyButton->setAutoDefault(false);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setAccessibleName(QStringLiteral("Close"));
  CloseButton->setAutoDefault(false);

  auto* range = new QHBoxLayout;
  const auto addLabelled = [&](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    range->addWidget(label);
    range->addWidget(field, 1);
  };
  addLabelled(QStringLiteral("&Vary"), Vary);
  addLabelled(QStringLiteral("&From"), From);
  addLabelled(QStringLiteral("&To"), To);
  addLabelled(QStringLiteral("&Step"), Step);
  range->addWidget(MakeButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CopyButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(range);
  layout->addWidget(Table, 1);
  layout->addWidget(Status);
  layout->addLayout(buttons);

  connect(MakeButton, &QPushButton::clicked, this, &TableDialog::MakeTable);
  connect(CopyButton, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(TableText()); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
  // Rows made for another input do not fit the new choice, so they go and a queued slice is
  // cancelled. Copy is enabled again because a table cut short leaves it disabled.
  connect(Vary, &QComboBox::currentIndexChanged, this, [this] {
    ++generation_;
    Table->setRowCount(0);
    CopyButton->setEnabled(true);
    Status->clear();
  });

  resize(720, 420);
  Open(index, inputTexts);
}

void TableDialog::Open(int index, const std::array<std::string, 4>& inputTexts) {
  index_ = index;
  inputTexts_ = inputTexts;
  // This local catalogue supplies names and labels only; calculator_ is set up later, in
  // MakeTable.
  Catalogue catalogue;
  FillCatalogue(catalogue);
  const DistributionEntry& entry = catalogue[index];
  setWindowTitle(QStringLiteral("Table of Values: ") + Text(entry.Name));
  {
    // Clearing and refilling the list changes the current index, which would run the constructor's
    // handler along the way.
    const QSignalBlocker quiet(Vary);
    Vary->clear();
    for (int i = 0; i < 4; ++i) {
      if (!entry.UsesInput(i)) continue;
      // The item carries the input's own index, since the list position differs once an unused
      // input is skipped: with inputs 0 and 2 in use, the second item holds 2.
      Vary->addItem(Text(entry.InputLabel[static_cast<std::size_t>(i)]), i);
    }
    // The last input is the value or probability in most entries.
    Vary->setCurrentIndex(Vary->count() - 1);
  }

  // A first range: probabilities and other values between 0 and 1 from
  // 0.05 to 0.95, anything else ten steps of 1 upwards.
  const double value = std::strtod(
      inputTexts_[static_cast<std::size_t>(Vary->currentData().toInt())].c_str(), nullptr);
  // strtod gives 0 for text that does not start with a number, so such a box leads to 0 to 10 in
  // steps of 1. A text of 12 gives 12 to 22, and exactly 1 gives 1 to 11.
  if (value > 0 && value < 1) {
    From->setText(QStringLiteral("0.05"));
    To->setText(QStringLiteral("0.95"));
    Step->setText(QStringLiteral("0.05"));
  } else {
    From->setText(Text(ShortestText(value)));
    To->setText(Text(ShortestText(value + 10)));
    Step->setText(QStringLiteral("1"));
  }
  MakeTable();
}

void TableDialog::done(int result) {
  // Closed (Close, Esc or the title bar): the rows still being made stop,
  // and the rows made go.
  ++generation_;
  Table->setRowCount(0);
  made_ = rows_ = 0;
  QDialog::done(result);
}

void TableDialog::MakeTable() {
  // Raised before the checks below, so that a refused range also ends the table in progress.
  ++generation_;
  Table->setRowCount(0);
  CopyButton->setEnabled(true);
  double from = 0;
  double to = 0;
  double step = 0;
  if (!ReadArgument(From->text(), from) || !ReadArgument(To->text(), to) ||
      !ReadArgument(Step->text(), step)) {
    Status->setText(QStringLiteral("From, To and Step must be numbers."));
    return;
  }
  // From equal to To passes with either sign of Step and gives one row. From 5 to 1 with Step 1
  // gives -4 and is refused.
  if (step == 0 || (to - from) * step < 0) {
    Status->setText(QStringLiteral("Step must be non-zero and point from From to To."));
    return;
  }
  // The values From + i * Step up to To, within half a step.
  const double span = std::floor((to - from) / step + 0.5);
  // The negated test refuses NaN as well as infinity. A span of 999 passes and makes 1000 rows,
  // and the bound keeps the cast to int in range.
  if (!(span < kMaxRows)) {
    Status->setText(QStringLiteral("A table has at most %1 rows.").arg(kMaxRows));
    return;
  }
  rows_ = static_cast<int>(span) + 1;
  made_ = 0;
  from_ = from;
  step_ = step;
  vary_ = Vary->currentData().toInt();
  texts_ = inputTexts_;

  // A fresh calculator for each table leaves the main window's entry and results alone. The entry
  // must be selected before Selected is read.
  calculator_ = Calculator();
  calculator_.StartUp();
  calculator_.Select(index_);
  const DistributionEntry& entry = calculator_.Selected();
  QStringList headings{Vary->currentText()};
  // A result the entry does not use keeps -1 and gets no column. With results 0 and 2 in use this
  // becomes {1, -1, 2}, column 0 being the varied input.
  columnOf_ = {-1, -1, -1};
  for (int j = 0; j < 3; ++j) {
    if (!entry.UsesResult(j)) continue;
    columnOf_[static_cast<std::size_t>(j)] = static_cast<int>(headings.size());
    headings << Text(entry.ResultLabel[static_cast<std::size_t>(j)]);
  }
  headings << QStringLiteral("Message");
  Table->setColumnCount(static_cast<int>(headings.size()));
  Table->setHorizontalHeaderLabels(headings);
  Table->setRowCount(rows_);
  MakeRows(generation_);
}

bool TableDialog::Finished() const {
  return made_ == rows_;
}

void TableDialog::MakeRows(int generation) {
  if (generation != generation_) return;
  // A slice short enough that typing and clicking stay smooth.
  constexpr auto kSlice = std::chrono::milliseconds(50);
  const auto start = std::chrono::steady_clock::now();
  const DistributionEntry& entry = calculator_.Selected();
  while (made_ < rows_ && std::chrono::steady_clock::now() - start < kSlice) {
    const int i = made_;
    // Multiplying from the start avoids the rounding error that repeated adding would build up.
    // The same text is calculated with and shown, so the first column is exactly the input used.
    const std::string value = ShortestText(from_ + static_cast<double>(i) * step_);
    texts_[static_cast<std::size_t>(vary_)] = value;
    const CalculationReport report = calculator_.Calculate(texts_);
    const bool accepted = report.kind == CalculationReport::Kind::Accepted;
    Table->setItem(i, 0, new QTableWidgetItem(Text(value)));
    for (std::size_t j = 0; j < 3; ++j) {
      if (columnOf_[j] < 0) continue;
      Table->setItem(i, columnOf_[j],
                     new QTableWidgetItem(accepted ? Text(entry.ResultText[j]) : QString()));
    }
    // The message as probcalc-cli --table writes it.
    std::string message = report.message;
    // An accepted row can have two remarks, readPast and the accuracy note, joined by a semicolon
    // only when both are present; a refused row keeps the report's message.
    if (accepted) {
      message = report.readPast;
      if (!message.empty() && !report.note.empty()) message += "; ";
      message += report.note;
    }
    Table->setItem(i, Table->columnCount() - 1, new QTableWidgetItem(Text(message)));
    ++made_;
  }
  if (made_ < rows_) {
    // Copy waits for the whole table.
    CopyButton->setEnabled(false);
    Status->setText(QStringLiteral("Making the table: %1 of %2 rows.").arg(made_).arg(rows_));
    // A zero timer lets pending events run before the next slice. With the dialog as its context,
    // the call is dropped if the dialog is destroyed.
    QTimer::singleShot(0, this, [this, generation] { MakeRows(generation); });
    return;
  }
  CopyButton->setEnabled(true);
  // Every column as wide as its texts, the message column stretched over
  // the rest of the width.
  for (int c = 0; c + 1 < Table->columnCount(); ++c)
    Table->resizeColumnToContents(c);
  Status->setText(rows_ == 1 ? QStringLiteral("1 row.") : QStringLiteral("%1 rows.").arg(rows_));
}

// A cell without an item still gets its tab, so each line has as many fields as the headings. The
// header items exist because MakeTable labels every column it sets.
QString TableDialog::TableText() const {
  QString text;
  for (int c = 0; c < Table->columnCount(); ++c) {
    if (c > 0) text += QLatin1Char('\t');
    text += Table->horizontalHeaderItem(c)->text();
  }
  text += QLatin1Char('\n');
  for (int r = 0; r < Table->rowCount(); ++r) {
    for (int c = 0; c < Table->columnCount(); ++c) {
      if (c > 0) text += QLatin1Char('\t');
      if (const QTableWidgetItem* item = Table->item(r, c)) text += item->text();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace probcalc
