// The plot pane as a person uses it: the Show plot button widens the window
// by the pane and gives the width back, the pane follows the selection and
// each accepted Calculate, and says so when a calculation has no results;
// the details and the tail choice under the chart, the marks dragged by
// mouse and keys, and the picture copied and saved.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "app/core/details.h"
#include "app/core/number_text.h"
#include "app/core/tails.h"
#include "app/windows/plot_pane.h"
#include "tests/window_fixture.h"

namespace probcalc {
namespace {

class PlotPaneTest : public WindowTest {
 protected:
  QPushButton* PlotButton() const { return Find<QPushButton>("Show plot"); }

  void ShowPlot() {
    ASSERT_NE(PlotButton(), nullptr);
    ASSERT_FALSE(PlotButton()->isChecked());
    Click("Show plot");
    ASSERT_TRUE(PlotButton()->isChecked()) << window->StatusLine->text().toStdString();
    ASSERT_NE(window->plotPane(), nullptr);
    ASSERT_TRUE(window->plotPane()->isVisible());
  }

  QString Shown() const { return window->plotPane()->accessibleDescription(); }

  QGraphicsView* Chart() const { return Find<QGraphicsView>("Distribution plot"); }
  QString TailShown() const { return Find<QLabel>("Shaded probability")->text(); }

  // The details as the pane writes them, one "label: value" a line.
  QStringList DetailsShown() const {
    return Find<QLabel>("Details")->text().split(QLatin1Char('\n'));
  }

  // The point of the chart where the pointer turns into the drag cursor,
  // found by moving the pointer across the middle of the chart from the
  // left; (-1, -1) where there is none.
  QPoint Grabbable(int from = 0) const {
    QWidget* viewport = Chart()->viewport();
    const int y = viewport->height() / 2;
    for (int x = from; x < viewport->width(); ++x) {
      QTest::mouseMove(viewport, QPoint(x, y));
      if (viewport->cursor().shape() == Qt::SizeHorCursor) return {x + 2, y};
    }
    return {-1, -1};
  }

  // What the selected row gives for the texts now in its input boxes, by
  // a cycle of its own.
  std::array<std::string, 3> Recalculated() const {
    Calculator own;
    own.StartUp();
    own.Select(window->calculator().SelectedEntry());
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < 4; ++i)
      texts[i] = window->Text1[i]->text().toStdString();
    EXPECT_EQ(own.Calculate(texts).kind, CalculationReport::Kind::Accepted);
    return own.Selected().ResultText;
  }

  void ExpectBoxesAgree() const {
    const std::array<std::string, 3> expected = Recalculated();
    for (int j = 0; j < 3; ++j) {
      if (window->Text2[static_cast<std::size_t>(j)]->isVisible()) {
        EXPECT_EQ(Result(j).toStdString(), expected[static_cast<std::size_t>(j)]) << j;
      }
    }
  }

  // The chart's context menu, as the menu key or a right click opens it.
  QMenu* OpenChartMenu() {
    QWidget* viewport = Chart()->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    QMenu* menu = nullptr;
    WaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr;
    });
    return menu;
  }

  static QAction* MenuAction(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
      if (action->objectName() == name) return action;
    }
    return nullptr;
  }

  int calculatorWidth = Twips(6504);
};

bool ChartsLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

TEST_F(PlotPaneTest, TheWindowOpensWithoutThePaneAndWithoutQtCharts) {
  ASSERT_NE(PlotButton(), nullptr);
  EXPECT_FALSE(PlotButton()->isChecked());
  EXPECT_EQ(PlotButton()->text(), "Show &plot");
  EXPECT_EQ(window->width(), calculatorWidth);
  EXPECT_EQ(window->plotPane(), nullptr);
  // Each test runs in a process of its own under ctest; run together, an
  // earlier test may already have loaded the plugin.
  if (ChartsLoaded()) GTEST_SKIP() << "Qt Charts loaded by an earlier test of this process";
  ShowPlot();
  EXPECT_TRUE(ChartsLoaded());
}

TEST_F(PlotPaneTest, CheckingWidensTheWindowByThePaneAndUncheckingGivesTheWidthBack) {
  const QSize before = window->size();
  ShowPlot();
  EXPECT_TRUE(WaitFor([&] { return window->width() == before.width() + calculatorWidth; }))
      << window->width();
  EXPECT_EQ(window->height(), before.height());
  const QRect pane = window->plotPane()->geometry();
  EXPECT_GE(pane.left(), calculatorWidth);
  EXPECT_TRUE(window->rect().contains(pane));
  EXPECT_GT(pane.width(), calculatorWidth * 9 / 10);

  // The pane grows and shrinks with the window.
  window->resize(window->width() + 120, window->height() + 60);
  EXPECT_TRUE(WaitFor([&] { return window->plotPane()->width() == pane.width() + 120; }));
  EXPECT_EQ(window->plotPane()->height(), pane.height() + 60);

  Click("Show plot");
  EXPECT_FALSE(PlotButton()->isChecked());
  EXPECT_FALSE(window->plotPane()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return window->width() == before.width(); })) << window->width();

  // Alt+P shows it again.
  QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return window->plotPane()->isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return window->width() == before.width() + calculatorWidth; }));
}

TEST_F(PlotPaneTest, ThePaneFollowsTheSelectionAndEachAcceptedCalculate) {
  ShowPlot();
  QLabel* message = Find<QLabel>("Plot message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(),
            "No results for Normal yet: press Calculate to draw its distribution.");
  EXPECT_EQ(Shown(), message->text());

  Click("Calculate");
  EXPECT_FALSE(message->isVisible());
  EXPECT_NE(Find<QWidget>("Distribution plot"), nullptr);
  EXPECT_TRUE(Shown().startsWith("Normal (Mean = 0, Sigma = 1); X = 1.96; Shaded: 0.9750021048"))
      << Shown().toStdString();
  EXPECT_TRUE(Shown().contains("Prob(x >= X) = 0.0249978952"));

  Click("Weibull");
  EXPECT_EQ(Find<QLabel>("Plot message")->text(),
            "No results for Weibull yet: press Calculate to draw its distribution.");
  Click("Calculate");
  EXPECT_TRUE(Shown().startsWith("Weibull (Lambda = 2, Gamma = 1); T = 0.3; Shaded: 0.4511883639"))
      << Shown().toStdString();

  // A rejected Calculate leaves the picture of the last accepted one.
  Type(Find<QLineEdit>("0 < Lambda"), "0");
  Click("Calculate");
  EXPECT_TRUE(Shown().startsWith("Weibull (Lambda = 2, Gamma = 1); T = 0.3"))
      << Shown().toStdString();
  Type(Find<QLineEdit>("0 < Lambda"), "1");
  Type(Find<QLineEdit>("0 <= T"), "1");
  Click("Calculate");
  EXPECT_TRUE(Shown().startsWith("Weibull (Lambda = 1, Gamma = 1); T = 1; Shaded: 0.6321205588"))
      << Shown().toStdString();

  // Selecting an entry again draws it from its stored results.
  Click("Normal");
  EXPECT_TRUE(Shown().startsWith("Normal (Mean = 0, Sigma = 1); X = 1.96"))
      << Shown().toStdString();
  Click("Inverse Weibull");
  EXPECT_TRUE(Find<QLabel>("Plot message")->isVisible());
}

// Every row, calculated with its start values, is drawn and painted: its
// title and shaded probability are what the pane shows, or, for a row whose
// calculation gives no results yet, the pane says so.
TEST_F(PlotPaneTest, EveryRowIsDrawnFromItsStartValues) {
  ShowPlot();
  for (int index = 1; index <= kEntryCount; ++index) {
    window->opt[static_cast<std::size_t>(index)]->setValue(true);
    Click("Calculate");
    const DistributionEntry& entry = window->calculator().Catalogue()[index];
    EXPECT_FALSE(window->plotPane()->grab().isNull());
    if (entry.ResultText[0].empty()) {
      EXPECT_EQ(Shown().toStdString(),
                "No results for " + entry.Name + " yet: press Calculate to draw its distribution.");
      continue;
    }
    EXPECT_TRUE(Shown().startsWith(QString::fromStdString(entry.Name + " ("))) << index;
    EXPECT_TRUE(Shown().contains("; Shaded: 0.")) << Shown().toStdString();
    EXPECT_FALSE(Find<QLabel>("Plot results")->text().isEmpty()) << index;
  }
}

// The texts written on the picture, with the boxes they stand in, in the
// scene's coordinates.
std::vector<std::pair<QString, QRectF>> WrittenOnThePlot(QWidget* pane) {
  std::vector<std::pair<QString, QRectF>> written;
  auto* view = pane->findChild<QGraphicsView*>(QStringLiteral("PlotView"));
  if (view == nullptr) return written;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    auto* box = text != nullptr ? dynamic_cast<QGraphicsRectItem*>(text->parentItem()) : nullptr;
    if (box != nullptr && box->isVisible())
      written.emplace_back(text->text(), box->sceneBoundingRect());
  }
  return written;
}

// What the reader sees on the picture: the probability with its region,
// the marks and every contour's share, none covering another.
TEST_F(PlotPaneTest, TheLabelsNameTheirRegionAndDoNotCoverEachOther) {
  ShowPlot();
  struct Shown {
    int index;
    std::vector<QString> texts;
  };
  const Shown rows[] = {
      {13, {QStringLiteral("P(x \u2264 1.96) = 0.9750021048"), QStringLiteral("X = 1.96")}},
      {19, {QStringLiteral("P(x \u2264 3) = 0.0103360507"), QStringLiteral("X = 3")}},
      {5,
       {QStringLiteral("P(X \u2264 1, Y \u2264 2) = 0.8318608311"), QStringLiteral("h = 1"),
        QStringLiteral("k = 2"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("75 %"), QStringLiteral("95 %"), QStringLiteral("99 %")}},
  };
  for (const Shown& row : rows) {
    window->opt[static_cast<std::size_t>(row.index)]->setValue(true);
    Click("Calculate");
    const auto written = WrittenOnThePlot(window->plotPane());
    std::vector<QString> texts;
    for (const auto& [text, box] : written)
      texts.push_back(text);
    for (const QString& expected : row.texts) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
          << row.index << " " << expected.toStdString();
    }
    EXPECT_EQ(written.size(), row.texts.size()) << row.index;
    for (std::size_t i = 0; i < written.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(written[i].second.intersects(written[j].second))
            << written[i].first.toStdString() << " covers " << written[j].first.toStdString();
      }
    }
  }
}

TEST_F(PlotPaneTest, AMissingPluginIsSaidInTheStatusLine) {
  const int width = window->width();
  window->PlotPluginDirs = {QStringLiteral("/nonexistent")};
  Click("Show plot");
  EXPECT_FALSE(PlotButton()->isChecked());
  EXPECT_EQ(window->plotPane(), nullptr);
  EXPECT_EQ(window->width(), width);
  EXPECT_EQ(window->StatusLine->text(),
            "The plot could not be shown: its module probcalc-plot.so was not found.");
  Click("Weibull");
  EXPECT_EQ(window->StatusLine->text(), "");
}

TEST_F(PlotPaneTest, TheButtonEndsTheStatusLineAndTheTabOrder) {
  QPushButton* button = PlotButton();
  ASSERT_NE(button, nullptr);
  QLabel* status = window->StatusLine;
  EXPECT_EQ(button->y(), status->y());
  EXPECT_LT(status->geometry().right(), button->x());
  EXPECT_EQ(button->geometry().right(), window->Butt[0]->geometry().right());
  EXPECT_LT(button->fontMetrics().horizontalAdvance("Show plot"), button->width() - 8);

  // The longest status message the catalogue can bring: every input's
  // range rejected, or its longest result label failing, with the word on
  // the results shown.
  const std::string shown = ": the results shown are from the last accepted calculation.";
  std::string longest;
  for (int index = 1; index <= kEntryCount; ++index) {
    const DistributionEntry& entry = window->calculator().Catalogue()[index];
    std::string conditions;
    for (const std::string& label : entry.InputLabel) {
      if (!label.empty()) conditions += (conditions.empty() ? "" : ", ") + label;
    }
    std::string message = "Inputs not accepted (" + conditions + ")" + shown;
    if (message.size() > longest.size()) longest = message;
    for (const std::string& label : entry.ResultLabel) {
      message = label + " could not be computed: the method gave an impossible value" + shown;
      if (message.size() > longest.size()) longest = message;
    }
  }
  const QRect needed = status->fontMetrics().boundingRect(
      QRect(0, 0, status->width(), 1000), Qt::TextWordWrap, QString::fromStdString(longest));
  EXPECT_LE(needed.height(), status->height()) << longest;

  // The Full accuracy button sits between the option buttons and this one.
  window->opt[20]->setFocus();
  QTest::keyClick(window->opt[20], Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->AccuracyButton);
  QTest::keyClick(window->AccuracyButton, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(PlotPaneTest, EveryControlOfThePaneHasAName) {
  ShowPlot();
  Click("Calculate");
  for (QWidget* widget : window->plotPane()->findChildren<QWidget*>()) {
    if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus) {
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
    }
  }
  EXPECT_EQ(window->plotPane()->accessibleName(), "Plot");
  EXPECT_NE(Find<QLabel>("Plot results"), nullptr);
}

// Under the chart: the details of the last accepted calculation, and the
// tail or interval the picture shades with its probability, as the cycle
// computes them.
TEST_F(PlotPaneTest, TheDetailsAndTheChosenTailAreTheCyclesTexts) {
  ShowPlot();
  Click("Calculate");
  const Calculator& cycle = window->calculator();
  QStringList expected;
  for (const DetailLine& line :
       DetailLines(13, cycle.AcceptedInputs(13), cycle.AcceptedResults(13)))
    expected << QString::fromStdString(line.label + ": " + line.value);
  EXPECT_EQ(DetailsShown(), expected);
  EXPECT_EQ(DetailsShown().value(0), "density: 0.0584409443");
  EXPECT_EQ(DetailsShown().value(2), "standard deviation: 1.0000000000");

  // Lower is the row's own picture.
  EXPECT_TRUE(Find<QRadioButton>("Lower")->isChecked());
  EXPECT_EQ(TailShown(), QStringLiteral("P(x \u2264 1.96) = 0.9750021048"));

  struct Case {
    const char* name;
    Tail tail;
    QString text;
  };
  const Case cases[] = {
      {"Upper", Tail::Upper, QStringLiteral("P(x \u2265 1.96) = 0.0249978952")},
      {"Two-sided", Tail::TwoSided, QStringLiteral("P(|x| \u2265 1.96) = 0.0499957903")},
      {"Between", Tail::Between, QStringLiteral("P(-1.96 < x \u2264 1.96) = 0.9500042097")},
      {"Outside", Tail::Outside, QStringLiteral("P(x \u2264 -1.96 or x > 1.96) = 0.0499957903")},
  };
  for (const Case& c : cases) {
    Click(c.name);
    const TailOutcome tail = ComputeTail(cycle, 13, c.tail, -1.96);
    EXPECT_EQ(TailShown(), c.text);
    EXPECT_EQ(TailShown().toStdString(), tail.label + " = " + tail.value);
    // The picture says the same: its description and the label written on it.
    EXPECT_TRUE(Shown().contains("Shaded: " + QString::fromStdString(tail.value)))
        << Shown().toStdString();
    const auto written = WrittenOnThePlot(window->plotPane());
    EXPECT_TRUE(std::any_of(written.begin(), written.end(), [&](const auto& w) {
      return w.first == c.text;
    })) << c.name;
    const bool bound = std::any_of(written.begin(), written.end(),
                                   [](const auto& w) { return w.first == "A = -1.96"; });
    EXPECT_EQ(bound, c.tail == Tail::Between || c.tail == Tail::Outside) << c.name;
  }

  // A typed bound A, and the access keys.
  QLineEdit* bound = Find<QLineEdit>("Bound A");
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->text(), "-1.96");
  Type(bound, "-1");
  QTest::keyClick(bound, Qt::Key_Return);
  EXPECT_EQ(TailShown().toStdString(), [&] {
    const TailOutcome tail = ComputeTail(cycle, 13, Tail::Outside, -1.0);
    return tail.label + " = " + tail.value;
  }());
  EXPECT_TRUE(TailShown().startsWith(QStringLiteral("P(x \u2264 -1 or x > 1.96) = ")));
  QTest::keyClick(window.get(), Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return Find<QRadioButton>("Between")->isChecked(); }));
  EXPECT_TRUE(TailShown().startsWith(QStringLiteral("P(-1 < x \u2264 1.96) = ")));
  Type(bound, "low");
  QTest::keyClick(bound, Qt::Key_Return);
  EXPECT_EQ(TailShown(), "Bound A must be a number.");
}

// An inverse row's choice says where alpha lies, and the bivariate normal
// has its two quadrants; what does not apply is disabled and says why.
TEST_F(PlotPaneTest, ChoicesThatDoNotApplyAreDisabledWithTheirReason) {
  ShowPlot();
  Click("Inverse Normal");
  Click("Calculate");
  for (const char* name : {"Between", "Outside"}) {
    QRadioButton* button = Find<QRadioButton>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->accessibleDescription().isEmpty());
  }
  EXPECT_TRUE(Find<QLabel>("Choices not available")->text().startsWith("Between and Outside"));
  EXPECT_EQ(TailShown().toStdString(), "P(x \u2264 X) = 0.05, X = -1.6448536270");
  Click("Two-sided");
  // The classic inverse at 0.025 and 0.975.
  const TailOutcome pair = ComputeTail(window->calculator(), 14, Tail::TwoSided);
  EXPECT_EQ(pair.value, "-1.9599639846 and 1.9599639846");
  EXPECT_EQ(TailShown().toStdString(),
            "P(x \u2264 X1) = P(x \u2265 X2) = 0.025, X1 and X2 = " + pair.value);
  // The marks stand at the pair, each tail written on the picture.
  std::vector<std::string> texts;
  for (const auto& [text, box] : WrittenOnThePlot(window->plotPane()))
    texts.push_back(text.toStdString());
  for (const std::string& expected :
       {std::string("X1 = -1.9599639846"), std::string("X2 = 1.9599639846"),
        std::string("P(x \u2264 -1.9599639846) = 0.025\nP(x \u2265 1.9599639846) = 0.025")})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  Click("Upper");
  EXPECT_EQ(TailShown().toStdString(), "P(x \u2265 X) = 0.05, X = 1.6448536270");

  Click("Bivariate Normal");
  Click("Calculate");
  EXPECT_TRUE(Find<QRadioButton>("Lower")->isChecked());
  for (const char* name : {"Two-sided", "Between", "Outside"})
    EXPECT_FALSE(Find<QRadioButton>(name)->isEnabled()) << name;
  Click("Upper");
  EXPECT_TRUE(TailShown().startsWith("P(X > 1, Y > 2) = ")) << TailShown().toStdString();
  EXPECT_EQ(DetailsShown().size(), 2);
  EXPECT_TRUE(DetailsShown().value(1).startsWith("r: ")) << DetailsShown().join('|').toStdString();
}

// The access keys of the choices are free in the window.
TEST_F(PlotPaneTest, TheChoicesAccessKeysAreFreeInTheWindow) {
  ShowPlot();
  Click("Calculate");
  QMultiMap<QChar, QString> keys;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (button->isVisible() && amp >= 0 && amp + 1 < text.size())
      keys.insert(text.at(amp + 1).toLower(), text);
  }
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const QString text = label->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (label->isVisible() && label->buddy() != nullptr && amp >= 0 && amp + 1 < text.size())
      keys.insert(text.at(amp + 1).toLower(), text);
  }
  for (QChar key : keys.uniqueKeys())
    EXPECT_EQ(keys.count(key), 1) << QStringList(keys.values(key)).join(", ").toStdString();
  for (const char* name : {"&Lower", "&Upper", "&Two-sided", "&Between", "&Outside"})
    EXPECT_TRUE(keys.values().contains(QString::fromUtf8(name))) << name;
}

// Dragging the X mark puts X into its box as its shortest text and
// calculates: the boxes, the status line and the picture agree.
TEST_F(PlotPaneTest, DraggingTheXMarkByMouseChangesTheBoxAndTheResultsTogether) {
  ShowPlot();
  // No results yet: no chart, nothing to drag.
  EXPECT_TRUE(Find<QLabel>("Plot message")->isVisible());
  Click("Calculate");
  QWidget* viewport = Chart()->viewport();
  const QPoint mark = Grabbable();
  ASSERT_GE(mark.x(), 0);
  QTest::mousePress(viewport, Qt::LeftButton, {}, mark);
  for (int dx = 5; dx <= 40; dx += 5)
    QTest::mouseMove(viewport, mark + QPoint(dx, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, mark + QPoint(40, 0));
  const QString x = window->Text1[2]->text();
  double value = 0;
  const std::string text = x.toStdString();
  ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
  EXPECT_GT(value, 1.96);
  EXPECT_EQ(ShortestText(value), text);
  ExpectBoxesAgree();
  EXPECT_EQ(window->StatusLine->text(), "");
  EXPECT_TRUE(Shown().contains("; X = " + x + ";")) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains("Shaded: " + Result(1))) << Shown().toStdString();
  EXPECT_EQ(TailShown(), "P(x \u2264 " + x + ") = " + Result(1));
  EXPECT_EQ(DetailsShown().value(1), "mean: 0.0000000000");

  // Between: the bound A drags too, and moves nothing in the boxes.
  Click("Between");
  const QString before = window->Text1[2]->text();
  const QPoint a = Grabbable();
  ASSERT_GE(a.x(), 0);
  ASSERT_LT(a.x(), mark.x());
  QTest::mousePress(viewport, Qt::LeftButton, {}, a);
  QTest::mouseMove(viewport, a - QPoint(20, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, a - QPoint(20, 0));
  const QString bound = Find<QLineEdit>("Bound A")->text();
  EXPECT_LT(bound.toDouble(), -1.96);
  EXPECT_EQ(window->Text1[2]->text(), before);
  EXPECT_TRUE(TailShown().startsWith("P(" + bound + " < x \u2264 " + before + ") = "));

  // The quantile mark of an inverse row does not drag.
  Click("Inverse Normal");
  Click("Calculate");
  EXPECT_EQ(Grabbable().x(), -1);
}

// With the chart focused the arrow keys move X by a step of the range, or
// by one for counts.
TEST_F(PlotPaneTest, TheArrowKeysMoveXWhenTheChartHasTheFocus) {
  ShowPlot();
  Click("Calculate");
  QGraphicsView* chart = Chart();
  QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(chart->hasFocus());
  QTest::keyClick(chart, Qt::Key_Right);
  const double one = window->Text1[2]->text().toDouble();
  EXPECT_GT(one, 1.96);
  ExpectBoxesAgree();
  QTest::keyClick(chart, Qt::Key_Right);
  const double two = window->Text1[2]->text().toDouble();
  // Steps of the same size, to the rounding of a tenth of a step.
  EXPECT_NEAR(two - one, one - 1.96, (one - 1.96) / 5);
  QTest::keyClick(chart, Qt::Key_Left);
  QTest::keyClick(chart, Qt::Key_Left);
  EXPECT_NEAR(window->Text1[2]->text().toDouble(), 1.96, (one - 1.96) / 5);
  ExpectBoxesAgree();

  Click("Poisson");
  Click("Calculate");
  QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::keyClick(chart, Qt::Key_Right);
  EXPECT_EQ(window->Text1[1]->text(), "4");
  ExpectBoxesAgree();
  QTest::keyClick(chart, Qt::Key_Left);
  QTest::keyClick(chart, Qt::Key_Left);
  EXPECT_EQ(window->Text1[1]->text(), "2");
  ExpectBoxesAgree();
  EXPECT_EQ(TailShown(), "P(x \u2264 2) = " + Result(1));
}

TEST_F(PlotPaneTest, CopyPicturePutsTheChartOnTheClipboard) {
  ShowPlot();
  Click("Calculate");
  QGuiApplication::clipboard()->clear();
  QMenu* menu = OpenChartMenu();
  ASSERT_NE(menu, nullptr);
  QAction* copy = MenuAction(menu, "CopyPicture");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "Copy &Picture");
  EXPECT_EQ(MenuAction(menu, "SavePicture")->text(), "&Save Picture...");
  QTest::keyClick(menu, Qt::Key_P);
  EXPECT_TRUE(WaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }));
  const QImage image = QGuiApplication::clipboard()->image();
  // The chart at the screen's pixel ratio, with the probability's line
  // under it.
  const QSize chart = Chart()->viewport()->size() * window->devicePixelRatio();
  EXPECT_EQ(image.width(), chart.width());
  EXPECT_GT(image.height(), chart.height());
  // Not a blank picture: the curve and its shading are drawn in it.
  QSet<QRgb> colours;
  for (int x = 0; x < image.width(); x += 3)
    colours.insert(image.pixel(x, image.height() / 2));
  EXPECT_GT(colours.size(), 3);
}

// Save Picture writes a PNG or an SVG, by the name's suffix or the filter
// chosen; a file that cannot be written is said so.
TEST_F(PlotPaneTest, SavePictureWritesAPngAndAnSvgThatReadBack) {
  ShowPlot();
  Click("Calculate");
  Click("Between");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString name;
  QString filter;
  window->plotPane()->askSaveFile = [&](QString* chosen) {
    *chosen = filter;
    return name;
  };
  const auto save = [&] {
    QMenu* menu = OpenChartMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_S);
  };

  name = dir.filePath("normal.png");
  filter = "SVG image (*.svg)";
  save();
  QImage png;
  EXPECT_TRUE(WaitFor([&] { return png.load(name); }));
  EXPECT_EQ(QImageReader(name).format(), "png");
  EXPECT_EQ(png.width(), Chart()->viewport()->width() * window->devicePixelRatio());
  EXPECT_GT(png.height(), Chart()->viewport()->height() * window->devicePixelRatio());

  name = dir.filePath("normal");  // no suffix: the filter's format
  save();
  const QString svg = name + ".svg";
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(svg); }));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.contains("<svg"));
  EXPECT_TRUE(content.contains("Normal (Mean = 0, Sigma = 1)"));
  // The probability written on the picture.
  EXPECT_TRUE(content.contains("P(-1.96 &lt; x \u2264 1.96) = 0.9500042097"))
      << content.toStdString();
  QImageReader reader(svg);
  EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();

  // A folder that does not exist: a message, and the pane as it was.
  name = dir.filePath("missing/normal.png");
  QString said;
  QTimer::singleShot(200, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->accept();
    }
  });
  save();
  EXPECT_TRUE(WaitFor([&] { return !said.isEmpty(); }));
  EXPECT_TRUE(said.startsWith("The picture could not be saved to " + name + ": "))
      << said.toStdString();
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_TRUE(Find<QRadioButton>("Between")->isChecked());
}

TEST_F(PlotPaneTest, TheNewControlsOfThePaneAreNamed) {
  ShowPlot();
  Click("Calculate");
  for (const char* name : {"Lower", "Upper", "Two-sided", "Between", "Outside"})
    EXPECT_NE(Find<QRadioButton>(name), nullptr) << name;
  EXPECT_NE(Find<QLabel>("Details"), nullptr);
  EXPECT_NE(Find<QLabel>("Shaded probability"), nullptr);
  EXPECT_EQ(Find<QGroupBox>("Probability")->title(), "Probability");
  QLineEdit* bound = Find<QLineEdit>("Bound A");
  ASSERT_NE(bound, nullptr);
  EXPECT_FALSE(bound->isEnabled());
  Click("Between");
  EXPECT_TRUE(bound->isEnabled());
  EXPECT_EQ(Chart()->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace probcalc
