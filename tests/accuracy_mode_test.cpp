// The Full accuracy button as a person uses it: off at start, Alt+F and a
// click switch it without recalculating, every Calculate while it is on uses
// the full-accuracy methods, the copy names the method of the results it
// copies, and the classic note points at the full-accuracy value.
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include "app/windows/result_actions.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

class AccuracyModeTest : public WindowTest {
 protected:
  QPushButton* Button() const { return Find<QPushButton>("Full accuracy"); }
  QString Copy() const {
    window->findChild<ResultActions*>()->CopyCalculation();
    return QGuiApplication::clipboard()->text();
  }
  void InverseT300() {
    Click("Inverse T");
    Type(Find<QLineEdit>("1 <= DF"), "300");
    Type(Find<QLineEdit>("0 < P < 1"), "0.975");
  }
};

TEST_F(AccuracyModeTest, TheButtonStartsOffAndAltFSwitchesItWithoutRecalculating) {
  QPushButton* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isCheckable());
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(button->text(), "&Full accuracy");
  EXPECT_LT(button->fontMetrics().horizontalAdvance("Full accuracy"), button->width() - 8);
  // Left of Show plot, on the status line's row, which keeps room for two
  // lines of text at least.
  QPushButton* plot = Find<QPushButton>("Show plot");
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(button->y(), plot->y());
  EXPECT_LT(button->geometry().right(), plot->x());
  EXPECT_LT(window->StatusLine->geometry().right(), button->x());
  EXPECT_GE(window->StatusLine->height(), 2 * window->StatusLine->fontMetrics().lineSpacing());

  InverseT300();
  Click("Calculate");
  EXPECT_EQ(Result(0), "1.9599639846");
  const QString note = window->StatusLine->text();
  QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return button->isChecked(); }));
  EXPECT_EQ(Result(0), "1.9599639846");
  EXPECT_EQ(window->StatusLine->text(), note);
  EXPECT_EQ(window->calculator().CurrentMethod(), Method::Accurate);
  Click("Full accuracy");
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(window->calculator().CurrentMethod(), Method::Classic);
}

TEST_F(AccuracyModeTest, TheClassicNoteGivesTheFullAccuracyValueWhichTheModeShows) {
  InverseT300();
  Click("Calculate");
  EXPECT_EQ(window->StatusLine->text(),
            "The classic method is off by about 8e-3 here; Full accuracy (Alt+F) gives "
            "1.9679030113.");
  Click("Full accuracy");
  Click("Calculate");
  EXPECT_EQ(Result(0), "1.9679030113");
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(AccuracyModeTest, TheCopyNamesTheMethodOfTheResultsShownNotTheButton) {
  InverseT300();
  Click("Calculate");
  EXPECT_TRUE(Copy().startsWith("Inverse T\nMethod\tClassic\n1 <= DF\t300\n"));
  Click("Full accuracy");
  EXPECT_TRUE(Copy().startsWith("Inverse T\nMethod\tClassic\n")) << Copy().toStdString();
  Click("Calculate");
  EXPECT_EQ(Copy(),
            "Inverse T\nMethod\tFull accuracy\n1 <= DF\t300\n0 <= NCP\t0\n0 < P < 1\t0.975\n"
            "T Value\t1.9679030113\n");
  Click("Full accuracy");
  EXPECT_TRUE(Copy().startsWith("Inverse T\nMethod\tFull accuracy\n"));
  // Each row keeps the method of its own stored results.
  Click("Weibull");
  Click("Calculate");
  EXPECT_TRUE(Copy().startsWith("Weibull\nMethod\tClassic\n"));
  Click("Inverse T");
  EXPECT_TRUE(Copy().startsWith("Inverse T\nMethod\tFull accuracy\n"));
}

TEST_F(AccuracyModeTest, AFarTailIsShownInSignificantDigits) {
  Click("Chi-Square");
  Type(Find<QLineEdit>("1 <= DF"), "2");
  Type(Find<QLineEdit>("0 <= X"), "200");
  Click("Calculate");
  EXPECT_EQ(Result(1), "0.0000000000");
  Click("Full accuracy");
  Click("Calculate");
  EXPECT_EQ(Result(0), "1.0000000000");
  EXPECT_EQ(Result(1), "3.720075976e-44");
}

}  // namespace
}  // namespace probcalc
