// The plot pane as a person uses it: the Show plot button widens the window
// by the pane and gives the width back, the pane follows the selection and
// each accepted Calculate, and says so when a calculation has no results.
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace probcalc
