// Getting results out of the window: Ctrl+C and the result boxes' context
// menu copy the calculation, "Table..." opens a table of values with a Copy
// button, and the status line carries the accuracy note of an accepted
// calculation.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "app/windows/result_actions.h"
#include "app/windows/table_dialog.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

class ResultActionsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QGuiApplication::clipboard()->setText(QStringLiteral("left from before"));
  }

  ResultActions* Actions() const { return window->findChild<ResultActions*>(); }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

  // Puts the focus into a box with the cursor at its end and nothing
  // selected, as a click into the box does.
  static void FocusWithoutSelection(QLineEdit* box) {
    box->setFocus();
    box->deselect();
    box->end(false);
  }

  // The action of the result box menu with the given object name.
  static QAction* MenuAction(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String(name)) return action;
    }
    return nullptr;
  }

  // Opens the table through the context menu of result box 1.
  TableDialog* OpenTableFromMenu() {
    std::unique_ptr<QMenu> menu(Actions()->ResultMenu(window->Text2[0]));
    QAction* table = MenuAction(menu.get(), "OpenTable");
    if (table == nullptr) return nullptr;
    table->trigger();
    return Actions()->table();
  }
};

constexpr const char* kWeibullCopy =
    "Weibull\n"
    "Method\tClassic\n"
    "0 < Lambda\t2\n"
    "0 < Gamma\t1\n"
    "0 <= T\t0.3\n"
    "Prob(0 <= t <= T)\t0.4511883639\n"
    "Prob(t >= T)\t0.5488116361\n";

TEST_F(ResultActionsTest, CtrlCWithoutASelectionCopiesNameInputsAndResults) {
  Click("Weibull");
  Click("Calculate");
  for (QLineEdit* box : {window->Text1[2], window->Text2[0]}) {
    QGuiApplication::clipboard()->clear();
    FocusWithoutSelection(box);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard().toStdString(), kWeibullCopy) << box->objectName().toStdString();
  }
  // From a button too: the key goes up to the window.
  QGuiApplication::clipboard()->clear();
  QPushButton* calculate = Find<QPushButton>("Calculate");
  calculate->setFocus();
  QTest::keyClick(calculate, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard().toStdString(), kWeibullCopy);
}

TEST_F(ResultActionsTest, CtrlCWithTextSelectedCopiesTheSelection) {
  Click("Weibull");
  Click("Calculate");
  QLineEdit* result = window->Text2[0];
  result->setFocus();
  result->setSelection(2, 4);
  QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "4511");
  QLineEdit* input = Find<QLineEdit>("0 <= T");
  Type(input, "0.25");
  QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), "0.25");
}

TEST_F(ResultActionsTest, TheCopyHoldsTheInputsOfTheResultsShown) {
  // After a rejected calculation the boxes hold the rejected texts, the
  // results are those of the last accepted one: the copy gives their inputs.
  Click("Weibull");
  Click("Calculate");
  Type(Find<QLineEdit>("0 < Gamma"), "abc");
  Click("Calculate");
  ASSERT_FALSE(window->StatusLine->text().isEmpty());
  Actions()->CopyCalculation();
  EXPECT_EQ(Clipboard().toStdString(), kWeibullCopy);
  // Counts as the entry read them: truncated.
  Click("Poisson");
  Type(Find<QLineEdit>("0 <= X"), "3.9");
  Click("Calculate");
  Actions()->CopyCalculation();
  EXPECT_TRUE(Clipboard().contains("\n0 <= X\t3\n")) << Clipboard().toStdString();
}

TEST_F(ResultActionsTest, BeforeAnyCalculationTheCopyHasTheBoxTextsAndNoResults) {
  Type(Find<QLineEdit>("X"), "2.5 typed");
  Actions()->CopyCalculation();
  EXPECT_EQ(Clipboard().toStdString(),
            "Normal\nMean\t0\nSigma <> 0\t1\nX\t2.5 typed\n"
            "Z Value\t\nProb(x <= X)\t\nProb(x >= X)\t\n");
}

TEST_F(ResultActionsTest, AnAccurateCalculationLeavesTheStatusLineEmpty) {
  Click("Calculate");  // Normal with its start values
  EXPECT_EQ(Result(1), "0.9750021048");
  EXPECT_EQ(window->StatusLine->text(), "");
  Actions()->CopyCalculation();
  EXPECT_FALSE(Clipboard().contains("Note")) << Clipboard().toStdString();
}

TEST_F(ResultActionsTest, ACoarseCalculationShowsItsNoteAndTheCopyCarriesIt) {
  Click("Inverse Normal");
  Type(Find<QLineEdit>("0 < P < 1"), "1e-12");
  Click("Calculate");
  EXPECT_EQ(Result(0), "-6.8724207536");
  const QString note = window->StatusLine->text();
  EXPECT_EQ(note.toStdString(),
            "The classic method is off by about 0.2 here; Full accuracy (Alt+F) gives "
            "-7.0344838253.");
  Actions()->CopyCalculation();
  EXPECT_TRUE(Clipboard().endsWith(QStringLiteral("Note\t") + note + QLatin1Char('\n')))
      << Clipboard().toStdString();
  // The studentized range probability is coarse everywhere but at R = 0.
  Click("Studentized Range");
  Click("Calculate");
  EXPECT_EQ(Result(0), "0.4755557414");
  EXPECT_EQ(window->StatusLine->text().toStdString(),
            "The classic method is off by about 3e-3 here; Full accuracy (Alt+F) gives "
            "0.4782105795.");
  Type(Find<QLineEdit>("0 <= R (Range)"), "0");
  Click("Calculate");
  EXPECT_EQ(window->StatusLine->text(), "");
  // A selection clears the note with the rest of the status.
  Click("Normal");
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(ResultActionsTest, TheResultMenuCopiesAndOffersATable) {
  Click("Weibull");
  Click("Calculate");
  std::unique_ptr<QMenu> menu(Actions()->ResultMenu(window->Text2[1]));
  QAction* copy = MenuAction(menu.get(), "CopyCalculation");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "Copy &Inputs and Results");
  ASSERT_NE(MenuAction(menu.get(), "OpenTable"), nullptr);
  EXPECT_EQ(MenuAction(menu.get(), "OpenTable")->text(), "Ta&ble...");
  // The box's own editing actions stay.
  EXPECT_GT(menu->actions().size(), 4);
  copy->trigger();
  EXPECT_EQ(Clipboard().toStdString(), kWeibullCopy);
}

TEST_F(ResultActionsTest, AContextMenuRequestOnAResultBoxOpensTheMenu) {
  // What a right click or the menu key sends to the box.
  QLineEdit* box = window->Text2[0];
  const QPoint at(4, box->height() / 2);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
  QApplication::sendEvent(box, &request);
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr;
  }));
  EXPECT_NE(MenuAction(menu, "CopyCalculation"), nullptr);
  menu->close();
}

TEST_F(ResultActionsTest, TheTableShowsTheSameTextsAsSingleCalculations) {
  Click("Weibull");
  Type(Find<QLineEdit>("0 < Gamma"), "2");
  TableDialog* table = OpenTableFromMenu();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(table->Vary->currentText(), "0 <= T");
  // T = 0.3 lies in (0, 1): the first range is 0.05 to 0.95 by 0.05.
  EXPECT_EQ(table->Table->rowCount(), 19);

  table->From->setText("0");
  table->To->setText("1.1");
  table->Step->setText("0.25");
  QTest::mouseClick(table->MakeButton, Qt::LeftButton);
  ASSERT_EQ(table->Table->rowCount(), 5);  // 0 to 1: 1.1 is within half a step
  EXPECT_EQ(table->Status->text(), "5 rows.");
  Calculator single;
  single.StartUp();
  single.Select(20);
  const char* values[] = {"0", "0.25", "0.5", "0.75", "1"};
  for (int r = 0; r < 5; ++r) {
    ASSERT_EQ(single.Calculate({"2", "2", values[r], ""}).kind, CalculationReport::Kind::Accepted);
    EXPECT_EQ(table->Table->item(r, 0)->text(), values[r]);
    EXPECT_EQ(table->Table->item(r, 1)->text().toStdString(), single.Selected().ResultText[0]);
    EXPECT_EQ(table->Table->item(r, 2)->text().toStdString(), single.Selected().ResultText[1]);
    EXPECT_EQ(table->Table->item(r, 3)->text(), "");
  }
  // The window's own entry is left as it was.
  EXPECT_EQ(window->calculator().Catalogue()[20].ResultText[0], "");
}

TEST_F(ResultActionsTest, CopyPutsTheTableOnTheClipboard) {
  Click("Weibull");
  TableDialog* table = OpenTableFromMenu();
  ASSERT_NE(table, nullptr);
  table->Vary->setCurrentIndex(0);  // Lambda
  table->From->setText("0");
  table->To->setText("2");
  table->Step->setText("1");
  table->MakeTable();
  QTest::mouseClick(table->CopyButton, Qt::LeftButton);
  EXPECT_EQ(Clipboard().toStdString(),
            "0 < Lambda\tProb(0 <= t <= T)\tProb(t >= T)\tMessage\n"
            "0\t\t\tInputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\n"
            "1\t0.2591817793\t0.7408182207\t\n"
            "2\t0.4511883639\t0.5488116361\t\n");
}

TEST_F(ResultActionsTest, TheTableCarriesNotesAndRefusesBadRanges) {
  Click("Inverse Normal");
  TableDialog* table = OpenTableFromMenu();
  ASSERT_NE(table, nullptr);
  table->From->setText("1e-12");
  table->To->setText("0.5");
  table->Step->setText("0.25");
  table->MakeTable();
  ASSERT_EQ(table->Table->rowCount(), 3);
  EXPECT_TRUE(
      table->Table->item(0, 3)->text().contains("Full accuracy (Alt+F) gives -7.0344838253"));
  EXPECT_EQ(table->Table->item(2, 3)->text(), "");
  struct Bad {
    const char* from;
    const char* to;
    const char* step;
    const char* says;
  };
  for (const Bad& bad : {Bad{"0", "1", "0", "Step must be non-zero and point from From to To."},
                         Bad{"0", "1", "-0.5", "Step must be non-zero and point from From to To."},
                         Bad{"0", "x", "0.5", "From, To and Step must be numbers."},
                         Bad{"0", "1e999", "0.5", "From, To and Step must be numbers."},
                         Bad{"0", "1", "1e-4", "A table has at most 1000 rows."}}) {
    table->From->setText(bad.from);
    table->To->setText(bad.to);
    table->Step->setText(bad.step);
    table->MakeTable();
    EXPECT_EQ(table->Table->rowCount(), 0) << bad.step;
    EXPECT_EQ(table->Status->text(), bad.says);
  }
}

TEST_F(ResultActionsTest, ATableOfSlowRowsIsMadeInSlicesAndKeepsTheWindowResponding) {
  // Each of these negative binomial sums runs millions of terms, tens of ms:
  // the table comes in slices, with the event loop running in between.
  Click("Negative Binomial");
  Type(Find<QLineEdit>("1 <= R"), "5000000");
  Type(Find<QLineEdit>("1 <= X"), "4999991");
  TableDialog* table = OpenTableFromMenu();
  ASSERT_NE(table, nullptr);
  table->From->setText("4999991");
  table->To->setText("5000000");
  table->Step->setText("1");
  table->MakeTable();
  EXPECT_FALSE(table->Finished());
  EXPECT_TRUE(table->Status->text().startsWith("Making the table: "))
      << table->Status->text().toStdString();
  EXPECT_FALSE(table->CopyButton->isEnabled());
  // The main window still calculates while the table is being made.
  Click("Weibull");
  Click("Calculate");
  EXPECT_EQ(Result(0), "0.4511883639");
  EXPECT_TRUE(WaitFor([&] { return table->Finished(); }, 60000));
  EXPECT_EQ(table->Status->text(), "10 rows.");
  EXPECT_TRUE(table->CopyButton->isEnabled());
  Calculator single;
  single.StartUp();
  single.Select(18);
  ASSERT_EQ(single.Calculate({"5000000", "0.5", "5000000", ""}).kind,
            CalculationReport::Kind::Accepted);
  EXPECT_EQ(table->Table->item(9, 1)->text().toStdString(), single.Selected().ResultText[0]);
}

TEST_F(ResultActionsTest, TheTableDialogsControlsHaveNamesAndEnterMakesTheTable) {
  TableDialog* table = OpenTableFromMenu();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
  for (QWidget* widget : table->findChildren<QWidget*>()) {
    if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus &&
        widget->parentWidget() == table) {
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
  }
  table->To->setText("1.96");
  table->Step->setText("0.5");
  table->From->setText("0.96");
  table->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(table));
  table->Step->setFocus();
  QTest::keyClick(table->Step, Qt::Key_Return);
  EXPECT_EQ(table->Table->rowCount(), 3);
  QTest::mouseClick(table->CloseButton, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return Actions()->table() == nullptr; }));
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// The window keeps one table dialog and opens it again for each table, with
// the entry and the inputs of that moment, as a new dialog would be.
TEST_F(ResultActionsTest, TheTableDialogOpensAgainForEachTable) {
  Click("Weibull");
  TableDialog* first = OpenTableFromMenu();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitFor([&] { return first->Finished(); }));
  first->Vary->setCurrentIndex(0);
  first->From->setText("5");
  QTest::mouseClick(first->CloseButton, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return Actions()->table() == nullptr; }));
  EXPECT_EQ(first->Table->rowCount(), 0);  // closed, its rows are gone

  Click("Normal");
  Type(Find<QLineEdit>("X"), "0.5");
  TableDialog* again = OpenTableFromMenu();
  ASSERT_EQ(again, first);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->windowTitle(), "Table of Values: Normal");
  QStringList vary;
  for (int i = 0; i < again->Vary->count(); ++i)
    vary << again->Vary->itemText(i);
  EXPECT_EQ(vary, (QStringList{"Mean", "Sigma <> 0", "X"}));
  EXPECT_EQ(again->Vary->currentText(), "X");
  EXPECT_EQ(again->From->text(), "0.05");  // X between 0 and 1
  ASSERT_TRUE(WaitFor([&] { return again->Finished(); }));
  EXPECT_EQ(again->Table->rowCount(), 19);
  EXPECT_EQ(again->Table->item(0, 0)->text(), "0.05");
  EXPECT_EQ(again->Table->horizontalHeaderItem(1)->text(), "Z Value");

  // Opened while open, it starts over for the entry selected now.
  Click("Weibull");
  EXPECT_EQ(OpenTableFromMenu(), first);
  EXPECT_EQ(first->windowTitle(), "Table of Values: Weibull");
  // Esc closes it too.
  first->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));
  QTest::keyClick(first->From, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return Actions()->table() == nullptr; }));
}

}  // namespace
}  // namespace probcalc
