// Weibull in rate form: the functions' guards and the two entries through
// the calculation cycle, with the ten-decimal texts the window shows.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// The functions take T or P first and then the rate and the shape, while the entries below take
// the rate first. A zero rate, a zero shape or a negative T must give exactly 0.
TEST(WeibullCdf, GuardsComeBeforeTheFormulas) {
  EXPECT_EQ(WeibullCdf(1, 0, 2), 0.0);
  // Without the guard the power would be (2 * 1)^0 = 1 and the answer 1 - e^-1 = 0.632.
  EXPECT_EQ(WeibullCdf(1, 2, 0), 0.0);
  EXPECT_EQ(WeibullCdf(-1, 2, 1), 0.0);
  EXPECT_EQ(WeibullCdf(0, 2, 3), 0.0);
  // Shape 1 takes the exponential formula without the power.
  EXPECT_EQ(WeibullCdf(0.3, 2, 1), 1 - std::exp(-0.6));
}

TEST(InvWeibull, GuardsAndTheInfiniteQuantile) {
  EXPECT_EQ(InvWeibull(0.5, 0, 1), 0.0);
  EXPECT_EQ(InvWeibull(0.5, 1, 0), 0.0);
  EXPECT_EQ(InvWeibull(-0.1, 1, 1), 0.0);
  EXPECT_EQ(InvWeibull(1, 1, 1), 0.0);  // the quantile of 1 is infinite
  EXPECT_EQ(InvWeibull(0, 1, 2), 0.0);
}

TEST(InvWeibull, InvertsTheCdf) {
  for (double p : {0.0, 1e-12, 0.01, 0.3, 0.5, 0.95, 0.999999}) {
    for (double gamma : {0.5, 1.0, 2.5}) {
      const double t = InvWeibull(p, 1.7, gamma);
      // The tolerance is absolute: at P 1e-12 it still lets the round trip be off by a thousandth
      // of P.
      EXPECT_NEAR(WeibullCdf(t, 1.7, gamma), p, 1e-15) << "p=" << p << " gamma=" << gamma;
    }
  }
}

struct WeibullRow {
  int entry;
  Inputs inputs;
  Results expected;
};

class WeibullEntries : public CycleTest, public testing::WithParamInterface<WeibullRow> {};

TEST_P(WeibullEntries, ShowTheTenDecimalTexts) {
  const WeibullRow& row = GetParam();
  EXPECT_EQ(Run(row.entry, row.inputs), row.expected);
}

// Worked row: rate 0.5, shape 3 and T 1.5 give 0.75^3 = 0.421875 and 1 - e^-0.421875 =
// 0.3441839887. The quantiles at shapes 1 and 1.0000001 differ by 1.6e-7, so a shortcut for shape
// 1 that also took in near values would fail here.
INSTANTIATE_TEST_SUITE_P(
    Table, WeibullEntries,
    testing::Values(WeibullRow{20, {"2", "1", "0.3"}, {"0.4511883639", "0.5488116361"}},
                    WeibullRow{20, {"1", "2", "1"}, {"0.6321205588", "0.3678794412"}},
                    WeibullRow{20, {"0.5", "3", "1.5"}, {"0.3441839887", "0.6558160113"}},
                    WeibullRow{20, {"2", "1", "0"}, {"0.0000000000", "1.0000000000"}},
                    WeibullRow{21, {"2", "1", "0.95"}, {"1.4978661368"}},
                    WeibullRow{21, {"2", "1.0000001", "0.95"}, {"1.4978659724"}},
                    WeibullRow{21, {"1", "2", "0.5"}, {"0.8325546112"}},
                    WeibullRow{21, {"2", "0.5", "0.5"}, {"0.2402265070"}},
                    WeibullRow{21, {"2", "1", "0"}, {"0.0000000000"}}));

TEST_F(CycleTest, WeibullRejectionsKeepTheStoredResults) {
  ASSERT_EQ(Run(20, {"2", "1", "0.3"}), (Results{"0.4511883639", "0.5488116361"}));
  for (const Inputs& bad :
       {Inputs{"2", "1", "-0.1"}, Inputs{"0", "1", "0.3"}, Inputs{"2", "0", "0.3"}}) {
    EXPECT_EQ(Run(20, bad), (Results{"0.4511883639", "0.5488116361"}));
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
  }
  ASSERT_EQ(Run(21, {"2", "1", "0.95"}), (Results{"1.4978661368"}));
  // InvWeibull answers a P of 1 with 0, and the entry must reject the input rather than show that
  // 0.
  EXPECT_EQ(Run(21, {"2", "1", "1"}), (Results{"1.4978661368"}));
  EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
}

TEST_F(CycleTest, WeibullOverflowIsReportedNotShown) {
  // (-ln(1 - p))^(1/gamma) overflows for a tiny shape.
  Run(21, {"1", "0.001", "0.9"});
  // (ln 10)^1000 is about 1e362, beyond the largest double, near 1.8e308.
  EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
  EXPECT_EQ(last.message,
            "Weibull Value could not be computed: the computation has no finite result");
  EXPECT_EQ(calculator.Selected().ResultText[0], "");
}

}  // namespace
}  // namespace probcalc
