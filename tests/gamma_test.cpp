// The incomplete gamma family, the central chi-square and the Gamma rows.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"
#include "tests/precision_scope.h"

namespace probcalc {
namespace {

TEST(IncGamma, SeriesBelowAPlusOneFractionFromThere) {
  Convergence series;
  EXPECT_NEAR(IncGamma(1, 1, &series), 0.6321205588, 5e-11);  // series, x < a + 1
  Convergence fraction;
  EXPECT_NEAR(IncGamma(2, 1, &fraction), 0.8646647168, 5e-11);  // x = a + 1: the fraction
  EXPECT_EQ(IncGamma(2, 1), 1 - IncGammaFraction(1, 2, 1000));
  EXPECT_EQ(IncGamma(1, 1), IncGammaSeries(1, 1, 1000));
  EXPECT_FALSE(series.limitReached || fraction.limitReached);
}

TEST(IncGamma, GuardsAndClamp) {
  EXPECT_EQ(IncGamma(0, 2), 0.0);
  EXPECT_EQ(IncGamma(-1, 2), 0.0);
  EXPECT_EQ(IncGamma(3, 0), 0.0);
  EXPECT_EQ(Erf(0), 0.0);
  EXPECT_EQ(IncGamma(1000, 1), 1.0);  // the fraction's tail underflows; clamped
  EXPECT_NEAR(Erf(-1), -std::erf(1.0), 1e-11);
}

TEST(IncGamma, TheThousandTermLimitIsReported) {
  // The series runs out of terms long before it converges.
  Convergence limited;
  EXPECT_NEAR(IncGamma(1e6, 1e6, &limited), 0.3416, 1e-3);
  EXPECT_TRUE(limited.limitReached);
  EXPECT_EQ(limited.count, 1000);
  Convergence converged;
  EXPECT_NEAR(IncGamma(1e4, 1e4, &converged), 0.50133, 1e-5);
  EXPECT_FALSE(converged.limitReached);
  EXPECT_LT(converged.count, 1000);
}

TEST(IncGammaSeries, AddsAtLeastOneTermAndStopsAtMaxTerms) {
  Convergence one;
  IncGammaSeries(1, 1e-30, 1000, &one);
  EXPECT_EQ(one.count, 1);
  Convergence three;
  IncGammaSeries(1, 1, 3, &three);
  EXPECT_EQ(three.count, 3);
  EXPECT_TRUE(three.limitReached);
  // A 16-bit count stops at its largest value rather than wrap.
  Convergence widest;
  IncGammaSeries(1e9, 1e9, 32767, &widest);
  EXPECT_TRUE(widest.limitReached);
  EXPECT_EQ(widest.count, 32766);
}

struct InvIncGammaCase {
  double p, a;
  double expected;
  double tolerance;
  int evaluations;
};

class InvIncGammaTable : public testing::TestWithParam<InvIncGammaCase> {};

TEST_P(InvIncGammaTable, SearchesThenBisects) {
  const InvIncGammaCase& c = GetParam();
  Convergence status;
  EXPECT_NEAR(InvIncGamma(c.p, c.a, &status), c.expected, c.tolerance);
  EXPECT_EQ(status.count, c.evaluations);
  EXPECT_FALSE(status.limitReached);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvIncGammaTable,
                         testing::Values(
                             // Five halvings to 0.03125, then bisection: 38 evaluations, and the
                             // residual test stops at 0.05129329442, not the exact ...439.
                             InvIncGammaCase{0.05, 1, 0.05129329442, 5e-12, 38},
                             // The first upward probe, 31, is already within the tolerance.
                             InvIncGammaCase{0.9999999999, 2, 31, 0, 2},
                             // P = 0 halves until the probe underflows to 0.
                             InvIncGammaCase{0, 1, 0, 0, 1076},
                             InvIncGammaCase{0.5, 10, 9.668714614714, 2e-9, 37}));

TEST(InvIncGamma, StandInValuesAndGuards) {
  EXPECT_EQ(InvIncGamma(-0.1, 2), 0.0);
  Convergence above;
  EXPECT_EQ(InvIncGamma(1.5, 2, &above), 999);
  EXPECT_TRUE(above.sentinel);
}

TEST(InvIncGamma, ABudgetSpentBySearchingIsReported) {
  // The upward search uses all 200 evaluations; the last probe comes back.
  Convergence status;
  EXPECT_EQ(InvIncGamma(0.5, 3000, &status), 1501);
  EXPECT_TRUE(status.limitReached);
}

TEST(InvIncGamma, AClosedBracketIsAnAnswerWithTheBudgetSpent) {
  // With a tolerance below the rounding of IncGamma the bisection closes on
  // two neighbouring doubles long before its budget: their midpoint is the
  // quantile as far as doubles allow, not reported, and the count is that of
  // the spent budget, as if the midpoint had been evaluated until then.
  const PrecisionScope tight(1e-17);
  Convergence status;
  EXPECT_NEAR(InvIncGamma(0.5, 10, &status), 9.6687146147141316, 1e-14);
  EXPECT_EQ(status.count, 201);
  EXPECT_FALSE(status.limitReached);
}

TEST(InvIncGamma, ASearchPastTheSixteenBitCountGivesNaN) {
  // The root, near 500,000, lies beyond 32767 steps of 15.
  Convergence status;
  EXPECT_TRUE(std::isnan(InvIncGamma(0.5, 5e5, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 32767);
}

TEST(ChiSquare, CentralFunctionsAndStandIns) {
  EXPECT_NEAR(InvChiSquare(0.95, 10), 18.30703805, 1e-8);
  Convergence one;
  EXPECT_EQ(InvChiSquare(1, 4, &one), 99999999);
  EXPECT_TRUE(one.sentinel);
  EXPECT_EQ(InvChiSquare(0, 4), 0.0);
  EXPECT_EQ(ChiSquareCdf(0, 3), 0.0);
  EXPECT_EQ(ChiSquareCdf(3, 0), 0.0);
  EXPECT_EQ(ChiSquareCdf(3.98, 1), IncGamma(1.99, 0.5));
}

TEST_F(CycleTest, GammaRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(11), (Results{"0.2591817793", "0.7408182207"}));
  EXPECT_EQ(RunDefaults(12), (Results{"0.5129329442"}));
  // "Inverse Gamma" admits P = 0 although its label reads 0 < P < 1.
  EXPECT_EQ(Run(12, {"2", "3", "0"}), (Results{"0.0000000000"}));
  EXPECT_EQ(Run(11, {"2", "3", "0"}), (Results{"0.0000000000", "1.0000000000"}));
}

TEST_F(CycleTest, GammaRowsReject) {
  for (const Inputs& bad :
       {Inputs{"0", "10", "3"}, Inputs{"1", "0", "3"}, Inputs{"1", "10", "-1"}}) {
    Run(11, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (0 < A, 0 < B, 0 <= X)");
  }
  for (const Inputs& bad :
       {Inputs{"1", "10", "1"}, Inputs{"1", "10", "-0.1"}, Inputs{"-1", "1", "0.5"}}) {
    Run(12, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
  }
}

TEST_F(CycleTest, UnconvergedGammaValuesAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      // 1000 series terms are not enough: about 0.34 where the truth is near 0.5.
      {11, {"1e6", "1", "1e6"}, "Prob(0 <= x <= X) could not be computed to the accuracy shown"},
      // The search spends the 200 evaluations: 1501 where the quantile is 2999.67.
      {12, {"3000", "1", "0.5"}, "Gamma Value (X) could not be computed to the accuracy shown"},
      // The root lies beyond a 16-bit count of search steps.
      {12,
       {"5e5", "1", "0.5"},
       "Gamma Value (X) could not be computed: the computation has no finite result"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), (Results(c.entry == 11 ? 2 : 1, "")));
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
}

}  // namespace
}  // namespace probcalc
