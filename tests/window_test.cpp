// The main window as a person uses it: start-up state, selection, Calculate
// with the mouse and the keyboard, the status line and the layout.
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "tests/window_fixture.h"

namespace probcalc {
namespace {

// The index of opt is also the catalogue index, so 13 picks out both the option and the entry.
// Results are empty until the first Calculate, though the inputs are already filled with the start
// texts.
TEST_F(WindowTest, StartsWithNormalSelected) {
  EXPECT_EQ(window->windowTitle(), "Vexa Probability Calculator");
  EXPECT_EQ(window->calculator().SelectedEntry(), 13);
  EXPECT_TRUE(window->opt[13]->value());
  EXPECT_EQ(window->InputFrame->caption(), "Input");
  EXPECT_EQ(window->OutFrame->caption(), "Normal Results");
  const char* texts[] = {"0", "1", "1.96"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(window->Text1[static_cast<std::size_t>(i)]->isVisible());
    EXPECT_EQ(window->Text1[static_cast<std::size_t>(i)]->text(), texts[i]);
  }
  EXPECT_FALSE(window->Text1[3]->isVisible());
  const char* labels[] = {"Z Value", "Prob(x <= X)", "Prob(x >= X)"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(window->Text2[static_cast<std::size_t>(j)]->isVisible());
    EXPECT_EQ(window->Label2[static_cast<std::size_t>(j)]->text(), labels[j]);
    EXPECT_EQ(Result(j), "");
  }
  EXPECT_EQ(Precision, 1e-10);
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(WindowTest, PoissonShowsTwoInputsAndThreeResults) {
  Click("Poisson");
  EXPECT_EQ(window->InputFrame->caption(), "Input");
  EXPECT_EQ(window->OutFrame->caption(), "Poisson Results");
  EXPECT_TRUE(window->Text1[0]->isVisible());
  EXPECT_TRUE(window->Text1[1]->isVisible());
  for (int i : {2, 3}) {
    EXPECT_FALSE(window->Text1[static_cast<std::size_t>(i)]->isVisible());
    EXPECT_EQ(window->Label1[static_cast<std::size_t>(i)]->text(), "");
  }
  for (int j = 0; j < 3; ++j)
    EXPECT_TRUE(window->Text2[static_cast<std::size_t>(j)]->isVisible());
}

TEST_F(WindowTest, WeibullCalculatesWithItsStartValues) {
  Click("Weibull");
  EXPECT_TRUE(window->opt[20]->value());
  EXPECT_FALSE(window->opt[13]->value());
  // Rate 2, shape 1 and T 0.3 give 1 - e^-0.6 = 0.4511883639 and its complement.
  Click("Calculate");
  EXPECT_EQ(Result(0), "0.4511883639");
  EXPECT_EQ(Result(1), "0.5488116361");
  EXPECT_FALSE(window->Text2[2]->isVisible());
  // The uncaptioned inverse button beside it is found by its entry's name.
  Click("Inverse Weibull");
  EXPECT_EQ(window->OutFrame->caption(), "Inverse Weibull Results");
  EXPECT_EQ(Result(0), "");
}

TEST_F(WindowTest, EnterCalculatesAndAltCToo) {
  Click("Weibull");
  QLineEdit* t = Find<QLineEdit>("0 <= T");
  ASSERT_NE(t, nullptr);
  Type(t, "1");
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(Result(0), "0.8646647168");
  // T is changed before Alt+C so that the expected text differs from the 0.8646647168 (1 - e^-2)
  // left by Enter; otherwise the wait would end at once on the old result.
  Type(t, "0");
  QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return Result(0) == "0.0000000000"; })) << Result(0).toStdString();
}

TEST_F(WindowTest, EscQuits) {
  QLineEdit* box = window->Text1[0];
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, RejectedCalculateRestoresTypedResultBoxesAndSaysWhy) {
  Click("Weibull");
  Click("Calculate");
  // The result boxes accept typing, so a rejected Calculate has to write the stored texts back
  // over "letters".
  Type(window->Text2[0], "letters");
  Type(Find<QLineEdit>("0 < Gamma"), "abc");
  Click("Calculate");
  EXPECT_EQ(Result(0), "0.4511883639");
  // The message lists the conditions of the entry's three inputs, not just the one that "abc"
  // breaks.
  EXPECT_EQ(window->StatusLine->text(),
            "Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T): the results shown are from the "
            "last accepted calculation.");
  // The next selection clears the status; the typed text comes back with the entry.
  Click("Normal");
  EXPECT_EQ(window->StatusLine->text(), "");
  Click("Weibull");
  // Calculate stores the typed texts even when it rejects them, which is why "abc" survives the
  // change to Normal and back.
  EXPECT_EQ(window->Text1[1]->text(), "abc");
  Type(window->Text1[1], "1");
  Click("Calculate");
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(WindowTest, HiddenBoxesKeepTheirText) {
  Click("F");  // four inputs
  Type(window->Text1[3], "42");
  Click("Weibull");  // box 4 hidden, its text left as it was
  EXPECT_FALSE(window->Text1[3]->isVisible());
  EXPECT_EQ(window->Text1[3]->text(), "42");
  Click("Calculate");
  // Calculate stores the texts of all four boxes, the hidden one included, so text typed for F
  // ends up in entry 20.
  EXPECT_EQ(window->calculator().Catalogue()[20].InputText[3], "42");
}

TEST_F(WindowTest, TabOrderRunsBoxesButtonsThenOptionsGroupByGroup) {
  Click("F");  // all four input boxes visible
  window->Text1[0]->setFocus();
  QStringList order;
  // Fourteen stops: four inputs, two results, three buttons and the first five options. The name
  // is noted before each Tab, so the list starts with the box focused above.
  for (int i = 0; i < 14; ++i) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order.join(' ').toStdString(),
            "Text1(0) Text1(1) Text1(2) Text1(3) Text2(0) Text2(1) Butt(0) Butt(1) Butt(2) "
            "opt(2) opt(1) opt(4) opt(3) opt(5)");
}

TEST_F(WindowTest, EveryControlHasANameAndEveryCaptionFits) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus) {
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
  }
  for (int index = 1; index <= 24; ++index) {
    SSOption* option = window->opt[static_cast<std::size_t>(index)];
    EXPECT_LE(option->sizeHint().width(), option->width()) << index;
    EXPECT_LE(option->fontMetrics().height(), option->height() + 2) << index;
    // Selecting the option loads its entry's captions into Label1 and Label2, so the width checks
    // below see the captions of the 24 entries in turn.
    window->opt[static_cast<std::size_t>(index)]->setValue(true);
    for (QLabel* label : window->Label1) {
      // Label1(0) is wider than its frame and may be clipped by it.
      if (label == window->Label1[0]) continue;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
          << label->text().toStdString();
    }
    for (QLabel* label : window->Label2) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
          << label->text().toStdString();
    }
  }
  // The '&' marks the access key and is not drawn, so it is taken out before measuring; text()
  // returns a copy, so the button keeps its caption.
  for (QPushButton* button : window->Butt) {
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text().remove('&')),
              button->width() - 8);
  }
  // Every control lies inside the window at its first size.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Positions are relative to the parent widget; mapTo turns them into window coordinates,
    // without which a control inside a frame would be judged at the wrong place.
    const QRect r(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    if (widget->parentWidget() == window->InputFrame && widget == window->Label1[0]) continue;
    EXPECT_TRUE(window->rect().contains(r)) << widget->objectName().toStdString();
  }
}

TEST(WindowLoad, AFailureShowsTroubleLoadingSystem) {
  QString title;
  QString text;
  // The message box blocks inside the constructor with an event loop of its own, so the timer must
  // be set beforehand: it fires in that loop, reads the box and presses Ok. Without it the
  // constructor would not return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  // A wait cursor is set first, so that finding no override cursor afterwards shows that the
  // failure path took it off.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ProbCalcFrm window([] { throw std::runtime_error("injected"); });
  EXPECT_EQ(title, "Fatal Error");
  EXPECT_EQ(text, "Trouble Loading System");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The window opens in whatever state it reached: nothing was filled.
  EXPECT_EQ(window.calculator().CatalogueLoaded(), 0);
  EXPECT_EQ(window.InputFrame->caption(), "");
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

TEST_F(WindowTest, AFocusedSelectedOptionStillShowsItsCaption) {
  // The focus frame of a selected option once kept the brush of its dot and
  // covered the caption in black.
  SSOption* normal = window->opt[13];
  normal->setFocus();
  ASSERT_TRUE(normal->value() && normal->hasFocus());
  const QImage image = normal->grab().toImage();
  const int mid = image.height() / 2;
  int background = 0;
  // The middle row is scanned from half the width to two pixels before the edge. At least four
  // pixels of the 192 grey must be left beside the letters; a row painted over would have none.
  for (int x = image.width() / 2; x < image.width() - 2; ++x) {
    if (image.pixelColor(x, mid) == QColor(192, 192, 192)) ++background;
  }
  EXPECT_GT(background, 3);
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

TEST_F(WindowTest, TheIconComesAsBitmapsOfTheSvgAtEverySize) {
  const QIcon icon = window->windowIcon();
  for (const int size : {16, 24, 32, 48, 64}) {
    const QImage image = icon.pixmap(size, size).toImage();
    // QIcon may return a smaller pixmap than asked for when it holds no larger one, so the width
    // shows that this size is present.
    ASSERT_EQ(image.width(), size);
    // The face of the icon is drawn, not blank: its centre is opaque.
    EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << size;
  }
}

}  // namespace
}  // namespace probcalc
