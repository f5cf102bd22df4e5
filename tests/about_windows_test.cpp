// The About box and the product windows as a person uses them: the chain of
// modal windows walked with the keyboard and with the mouse, the sample-chart
// viewer, the two product lists, and the look of each window.
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <set>
#include <vector>

#include "app/windows/about_windows.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

// Pause in milliseconds between two looks at the active modal window.
constexpr int kPollMs = 10;
// Limit for one step, not for the whole script: the clock restarts whenever a step's window is
// matched.
constexpr int kStepTimeoutMs = 5000;

// Closes every open modal window, innermost first, so that no nested exec()
// is left waiting.
void CloseModalWindows() {
  // The active modal window is asked for anew on each pass, because closing one brings the one
  // below it to the top. The bound of 10 ends the loop if a window refuses to close.
  for (int i = 0; i < 10 && QApplication::activeModalWidget() != nullptr; ++i)
    QApplication::activeModalWidget()->close();
}

// A script for modal windows that open one inside another.  Each step waits
// until the window with its caption is the active modal window, then acts
// on it.  The next step is watched for before an action runs, because an
// action that opens a window returns only when that window has closed.
class ModalScript : public QObject {
 public:
  using Action = std::function<void(QDialog*)>;

  // Steps run strictly in the order added, so a caption may occur several times, once for each
  // visit to that window. Add them all before Start(): Poll() holds a reference into steps_ while
  // an action runs, and a push_back then could move the elements.
  ModalScript& Then(const QString& caption, Action action) {
    steps_.push_back({caption, std::move(action)});
    return *this;
  }

  // Call before whatever opens the first window.
  void Start() {
    // Whatever opens the first window usually blocks in a nested event loop. Timers still fire
    // inside that loop, which is how the script gets to act. The timer is bound to this object, so
    // a shot still pending when the script is destroyed is dropped.
    waited_.start();
    QTimer::singleShot(kPollMs, this, &ModalScript::Poll);
  }

  // True as soon as the last action has begun, not when it has returned, and also after a timeout.
  // A caller that needs the windows gone must check that separately; a timeout shows as a recorded
  // test failure.
  bool Finished() const { return next_ == steps_.size(); }

 private:
  struct Step {
    QString caption;
    Action action;
  };

  // One look at the active modal window. Each call arms at most one further timer, so there is a
  // single chain of polls even when actions nest inside one another.
  void Poll() {
    if (Finished()) return;
    const Step& step = steps_[next_];
    // Null both when no modal window is open and when the active one is not a QDialog; either way
    // the script waits on.
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (window != nullptr && window->windowTitle() == step.caption) {
      // The caption alone is not enough: key presses go to the focus widget, which exists only in
      // an active window. Until then the step is not taken, and a later poll looks again.
      if (window->isActiveWindow()) {
        // Must come before the action. The action may open a window and run its event loop, in
        // which Poll() is entered again; with the old index it would run the same step a second
        // time.
        ++next_;
        waited_.restart();
        if (!Finished()) QTimer::singleShot(kPollMs, this, &ModalScript::Poll);
        // This may return only after all later steps have run, so nothing after it relies on the
        // state of the script.
        step.action(window);
        return;
      }
      // A window manager gives the focus back to the window below one that
      // closes; the offscreen platform leaves that to us.
      window->activateWindow();
    }
    // Reached too when the right window is up but does not become active, so that case also ends
    // after the limit.
    if (waited_.elapsed() > kStepTimeoutMs) {
      ADD_FAILURE() << "the window \"" << step.caption.toStdString()
                    << "\" did not come up; the active modal window is \""
                    << (window != nullptr ? window->windowTitle().toStdString() : "none") << "\"";
      // Counting the script as finished keeps the remaining steps from running on the wrong
      // windows. Closing the windows then lets each waiting exec() return, so the test goes on to
      // its own checks.
      next_ = steps_.size();
      CloseModalWindows();
      return;
    }
    QTimer::singleShot(kPollMs, this, &ModalScript::Poll);
  }

  std::vector<Step> steps_;
  // Index of the step being waited for; equal to steps_.size() when there is none left.
  std::size_t next_ = 0;
  // Time since Start() or since the last matched step.
  QElapsedTimer waited_;
};

// Adds to the main-window fixture a clean chart index, a watchdog against blocked modal loops, and
// helpers that act on the focus widget or on a button found by its accessible name.
class AboutWindowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The index is static and outlives each Form3, so without this reset the chart left by one
    // test would be the first chart of the next.
    Form3::PictureIndex = 0;
    // No test may hang in a modal window that does not close.
    watchdog_.setSingleShot(true);
    // The timeout is delivered by whichever event loop is running, including the nested loop of a
    // modal window. That is why it can break a hang that the test body, blocked further out,
    // cannot.
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      ADD_FAILURE() << "a modal window was still open after 20 s";
      CloseModalWindows();
    });
    // Covers the whole test, from here to TearDown(). It is four times the limit of a step, so a
    // step stuck early is reported first by the script, which names the window it missed.
    watchdog_.start(20000);
  }

  void TearDown() override {
    watchdog_.stop();
    CloseModalWindows();
  }

  // What the main window shows, to see that the chain leaves it as it was.
  QStringList MainState() const {
    // Everything is flattened into one list of strings, so a single comparison covers it and a
    // failure prints the values. The list has 49 entries: 4 general ones, 3 for each of the 4
    // inputs, 3 for each of the 3 outputs, and 24 option values.
    QStringList state;
    state << QString::number(window->calculator().SelectedEntry()) << window->InputFrame->caption()
          << window->OutFrame->caption() << window->StatusLine->text();
    for (int i = 0; i < 4; ++i) {
      const auto slot = static_cast<std::size_t>(i);
      state << window->Label1[slot]->text() << window->Text1[slot]->text()
            << QString::number(window->Text1[slot]->isVisible());
    }
    for (int j = 0; j < 3; ++j) {
      const auto slot = static_cast<std::size_t>(j);
      state << window->Label2[slot]->text() << window->Text2[slot]->text()
            << QString::number(window->Text2[slot]->isVisible());
    }
    // The options are read from index 1 to 24; slot 0 is left out.
    for (int index = 1; index <= 24; ++index)
      state << QString::number(window->opt[static_cast<std::size_t>(index)]->value());
    return state;
  }

  // A key pressed as a person presses it: it goes to the focus widget, which
  // must be in the window the person is looking at.
  static void Press(QDialog* dialog, Qt::Key key) {
    // A failed ASSERT here leaves only this function, not the calling step. The key is then not
    // sent, the window stays open, and the script's time limit ends the wait.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->window(), dialog) << focus->objectName().toStdString();
    QTest::keyClick(focus, key);
  }

  // With nothing focused the result is a null string, which differs from any button name a test
  // expects.
  static QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->accessibleName() : QString();
  }

  // Finds the first visible button by accessible name, of any button class. It returns right after
  // the click, since the click may close the window whose children the loop is walking.
  static void ClickIn(QWidget* dialog, const QString& name) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
      if (button->accessibleName() == name && button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        return;
      }
    }
    ADD_FAILURE() << "no button " << name.toStdString() << " in "
                  << dialog->windowTitle().toStdString();
  }

 private:
  QTimer watchdog_;
};

// These must equal the window titles exactly, because ModalScript matches on them. The same
// captions stand in kWindows below.
const QString kAbout = QStringLiteral("About Vexa Calculator");
const QString kForm2 = QStringLiteral("Vexa 6.0 for Windows");
const QString kForm3 = QStringLiteral("Sample Vexa Plots and Graphs");
const QString kForm4 = QStringLiteral("Rulo 1.0 - Power Analysis and Sample Size");

// Walks down and back up by keys alone: About, Form2, the viewer and back twice, then Form4. The
// actions capture the locals by reference, so the script has to be done before the test body ends.
TEST_F(AboutWindowsTest, KeyboardWalksTheChain) {
  Click("Weibull");
  Click("Calculate");
  // Taken after a calculation, so that the results on display are part of what the chain must
  // leave alone.
  const QStringList before = MainState();
  // A QPointer turns null when its object is deleted. The isNull() checks below therefore show
  // that a closed window was destroyed and not merely hidden.
  QPointer<QDialog> about;
  QPointer<QDialog> form2;
  QPointer<QDialog> form3;
  QPointer<QDialog> form4;
  ModalScript script;
  script
      .Then(kAbout,
            [&](QDialog* w) {
              about = w;
              EXPECT_TRUE(w->isModal());
              EXPECT_EQ(w->parentWidget(), window.get());
              EXPECT_EQ(FocusName(), "Vexa 6.0 for Windows");
              Press(w, Qt::Key_Return);
            })
      .Then(kForm2,
            [&](QDialog* w) {
              form2 = w;
              EXPECT_EQ(w->parentWidget(), about.data());
              EXPECT_EQ(FocusName(), "View Sample Graphics");
              Press(w, Qt::Key_Return);
            })
      .Then(kForm3,
            [&](QDialog* w) {
              form3 = w;
              EXPECT_EQ(w->parentWidget(), form2.data());
              EXPECT_EQ(FocusName(), "Next");
              Press(w, Qt::Key_Return);
              // SetUp() put the index at 0, so one press of Next gives 1. The viewer stays open,
              // and focus stays on the button for the Tab that follows.
              EXPECT_EQ(Form3::PictureIndex, 1);
              Press(w, Qt::Key_Tab);
              EXPECT_EQ(FocusName(), "Close");
              Press(w, Qt::Key_Return);
            })
      .Then(kForm2,
            [&](QDialog* w) {
              // Coming back must show the same window object as before, not a new one with the
              // same caption.
              EXPECT_EQ(w, form2.data());
              EXPECT_TRUE(form3.isNull());
              // From the list, Enter still means the default button.
              Press(w, Qt::Key_Tab);
              Press(w, Qt::Key_Tab);
              EXPECT_EQ(FocusName(), "Statistical Procedures");
              Press(w, Qt::Key_Return);
            })
      .Then(kForm3,
            [&](QDialog* w) {
              EXPECT_EQ(Form3::PictureIndex, 1);  // where the viewer was left
              Press(w, Qt::Key_Tab);
              Press(w, Qt::Key_Return);
            })
      .Then(kForm2, [&](QDialog* w) { Press(w, Qt::Key_Escape); })
      .Then(kAbout,
            [&](QDialog* w) {
              EXPECT_EQ(w, about.data());
              EXPECT_TRUE(form2.isNull());
              Press(w, Qt::Key_Tab);
              EXPECT_EQ(FocusName(), "Rulo 1.0");
              Press(w, Qt::Key_Return);
            })
      .Then(kForm4,
            [&](QDialog* w) {
              // Unlike the About box and Form2, this window must ignore Escape. The check that it
              // is still visible comes before Return presses the focused Close button.
              form4 = w;
              EXPECT_EQ(w->parentWidget(), about.data());
              EXPECT_EQ(FocusName(), "Close");
              Press(w, Qt::Key_Escape);  // no cancel button here
              EXPECT_TRUE(w->isVisible());
              Press(w, Qt::Key_Return);
            })
      .Then(kAbout, [&](QDialog* w) {
        EXPECT_EQ(w, about.data());
        EXPECT_TRUE(form4.isNull());
        Press(w, Qt::Key_Escape);
      });
  // Has to precede the key press, which may not return until the whole chain has been closed.
  script.Start();
  // Sent to an input box, to show that the shortcut works while the user is typing there.
  QTest::keyClick(window->Text1[0], Qt::Key_A, Qt::AltModifier);
  // Both conditions are needed: Finished() already holds while the last action is still closing
  // the About box.
  EXPECT_TRUE(WaitFor([&] { return script.Finished() && !QApplication::activeModalWidget(); }));
  EXPECT_TRUE(about.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(MainState(), before);
}

// The same chain by mouse. An input is typed but not calculated, so the state that must survive
// includes a pending edit.
TEST_F(AboutWindowsTest, MouseWalksTheChain) {
  Click("Poisson");
  Type(window->Text1[0], "7.5");
  const QStringList before = MainState();
  ModalScript script;
  script.Then(kAbout, [&](QDialog* w) { ClickIn(w, "Vexa 6.0 for Windows"); })
      .Then(kForm2, [&](QDialog* w) { ClickIn(w, "View Sample Graphics"); })
      .Then(kForm3,
            [&](QDialog* w) {
              auto* form = static_cast<Form3*>(w);
              ClickIn(w, "Previous");
              // Traces the wrap in both directions: Previous takes 0 to 7, a click on the chart
              // takes 7 to 0, and Next takes 0 to 1.
              EXPECT_EQ(Form3::PictureIndex, 7);
              QTest::mouseClick(form->Picture2, Qt::LeftButton, {},
                                form->Picture2->rect().center());
              EXPECT_EQ(Form3::PictureIndex, 0);
              ClickIn(w, "Next");
              EXPECT_EQ(Form3::PictureIndex, 1);
              ClickIn(w, "Close");
            })
      .Then(kForm2, [&](QDialog* w) { ClickIn(w, "Close"); })
      .Then(kAbout, [&](QDialog* w) { ClickIn(w, "Rulo 1.0"); })
      .Then(kForm4, [&](QDialog* w) { ClickIn(w, "Close"); })
      .Then(kAbout, [&](QDialog* w) {
        // The window's own close button unloads it too.
        w->close();
      });
  script.Start();
  Click("About Vexa");  // returns when the About box has closed
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(MainState(), before);
  // Dialogs are children of their opener, so one that was closed but not deleted would still be
  // found here.
  EXPECT_EQ(window->findChildren<QDialog*>().size(), 0);
}

// ---------------------------------------------------------------------------

struct WindowCase {
  const char* caption;
  // Makes the window with the given parent. The caller owns the result and deletes it.
  std::function<QDialog*(QWidget*)> make;
  int width;  // twips
  int height;
  // True if minimum and maximum size both equal the size at load, so that the user cannot resize
  // it.
  bool fixed;
  std::vector<const char*> frames;   // the captions of the 3-D frames
  std::vector<const char*> buttons;  // in tab order, the first one focused at load
  const char* defaultButton;         // "" for none
};

// The rows follow the chain of windows. The viewer is the odd one: it can be resized, has no
// frames and has no default button.
const WindowCase kWindows[] = {
    {"About Vexa Calculator",
     [](QWidget* parent) { return new About1(parent); },
     6084,
     5520,
     true,
     {"", "About Vexa Products"},
     {"Vexa 6.0 for Windows", "Rulo 1.0", "Close"},
     "Vexa 6.0 for Windows"},
    {"Vexa 6.0 for Windows",
     [](QWidget* parent) { return new Form2(parent); },
     7080,
     6072,
     true,
     {"Statistical Procedures"},
     {"View Sample Graphics", "Close"},
     "View Sample Graphics"},
    {"Sample Vexa Plots and Graphs",
     [](QWidget* parent) { return new Form3(parent); },
     6636,
     5604,
     false,
     {},
     {"Next", "Close", "Previous"},
     ""},
    {"Rulo 1.0 - Power Analysis and Sample Size",
     [](QWidget* parent) { return new Form4(parent); },
     7176,
     5304,
     true,
     {"Procedures"},
     {"Close"},
     "Close"},
};

TEST_F(AboutWindowsTest, EachWindowHasItsCaptionSizeFrameAndButtons) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.caption);
    // Ownership is double on paper, by parent and by unique_ptr. It works because the window is
    // deleted at the end of each round, while its parent lives, and a deleted QObject takes itself
    // off its parent's list.
    std::unique_ptr<QDialog> form(c.make(window.get()));
    EXPECT_EQ(form->windowTitle(), c.caption);
    const QSize size(Twips(c.width), Twips(c.height));
    EXPECT_EQ(form->size(), size);
    if (c.fixed) {
      EXPECT_EQ(form->minimumSize(), size);
      EXPECT_EQ(form->maximumSize(), size);
    } else {
      // A maximum above the size at load means the window can be enlarged.
      EXPECT_GT(form->maximumWidth(), size.width());
      EXPECT_GT(form->maximumHeight(), size.height());
    }
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 192, 192));

    // Centred at load.
    const QRect screen = form->screen()->geometry();
    // Centred on the full screen geometry with integer division: a 405 pixel high window on an 800
    // pixel screen starting at 0 gets y = (800 - 405) / 2 = 197.
    EXPECT_EQ(form->y(), screen.top() + (screen.height() - form->height()) / 2);
    EXPECT_EQ(form->x(), screen.left() + (screen.width() - form->width()) / 2);

    QStringList frames;
    // findChildren walks the children in the order they were added, so the expected captions have
    // to be listed in that order.
    for (SSFrame* frame : form->findChildren<SSFrame*>())
      frames << frame->caption();
    QStringList expectedFrames;
    for (const char* caption : c.frames)
      expectedFrames << caption;
    EXPECT_EQ(frames, expectedFrames);

    // A dialog counts as an active QWindow while its parent is one, so wait
    // for the widget to be the active window itself.
    form->show();
    form->activateWindow();
    // Without an active window there is no focus widget, and the key clicks below would be sent to
    // null.
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    QStringList order;
    // The name is noted before tabbing on, so the first entry is the button focused at load.
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      order << FocusName();
      // On to the next button, past the list box.
      for (int tab = 0; tab < 3; ++tab) {
        // Up to three tabs pass over at most two stops that are not buttons. If no button is
        // reached, the name noted next is wrong or missing and the comparison below fails.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr) break;
      }
    }
    QStringList expectedOrder;
    for (const char* caption : c.buttons)
      expectedOrder << caption;
    EXPECT_EQ(order, expectedOrder);

    // With no button focused, Enter means the default button.  A window
    // without one has nothing but buttons to focus, and Enter presses the
    // focused one.
    if (*c.defaultButton != '\0') {
      // While an auto-default button has the focus, QDialog makes it the default for the time
      // being. Taking the focus away brings back the window's own default, which is the one to
      // compare.
      QApplication::focusWidget()->clearFocus();
      QString defaultButton;
      for (QPushButton* button : form->findChildren<QPushButton*>()) {
        if (button->isDefault()) defaultButton = button->accessibleName();
      }
      EXPECT_EQ(defaultButton, c.defaultButton);
    }
  }
}

TEST_F(AboutWindowsTest, EveryControlFitsAndHasAName) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<QDialog> form(c.make(window.get()));
    form->show();
    // Visibility and final geometry can be relied on only once the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (QWidget* widget : form->findChildren<QWidget*>()) {
      if (!widget->isVisible()) continue;
      const std::string name = widget->objectName().toStdString();
      // A control may sit inside a frame, so its corner is mapped to the coordinates of the window
      // before the test for containment.
      const QRect r(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(form->rect().contains(r)) << name;
      // Whatever can take the focus needs a name for screen readers; FocusName() and ClickIn()
      // depend on these names as well.
      if (widget->focusPolicy() != Qt::NoFocus) {
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
      }
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      // Keeps 8 pixels for the border: on a button 80 pixels wide the text must be narrower than
      // 72.
      EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
          << button->text().toStdString();
    }
    for (QLabel* label : form->findChildren<QLabel*>()) {
      // The text is measured as one line, so a label that relies on word wrap would fail here.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
          << label->text().toStdString();
      EXPECT_LE(label->fontMetrics().height(), label->height()) << label->text().toStdString();
    }
    // The texts are read, not scrolled: each fits its box whole.
    for (QTextEdit* box : form->findChildren<QTextEdit*>()) {
      // Three ways for text to be cut off are checked: a scroll bar has appeared, the wrapped text
      // is higher than the view, or a line is wider than the view.
      EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << box->accessibleName().toStdString();
      EXPECT_LE(box->document()->size().height(), box->viewport()->height())
          << box->accessibleName().toStdString();
      EXPECT_LE(box->document()->idealWidth(), box->viewport()->width())
          << box->accessibleName().toStdString();
    }
    for (SortedListBox* list : form->findChildren<SortedListBox*>()) {
      // Leaves 4 pixels for the margins around an entry.
      const int room = list->viewport()->width() - 4;
      for (int i = 0; i < list->count(); ++i) {
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(i)->text()), room)
            << list->item(i)->text().toStdString();
      }
    }
  }
}

TEST_F(AboutWindowsTest, FixedTextsReadAsWritten) {
  // The windows in this test are locals with a parent. They go out of scope before the main window
  // does, so each is deleted once.
  About1 about(window.get());
  QLabel* maker = nullptr;
  for (QLabel* label : about.findChildren<QLabel*>()) {
    if (label->text() == "Vexa Statistical Software") maker = label;
  }
  // Stops the test here, since the pointer is used in the next lines.
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(maker->parentWidget(), about.AddressFrame);
  EXPECT_GT(maker->font().pointSizeF(), about.font().pointSizeF());
  EXPECT_TRUE(about.FreePanel->caption().contains("distributed free of charge"));

  Form2 form2(window.get());
  EXPECT_EQ(form2.Heading->toPlainText(),
            "Vexa 6.0 includes the features you've been asking for:  ");
  EXPECT_GT(form2.Heading->font().pointSizeF(), form2.font().pointSizeF());
  // Checks only that a price is given, so a changed amount does not break the test.
  EXPECT_TRUE(form2.Price->toPlainText().contains('$'));

  Form4 form4(window.get());
  EXPECT_TRUE(form4.Description[2]->toPlainText().contains("standalone system"));
  EXPECT_TRUE(form4.Price->toPlainText().contains('$'));
}

// ---------------------------------------------------------------------------

QStringList Entries(const SortedListBox* list) {
  // Reads the entries in row order, from top to bottom, which is what the order checks rely on.
  QStringList entries;
  for (int i = 0; i < list->count(); ++i)
    entries << list->item(i)->text();
  return entries;
}

// The comparison is strict, so two entries that differ only in case fail as well; the check thus
// covers duplicates too.
void ExpectAlphabetical(const QStringList& entries) {
  for (int i = 1; i < entries.size(); ++i) {
    EXPECT_LT(QString::compare(entries[i - 1], entries[i], Qt::CaseInsensitive), 0)
        << entries[i - 1].toStdString() << " before " << entries[i].toStdString();
  }
}

TEST_F(AboutWindowsTest, ListsHoldTheirEntriesInAlphabeticalOrderAtEveryLoad) {
  // The second round shows that the lists are filled afresh for each window, with nothing added
  // twice or carried over.
  for (int load = 0; load < 2; ++load) {
    Form2 form2(window.get());
    const QStringList statistics = Entries(form2.List1);
    // An exact count: adding or removing a procedure in the list means changing this number.
    EXPECT_EQ(statistics.size(), 86);
    ExpectAlphabetical(statistics);
    for (const char* area : {"Analysis of Variance", "Survival Analysis", "Regression Analysis",
                             "Quality Control Charts", "Plots and Graphs", "Multivariate Analysis",
                             "Nonparametric Tests", "Design of Experiments"}) {
      EXPECT_TRUE(statistics.contains(area)) << area;
    }
    Form4 form4(window.get());
    const QStringList power = Entries(form4.List1);
    EXPECT_EQ(power.size(), 17);
    ExpectAlphabetical(power);
    EXPECT_TRUE(power.contains("Bioequivalence"));
  }
}

// Entries are added out of order, with mixed case. "anova" comes before "ANOVA table" because it
// is a prefix of it, and "box plots", equal to "Box Plots" but for case, goes after the one
// already there.
TEST(SortedListBox, PutsEachNewEntryInItsPlaceIgnoringCase) {
  SortedListBox list;
  for (const char* text : {"np Charts", "Box Plots", "anova", "c Charts", "Analysis", "Zeta",
                           "3-D Plots", "box plots", "ANOVA table"}) {
    list.AddItem(text);
  }
  EXPECT_EQ(Entries(&list).join('|').toStdString(),
            "3-D Plots|Analysis|anova|ANOVA table|Box Plots|box plots|c Charts|np Charts|Zeta");
}

// ---------------------------------------------------------------------------

TEST_F(AboutWindowsTest, PreviousAndNextWrapAroundTheEightCharts) {
  Form3 form(window.get());
  form.show();
  // A function and not a stored value, because the chart changes with each click.
  auto shown = [&form] { return form.Picture2->picture(); };
  auto stored = [&form](int i) { return form.Picture1[static_cast<std::size_t>(i)]->picture(); };
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown(), stored(0));

  ClickIn(&form, "Previous");
  EXPECT_EQ(Form3::PictureIndex, 7);
  EXPECT_EQ(shown(), stored(7));
  ClickIn(&form, "Next");
  EXPECT_EQ(Form3::PictureIndex, 0);
  EXPECT_EQ(shown(), stored(0));

  for (const char* button : {"Next", "Previous"}) {
    SCOPED_TRACE(button);
    // Set behind the window's back, so the chart on display is out of step until the click on
    // Next, which takes 7 to 0 and shows that chart.
    Form3::PictureIndex = 7;
    ClickIn(&form, "Next");  // to 0
    std::set<QString> titles;
    for (int press = 1; press <= 8; ++press) {
      // Noted before the press, so chart 0 is included. Next visits 0, 1 and so on to 7; Previous
      // visits 0, 7, 6 and so on to 1.
      titles.insert(shown()->title);
      ClickIn(&form, button);
      EXPECT_EQ(shown(), stored(Form3::PictureIndex));
      EXPECT_EQ(form.Picture2->accessibleDescription(), shown()->title);
    }
    EXPECT_EQ(Form3::PictureIndex, 0);
    // Eight different titles in eight presses: no chart was skipped or shown twice, and no two
    // share a title.
    EXPECT_EQ(titles.size(), 8u);
  }
}

TEST_F(AboutWindowsTest, ASingleClickOnTheChartShowsTheNext) {
  Form3 form(window.get());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  PictureBox* picture = form.Picture2;
  const QPoint middle = picture->rect().center();
  QTest::mouseClick(picture, Qt::LeftButton, {}, middle);
  // Exactly 1, so that press and release together move on by one chart and not by two.
  EXPECT_EQ(Form3::PictureIndex, 1);
  EXPECT_EQ(picture->picture(), form.Picture1[1]->picture());
  QTest::mouseClick(picture, Qt::RightButton, {}, middle);
  EXPECT_EQ(Form3::PictureIndex, 1);
  // A press that is dragged off the picture before release is no click.
  QTest::mousePress(picture, Qt::LeftButton, {}, middle);
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(Form3::PictureIndex, 1);
  // Clicks wrap like Next.
  Form3::PictureIndex = 7;
  QTest::mouseClick(picture, Qt::LeftButton, {}, middle);
  EXPECT_EQ(Form3::PictureIndex, 0);
  EXPECT_EQ(picture->picture(), form.Picture1[0]->picture());
}

TEST_F(AboutWindowsTest, TheViewerOpensAgainAtTheChartShownLast) {
  {
    // The inner block destroys the first viewer, so the static index alone can carry the position
    // over. Three presses from 0 give 3.
    Form3 form(window.get());
    form.show();
    for (int i = 0; i < 3; ++i)
      ClickIn(&form, "Next");
  }
  Form3 again(window.get());
  EXPECT_EQ(Form3::PictureIndex, 3);
  // The second viewer is not shown, so the right chart has to be in place once it is constructed.
  EXPECT_EQ(again.Picture2->picture(), again.Picture1[3]->picture());
}

// Qt Svg reports what it cannot draw as warnings; the charts must draw whole.
QStringList svgWarnings;

// A Qt message handler is a plain function that can carry no state of its own, hence the list at
// namespace level. Warnings and worse are kept whatever their category, which is put in front of
// the text.
void RecordSvgWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  svgWarnings << QStringLiteral("%1: %2").arg(QString::fromUtf8(context.category), text);
}

TEST_F(AboutWindowsTest, EveryChartRendersWholeAndDistinct) {
  svgWarnings.clear();
  // The handler is global to the process, so the previous one is kept and put back below.
  const QtMessageHandler previous = qInstallMessageHandler(RecordSvgWarnings);
  std::vector<QImage> images;
  {
    Form3 form(window.get());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < Form3::kPictureCount; ++i) {
      const Picture& picture = form.Picture2->picture();
      ASSERT_NE(picture, nullptr) << i;
      EXPECT_FALSE(picture->defaultSize.isEmpty()) << i;
      EXPECT_FALSE(picture->title.isEmpty()) << i;
      // One common format makes the images comparable, and its pixels are opaque, so they can be
      // tested against qRgb white.
      images.push_back(form.Picture2->grab().toImage().convertToFormat(QImage::Format_RGB32));
      ClickIn(&form, "Next");
    }
  }
  // Put back only after the window is gone, so messages from its destruction are recorded too.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(svgWarnings.isEmpty()) << svgWarnings.join('\n').toStdString();

  for (std::size_t i = 0; i < images.size(); ++i) {
    const QImage& image = images[i];
    // Drawn, not blank: a fair share of the box is ink, and the drawing
    // reaches from side to side (its proportions are the box's).
    int ink = 0;
    // These start values make a blank image fail: with no ink, left stays at the full width and
    // right at 0.
    int left = image.width();
    int right = 0;
    // Skips 4 pixels along each edge, so that a border does not count as ink.
    for (int y = 4; y < image.height() - 4; ++y) {
      for (int x = 4; x < image.width() - 4; ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
          ++ink;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    // For a box of 400 by 300 this asks for more than 6000 pixels of ink, a leftmost one below x =
    // 40 and a rightmost one above x = 340.
    EXPECT_GT(ink, image.width() * image.height() / 20) << i;
    EXPECT_LT(left, image.width() / 10) << i;
    EXPECT_GT(right, image.width() * 17 / 20) << i;
    // Compares each pair once, so two charts that came out the same are reported by their numbers.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(image, images[j]) << i << " and " << j;
  }
}

}  // namespace
}  // namespace probcalc
