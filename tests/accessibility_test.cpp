// What a screen reader and a keyboard user meet in the window: the status
// line read and announced, the option buttons as radio buttons with the
// arrow keys, stale results marked, text read past a number said, Show plot
// through its accessibility action, the window kept on its screen and never
// cut off, a drag of the plot's mark announced once, the result menu's access
// keys, the table dialog's rows and names,
// and Esc in the chart viewer.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <memory>
#include <vector>

#ifdef PROBCALC_PLATFORM_ACCESSIBILITY
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

#include "app/windows/about_windows.h"
#include "app/windows/plot_pane.h"
#include "app/windows/result_actions.h"
#include "app/windows/table_dialog.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

// The accessibility events the window sends, as a screen reader's bridge
// would receive them.
struct Heard {
  QObject* object;
  QAccessible::Event type;
  QString text;  // for a text update, the new text
};
std::vector<Heard>* heard = nullptr;

void Listen(QAccessibleEvent* event) {
  if (heard == nullptr) return;
  QString text;
  if (event->type() == QAccessible::TextUpdated)
    text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
  heard->push_back({event->object(), event->type(), text});
}

class AccessibilityTest : public WindowTest {
 protected:
  void SetUp() override {
    // Accessibility switched on, as a screen reader's bridge switches it
    // on: only then are events sent.
#ifdef PROBCALC_PLATFORM_ACCESSIBILITY
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
      platform->setActive(true);
#endif
    previous_ = QAccessible::installUpdateHandler(Listen);
    heard = &events;
    WindowTest::SetUp();
  }
  void TearDown() override {
    heard = nullptr;
    QAccessible::installUpdateHandler(previous_);
#ifdef PROBCALC_PLATFORM_ACCESSIBILITY
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
      platform->setActive(false);
#endif
  }

  // Whether the events can be heard here.
  static bool Hearing() {
    return QAccessible::isActive();
  }

  static QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  }

  // The status line as a screen reader reads it through its text.
  QString StatusRead() const {
    QAccessibleTextInterface* text = Accessible(window->StatusLine)->textInterface();
    return text == nullptr ? QStringLiteral("<no text interface>")
                           : text->text(0, text->characterCount());
  }

  // The announcements of the status line since the last call.
  QStringList Announced() {
    QStringList texts;
    for (const Heard& h : events) {
      if (h.object == window->StatusLine && h.type == QAccessible::TextUpdated) texts << h.text;
    }
    events.clear();
    return texts;
  }

  std::vector<Heard> events;

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

// The option buttons in the tab order of the window's table.
constexpr int kOptionOrder[] = {2,  1,  4,  3,  5,  7,  6,  24, 8,  10, 9,  12,
                                11, 17, 18, 14, 13, 19, 16, 15, 23, 22, 21, 20};

TEST_F(AccessibilityTest, TheStatusLineIsReadAsItsTextAndAnnouncedOnCalculateAndSelection) {
  QAccessibleInterface* status = Accessible(window->StatusLine);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  EXPECT_EQ(status->text(QAccessible::Name), "Status");
  EXPECT_EQ(StatusRead(), "");
  if (!Hearing()) GTEST_SKIP() << "accessibility cannot be switched on (qt6-base-private-dev)";

  Click("Weibull");
  Click("Calculate");
  EXPECT_EQ(Announced(), QStringList{""});
  // Typing announces nothing; Calculate announces the new status.
  Type(Find<QLineEdit>("0 < Gamma"), "0");
  EXPECT_EQ(Announced(), QStringList{});
  Click("Calculate");
  const QString rejected =
      "Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T): the results shown are from the "
      "last accepted calculation.";
  EXPECT_EQ(StatusRead(), rejected);
  EXPECT_EQ(status->text(QAccessible::Name), "Status");
  EXPECT_EQ(Announced(), QStringList{rejected});
  // The same answer to a new press is announced again.
  QTest::keyClick(Find<QLineEdit>("0 < Gamma"), Qt::Key_Return);
  EXPECT_EQ(Announced(), QStringList{rejected});
  // A selection clears the status, and says so.
  Click("Normal");
  EXPECT_EQ(StatusRead(), "");
  EXPECT_EQ(Announced(), QStringList{""});
  Click("Weibull");
  EXPECT_EQ(Announced(), QStringList{});
}

TEST_F(AccessibilityTest, OptionButtonsAreRadioButtonsNamedByTheCatalogue) {
  for (int index = 1; index <= 24; ++index) {
    SSOption* option = window->opt[static_cast<std::size_t>(index)];
    QAccessibleInterface* a = Accessible(option);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::RadioButton) << index;
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(),
              window->calculator().Catalogue()[index].Name);
    EXPECT_TRUE(a->state().checkable);
    EXPECT_EQ(a->state().checked, index == 13) << index;
    // The caption is the description only where it is not the name.
    const QString caption = option->text();
    EXPECT_EQ(a->text(QAccessible::Description),
              caption.isEmpty() || caption == a->text(QAccessible::Name) ? QString() : caption)
        << index;
  }
  EXPECT_EQ(Accessible(window->opt[15])->text(QAccessible::Description), "Student's T");
  EXPECT_EQ(Accessible(window->opt[15])->text(QAccessible::Name), "T");
  EXPECT_EQ(Accessible(window->opt[18])->text(QAccessible::Description), "Neg Binomial");
  EXPECT_EQ(Accessible(window->opt[16])->text(QAccessible::Name), "Inverse T");
}

TEST_F(AccessibilityTest, TheAccessibilityActionOfAnOptionIsAClick) {
  for (const QString& action :
       {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
    // On the selected one: it stays selected, and nothing else changes.
    QAccessibleActionInterface* normal = Accessible(window->opt[13])->actionInterface();
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->actionNames().contains(action));
    normal->doAction(action);
    EXPECT_TRUE(window->opt[13]->value());
    EXPECT_TRUE(Accessible(window->opt[13])->state().checked);
    EXPECT_EQ(window->calculator().SelectedEntry(), 13);

    // On another: it is selected and the window shows its entry.
    Accessible(window->opt[20])->actionInterface()->doAction(action);
    EXPECT_TRUE(window->opt[20]->value());
    EXPECT_FALSE(window->opt[13]->value());
    EXPECT_EQ(window->OutFrame->caption(), "Weibull Results");
    Accessible(window->opt[20])->actionInterface()->doAction(action);
    EXPECT_TRUE(window->opt[20]->value());
    Click("Normal");
  }
}

TEST_F(AccessibilityTest, TabVisitsAllTwentyFourOptionsInTheTableOrder) {
  window->Butt[2]->setFocus();
  QStringList order;
  for (int i = 0; i < 25; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  QStringList expected;
  for (int index : kOptionOrder)
    expected << QStringLiteral("opt(%1)").arg(index);
  expected << "AccuracyButton";
  EXPECT_EQ(order, expected);
  // Tab only moves the focus.
  EXPECT_EQ(window->calculator().SelectedEntry(), 13);
}

TEST_F(AccessibilityTest, ArrowKeysSelectTheNextAndPreviousOptionWrapping) {
  const int count = static_cast<int>(std::size(kOptionOrder));
  const auto at = [&](int position) { return kOptionOrder[((position % count) + count) % count]; };
  int position = 16;  // Normal
  window->opt[13]->setFocus();
  struct Move {
    Qt::Key key;
    int step;
  };
  // Forward past the end and back past the start.
  std::vector<Move> moves;
  for (int i = 0; i < 9; ++i)
    moves.push_back({i % 2 == 0 ? Qt::Key_Down : Qt::Key_Right, 1});
  for (int i = 0; i < 12; ++i)
    moves.push_back({i % 2 == 0 ? Qt::Key_Up : Qt::Key_Left, -1});
  for (const Move& move : moves) {
    SSOption* from = window->opt[static_cast<std::size_t>(at(position))];
    position += move.step;
    const int index = at(position);
    SSOption* to = window->opt[static_cast<std::size_t>(index)];
    QSignalSpy clicks(to, &SSOption::Click);
    QTest::keyClick(from, move.key);
    EXPECT_EQ(clicks.count(), 1) << index;
    EXPECT_TRUE(to->hasFocus()) << index;
    EXPECT_TRUE(to->value()) << index;
    EXPECT_FALSE(from->value()) << index;
    // The selection handler ran: the window shows the entry.
    EXPECT_EQ(window->calculator().SelectedEntry(), index);
    EXPECT_EQ(window->OutFrame->caption().toStdString(),
              window->calculator().Catalogue()[index].ResultCaption);
  }
  // From an option that has the focus but is not selected, the arrow goes
  // on from it.
  window->opt[13]->setValue(true);
  window->opt[2]->setFocus();
  QTest::keyClick(window->opt[2], Qt::Key_Down);
  EXPECT_TRUE(window->opt[1]->value());
  EXPECT_EQ(window->calculator().SelectedEntry(), 1);
}

TEST_F(AccessibilityTest, ResultsOfAnEarlierCalculationLookStaleUntilTheNextAccepted) {
  const QColor disabled = window->palette().color(QPalette::Disabled, QPalette::Text);
  const QColor normal = window->palette().color(QPalette::Active, QPalette::Text);
  ASSERT_NE(disabled, normal);
  const auto stale = [&](int j) {
    QLineEdit* box = window->Text2[static_cast<std::size_t>(j)];
    const bool grey = box->palette().color(QPalette::Active, QPalette::Text) == disabled &&
                      box->palette().color(QPalette::Inactive, QPalette::Text) == disabled;
    const QString description = Accessible(box)->text(QAccessible::Description);
    EXPECT_EQ(grey, description == "from the last accepted calculation") << j;
    EXPECT_TRUE(grey || description.isEmpty()) << j;
    return grey;
  };

  Click("Weibull");
  // Rejected before any results: nothing shown, nothing stale.
  Type(Find<QLineEdit>("0 < Lambda"), "0");
  Click("Calculate");
  EXPECT_FALSE(stale(0));
  Type(Find<QLineEdit>("0 < Lambda"), "2");
  Click("Calculate");
  EXPECT_FALSE(stale(0));
  EXPECT_FALSE(stale(1));
  // Rejected: the last results stay, marked.
  Type(Find<QLineEdit>("0 < Lambda"), "-1");
  Click("Calculate");
  EXPECT_EQ(Result(0), "0.4511883639");
  EXPECT_TRUE(stale(0));
  EXPECT_TRUE(stale(1));
  // Another entry's results are not stale; reselected, Weibull's still are.
  Click("Normal");
  EXPECT_FALSE(stale(0));
  Click("Weibull");
  EXPECT_TRUE(stale(0));
  EXPECT_TRUE(stale(1));
  Type(Find<QLineEdit>("0 < Lambda"), "1");
  Click("Calculate");
  EXPECT_FALSE(stale(0));
  EXPECT_FALSE(stale(1));

  // A result that could not be computed and an input out of range leave
  // stale results too.
  Click("Inverse Weibull");
  Click("Calculate");
  ASSERT_FALSE(Result(0).isEmpty());
  Type(Find<QLineEdit>("0 < Gamma"), "0.001");
  Type(Find<QLineEdit>("0 <= P < 1"), "0.9");
  Click("Calculate");
  EXPECT_TRUE(window->StatusLine->text().contains("could not be computed"));
  EXPECT_TRUE(stale(0));
  Type(Find<QLineEdit>("0 < Gamma"), "1e999");
  Click("Calculate");
  EXPECT_TRUE(stale(0));
  Type(Find<QLineEdit>("0 < Gamma"), "2");
  Click("Calculate");
  EXPECT_FALSE(stale(0));
}

TEST_F(AccessibilityTest, TextReadPastANumberIsSaidFirstOnTheStatusLine) {
  Type(Find<QLineEdit>("X"), "1,96");
  Click("Calculate");
  EXPECT_EQ(Result(1), "0.8413447461");
  EXPECT_EQ(window->StatusLine->text(),
            "Input 3 (X) was read as 1: the text after \"1\" was ignored.");
  if (Hearing()) {
    EXPECT_EQ(Announced().value(0), window->StatusLine->text());
  }
  Type(Find<QLineEdit>("X"), "1.96 ");
  Click("Calculate");
  EXPECT_EQ(window->StatusLine->text(), "");

  // Before an accuracy note, on a line of its own.
  Click("Studentized Range");
  Type(Find<QLineEdit>("2 <= K (No. Means) <= 200"), "4/5");
  Click("Calculate");
  EXPECT_EQ(window->StatusLine->text(),
            "Input 2 (2 <= K (No. Means) <= 200) was read as 4: the text after \"4\" was "
            "ignored.\nThe classic method is off by about 3e-3 here; Full accuracy (Alt+F) gives "
            "0.4782105795.");
  // Both lines fit the status line.
  const int lines = window->StatusLine->fontMetrics()
                        .boundingRect(QRect(0, 0, window->StatusLine->width(), 10000),
                                      Qt::TextWordWrap, window->StatusLine->text())
                        .height();
  EXPECT_LE(lines, window->StatusLine->height());
}

TEST_F(AccessibilityTest, ShowPlotThroughItsAccessibilityActionsIsAClick) {
  const int before = window->width();
  QAccessibleActionInterface* button = Accessible(window->PlotButton)->actionInterface();
  ASSERT_NE(button, nullptr);
  button->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(window->PlotButton->isChecked());
  ASSERT_NE(window->plotPane(), nullptr);
  EXPECT_TRUE(window->plotPane()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return window->width() > before; }));
  const int shown = window->width();
  button->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(window->PlotButton->isChecked());
  EXPECT_FALSE(window->plotPane()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return window->width() == before; })) << window->width();

  // The press action clicks it, after the button's press animation.
  button->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(WaitFor([&] { return window->plotPane()->isVisible(); }));
  EXPECT_TRUE(window->PlotButton->isChecked());
  EXPECT_TRUE(WaitFor([&] { return window->width() == shown; })) << window->width();
  // And a click, as before.
  Click("Show plot");
  EXPECT_FALSE(window->plotPane()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return window->width() == before; }));
}

// A drag of the plot's X mark recalculates at every step; the status line
// is announced once, when the drag ends.
TEST_F(AccessibilityTest, ADragOfThePlotsMarkIsAnnouncedOnceWhenItEnds) {
  if (!Hearing()) GTEST_SKIP() << "accessibility events are not sent on this platform";
  Click("Show plot");
  ASSERT_NE(window->plotPane(), nullptr);
  Click("Calculate");
  auto* chart = window->plotPane()->findChild<QGraphicsView*>(QStringLiteral("PlotView"));
  ASSERT_NE(chart, nullptr);
  QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_TRUE(chart->hasFocus());
  Announced();

  // An arrow key held down: presses repeated, one release at the end.
  QStringList seen;
  for (int i = 0; i < 5; ++i) {
    QTest::keyPress(chart, Qt::Key_Right);
    seen << window->Text1[2]->text();
    EXPECT_TRUE(Announced().isEmpty()) << i;
  }
  QTest::keyRelease(chart, Qt::Key_Right);
  EXPECT_EQ(seen.size(), 5);
  EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 5) << seen.join(" ").toStdString();
  EXPECT_EQ(Announced(), QStringList{window->StatusLine->text()});

  // Key by key, each press and release announces its step.
  QTest::keyClick(chart, Qt::Key_Left);
  EXPECT_EQ(Announced().size(), 1);

  // The mouse: one announcement at the release.
  QWidget* viewport = chart->viewport();
  const int y = viewport->height() / 2;
  QPoint mark(-1, y);
  for (int x = 0; x < viewport->width() && mark.x() < 0; ++x) {
    QTest::mouseMove(viewport, QPoint(x, y));
    if (viewport->cursor().shape() == Qt::SizeHorCursor) mark.setX(x + 2);
  }
  ASSERT_GE(mark.x(), 0);
  const QString before = window->Text1[2]->text();
  QTest::mousePress(viewport, Qt::LeftButton, {}, mark);
  for (int dx = 4; dx <= 32; dx += 4)
    QTest::mouseMove(viewport, mark - QPoint(dx, 0));
  EXPECT_TRUE(Announced().isEmpty());
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, mark - QPoint(32, 0));
  EXPECT_NE(window->Text1[2]->text(), before);
  EXPECT_EQ(Announced().size(), 1);
}

TEST_F(AccessibilityTest, TheWidenedWindowStaysOnItsScreen) {
  const QRect area = window->screen()->availableGeometry();
  const int pane = Twips(6504);
  // The window at the right edge of the screen: widening moves it left.
  window->move(area.right() + 1 - window->frameGeometry().width(), area.top() + 10);
  ASSERT_TRUE(WaitFor([&] { return window->frameGeometry().right() == area.right(); }));
  const QRect before = window->frameGeometry();
  Click("Show plot");
  ASSERT_TRUE(window->PlotButton->isChecked());
  EXPECT_TRUE(WaitFor([&] { return area.contains(window->frameGeometry()); }))
      << window->frameGeometry().left() << " " << window->frameGeometry().right();
  // As wide as asked where the screen has room, else as wide as it.
  EXPECT_EQ(window->frameGeometry().width(), std::min(before.width() + pane, area.width()));
  EXPECT_TRUE(window->rect().contains(window->plotPane()->geometry()));
  // Hidden again, it goes back where it stood with the width it had.
  Click("Show plot");
  EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() == before; }))
      << window->frameGeometry().left() << " " << window->frameGeometry().width();
}

TEST_F(AccessibilityTest, TheWindowCannotBeMadeSoSmallThatItCutsOffTheStatusLine) {
  const QSize full(Twips(6504), Twips(5130 + 1380 + 90));
  EXPECT_EQ(window->minimumSize(), full);
  window->resize(200, 120);
  EXPECT_TRUE(WaitFor([&] { return window->size() == full; })) << window->width();
  const auto inside = [&](QWidget* widget) {
    return window->rect().contains(QRect(widget->mapTo(window.get(), QPoint()), widget->size()));
  };
  EXPECT_TRUE(inside(window->StatusLine));
  EXPECT_TRUE(inside(window->AccuracyButton));
  EXPECT_TRUE(inside(window->PlotButton));
  // With the pane shown and hidden again, as well.
  Click("Show plot");
  window->resize(200, 120);
  Click("Show plot");
  EXPECT_TRUE(WaitFor([&] { return window->size() == full; })) << window->width();
  EXPECT_TRUE(inside(window->StatusLine));
  EXPECT_TRUE(inside(window->PlotButton));
}

TEST_F(AccessibilityTest, TheResultMenuHasFreeAccessKeysAndTheWindowsFont) {
  Click("Weibull");
  Click("Calculate");
  auto* actions = window->findChild<ResultActions*>();
  ASSERT_NE(actions, nullptr);
  std::unique_ptr<QMenu> menu(actions->ResultMenu(window->Text2[0]));
  EXPECT_EQ(menu->font(), window->font());
  // Every access key of the menu is its entry's alone.
  QString keys;
  for (QAction* action : menu->actions()) {
    const QString text = action->text();
    const qsizetype amp = text.indexOf('&');
    if (amp < 0 || amp + 1 >= text.size()) continue;
    const QChar key = text.at(amp + 1).toLower();
    EXPECT_FALSE(keys.contains(key)) << text.toStdString();
    keys += key;
  }
  EXPECT_TRUE(keys.contains('i'));
  EXPECT_TRUE(keys.contains('b'));

  // B in the open menu opens the table, I copies.
  menu.release()->deleteLater();
  QLineEdit* box = window->Text2[0];
  const auto openMenu = [&] {
    QMenu* popup = actions->ResultMenu(box);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->popup(box->mapToGlobal(QPoint(4, 4)));
    EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == popup; }));
    return popup;
  };
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(openMenu(), Qt::Key_I);
  EXPECT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text().startsWith("Weibull\n"); }));
  QTest::keyClick(openMenu(), Qt::Key_B);
  EXPECT_TRUE(WaitFor([&] { return actions->table() != nullptr; }));
  actions->table()->close();
}

TEST_F(AccessibilityTest, TableRowsAreOneLineHighAndTheMessageColumnFillsTheWidth) {
  auto* actions = window->findChild<ResultActions*>();
  TableDialog* table = actions->OpenTable();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
  QTableWidget* grid = table->Table;
  ASSERT_GT(grid->rowCount(), 10);
  const int line = grid->fontMetrics().height();
  for (int r = 0; r < grid->rowCount(); ++r) {
    EXPECT_GE(grid->rowHeight(r), line) << r;
    EXPECT_LE(grid->rowHeight(r), line + 8) << r;
  }
  // The message column reaches the right edge, after a resize and after a
  // new table with other columns.
  const auto filled = [&] {
    const QHeaderView* header = grid->horizontalHeader();
    return header->sectionPosition(header->count() - 1) +
               header->sectionSize(header->count() - 1) ==
           grid->viewport()->width();
  };
  EXPECT_TRUE(WaitFor(filled));
  table->resize(table->width() + 200, table->height() + 100);
  EXPECT_TRUE(WaitFor(filled));
  table->Vary->setCurrentIndex(0);
  table->To->setText("3");
  table->From->setText("-3");
  table->Step->setText("0.5");
  table->MakeTable();
  EXPECT_TRUE(WaitFor([&] { return table->Finished(); }));
  EXPECT_TRUE(WaitFor(filled));
  table->resize(table->width() - 150, table->height());
  EXPECT_TRUE(WaitFor(filled));
  EXPECT_LE(grid->rowHeight(0), line + 8);

  // The Vary box is named Vary, its value the input it varies.
  QAccessibleInterface* vary = Accessible(table->Vary);
  EXPECT_EQ(vary->role(), QAccessible::ComboBox);
  EXPECT_EQ(vary->text(QAccessible::Name), "Vary");
  EXPECT_EQ(vary->text(QAccessible::Value), "Mean");
  ASSERT_EQ(vary->childCount(), 1);
  EXPECT_EQ(vary->child(0)->role(), QAccessible::List);
  table->close();
}

TEST(ChartViewer, EscClosesIt) {
  Form3 viewer;
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  const std::int16_t shown = Form3::PictureIndex;
  QTest::keyClick(&viewer, Qt::Key_Escape);
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_EQ(Form3::PictureIndex, shown);
  // From a button that has the focus, too.
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  viewer.Command1[0]->setFocus();
  QTest::keyClick(viewer.Command1[0], Qt::Key_Escape);
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_EQ(Form3::PictureIndex, shown);
}

}  // namespace
}  // namespace probcalc
