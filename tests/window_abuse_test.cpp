// The main window under abuse: a megabyte pasted into an input box, text in
// other scripts and encodings, rapid selection changes between presses of
// Calculate, Enter held down.  The window stays usable, the status line says
// what happened, and each catalogue entry keeps exactly the texts it should.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

class WindowAbuseTest : public WindowTest {
 protected:
  // Puts `text` on the clipboard and pastes it at the box's cursor.
  void Paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }

  // Replaces the text of a box as a person would, also with nothing: select
  // all, then one key press per character (any script; a character of two
  // UTF-16 units comes with one key, as from a keyboard or input method).
  void Replace(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
      i += units - 1;
    }
  }

  const DistributionEntry& Entry(int index) const {
    return window->calculator().Catalogue()[index];
  }
};

TEST_F(WindowAbuseTest, AMegabytePasteIsCutToTheBoxLimitAndTheStatusSaysSo) {
  QLineEdit* x = Find<QLineEdit>("X");
  ASSERT_NE(x, nullptr);
  x->setFocus();
  QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
  Paste(x, QString(1 << 20, QLatin1Char('7')));
  EXPECT_EQ(x->text().size(), 32767);
  EXPECT_EQ(window->StatusLine->text(),
            "Input 3 (X) holds at most 32767 characters: the rest of the text put into it was "
            "dropped.");

  // What is stored and read is what the box shows: 32767 sevens, beyond the
  // range of numbers.
  Click("Calculate");
  EXPECT_TRUE(Entry(13).InputText[2] == std::string(32767, '7'));
  EXPECT_EQ(window->StatusLine->text(), "Input 3 (X) is beyond the range of numbers.");
  EXPECT_EQ(Result(1), "");

  // The box is as usable as before.
  Type(x, "1.96");
  Click("Calculate");
  EXPECT_EQ(Result(1), "0.9750021048");
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(WindowAbuseTest, APasteIntoTextAlreadyThereKeepsTheLimitWithoutSplittingACharacter) {
  QLineEdit* mean = Find<QLineEdit>("Mean");
  ASSERT_NE(mean, nullptr);
  mean->setFocus();
  QTest::keyClick(mean, Qt::Key_End);
  // "0" then 32765 blanks and a character of two UTF-16 units that the
  // limit would cut in half: it is dropped whole.
  Paste(mean, QString(32765, QLatin1Char(' ')) + QString::fromUtf8("\xF0\x9F\x98\x80") +
                  QString(1000, QLatin1Char('9')));
  EXPECT_EQ(mean->text().size(), 32766);
  EXPECT_FALSE(mean->text().back().isHighSurrogate());
  Click("Calculate");
  // "0" and blanks read as 0, the mean of the start texts.
  EXPECT_EQ(Result(0), "1.9600000000");
  const std::string& stored = Entry(13).InputText[0];
  EXPECT_TRUE(QString::fromStdString(stored) == mean->text());
  // Selected again, the entry shows the same text.
  Click("Weibull");
  Click("Normal");
  EXPECT_TRUE(window->Text1[0]->text() == QString::fromStdString(stored));
}

TEST_F(WindowAbuseTest, TextInOtherScriptsIsStoredAsShownAndReadAsItsLeadingNumber) {
  struct Case {
    const char* text;  // UTF-8, typed into the Sigma box of "Normal"
    const char* z;     // the Z Value shown, "" when the inputs are rejected
  };
  const Case cases[] = {
      {"2", "0.9800000000"},
      {"2\xC3\xA9t\xC3\xA9", "0.9800000000"},  // letters after the number
      {"\xEF\xBC\x92", ""},                    // fullwidth digit two: no number
      {"\xE2\x88\x92"
       "2",
       ""},                              // the minus sign U+2212
      {"\xD9\xA2", ""},                  // Arabic-Indic digit two
      {"\xE6\x97\xA5\xE6\x9C\xAC", ""},  // CJK
      {"\xE2\x80\x8F"
       "2",
       ""},                           // a right-to-left mark first
      {"2\xCC\x81", "0.9800000000"},  // a combining accent after it
      {"\xF0\x9F\x98\x80", ""},       // an emoji
      {"4\xF0\x9F\x98\x80", "0.4900000000"},
  };
  for (const Case& c : cases) {
    Click("Normal");
    Click("Calculate");  // the start texts: stored results to keep
    const QString text = QString::fromUtf8(c.text);
    QLineEdit* sigma = Find<QLineEdit>("Sigma <> 0");
    ASSERT_NE(sigma, nullptr);
    Replace(sigma, text);
    EXPECT_EQ(sigma->text(), text) << c.text;
    Click("Calculate");
    EXPECT_EQ(Entry(13).InputText[1], c.text);
    if (*c.z == '\0') {
      EXPECT_EQ(window->StatusLine->text(),
                "Inputs not accepted (Sigma <> 0): the results shown are from the last accepted "
                "calculation.")
          << c.text;
      EXPECT_EQ(Result(0), "1.9600000000");
    } else {
      // Text after the number is said to have been ignored.
      const QString number = text.startsWith('4') ? "4" : "2";
      EXPECT_EQ(window->StatusLine->text(), text == number ? QString()
                                                           : "Input 2 (Sigma <> 0) was read as " +
                                                                 number + ": the text after \"" +
                                                                 number + "\" was ignored.")
          << c.text;
      EXPECT_EQ(Result(0), c.z) << c.text;
    }
    Click("Poisson");
    Click("Normal");
    EXPECT_EQ(window->Text1[1]->text(), text) << c.text;
    Replace(window->Text1[1], "1");
  }
}

TEST_F(WindowAbuseTest, RapidSelectionChangesKeepEveryEntrysTexts) {
  // The window against a calculator driven with the same steps: select,
  // sometimes type into a visible box, sometimes press Calculate.  Text typed
  // and not calculated is lost at the next selection, as the window does.
  Calculator model;
  model.StartUp();
  const char* const typed[] = {"0.5", "2", "10", "-1", "abc", "", "1e-300", "3.7", "100", "0"};
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  std::array<std::string, 4> boxes = model.Selected().InputText;
  for (int step = 0; step < 400; ++step) {
    const int index = static_cast<int>(next(24)) + 1;
    QTest::mouseClick(window->opt[static_cast<std::size_t>(index)], Qt::LeftButton, {},
                      QPoint(4, window->opt[static_cast<std::size_t>(index)]->height() / 2));
    // Clicking the selected option changes nothing; another one shows its
    // entry's texts, and hidden boxes keep whatever text they last showed.
    if (index != model.SelectedEntry()) {
      model.Select(index);
      for (std::size_t i = 0; i < 4; ++i) {
        if (model.Selected().UsesInput(static_cast<int>(i)))
          boxes[i] = model.Selected().InputText[i];
      }
    }
    ASSERT_EQ(window->calculator().SelectedEntry(), index);
    for (std::size_t i = 0; i < 4; ++i) {
      ASSERT_EQ(window->Text1[i]->text().toStdString(), boxes[i]) << step;
    }
    if (next(3) == 0) {
      const auto box = static_cast<std::size_t>(next(4));
      if (model.Selected().UsesInput(static_cast<int>(box))) {
        boxes[box] = typed[next(10)];
        Replace(window->Text1[box], QString::fromStdString(boxes[box]));
      }
    }
    if (next(2) == 0) {
      QTest::keyClick(window->Text1[0], Qt::Key_Return);
      const CalculationReport report = model.Calculate(boxes);
      ASSERT_EQ(window->StatusLine->text().toStdString(), report.status) << step;
    }
    for (int j = 0; j < 3; ++j) {
      const auto slot = static_cast<std::size_t>(j);
      if (model.Selected().UsesResult(j)) {
        ASSERT_EQ(window->Text2[slot]->text().toStdString(), model.Selected().ResultText[slot])
            << step;
      }
    }
  }
  for (int index = 1; index <= 24; ++index) {
    EXPECT_EQ(Entry(index).InputText, model.Catalogue()[index].InputText) << index;
    EXPECT_EQ(Entry(index).ResultText, model.Catalogue()[index].ResultText) << index;
  }
}

TEST_F(WindowAbuseTest, EnterHeldDownCalculatesEachTimeAndChangesNothingElse) {
  Click("Weibull");
  QLineEdit* t = Find<QLineEdit>("0 <= T");
  ASSERT_NE(t, nullptr);
  t->setFocus();
  for (int i = 0; i < 200; ++i)
    QTest::keyClick(t, Qt::Key_Return, {}, 0);
  EXPECT_EQ(Result(0), "0.4511883639");
  EXPECT_EQ(Result(1), "0.5488116361");
  EXPECT_EQ(Entry(20).InputText, (std::array<std::string, 4>{"2", "1", "0.3", ""}));
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace probcalc
