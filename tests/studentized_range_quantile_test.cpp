// Tests of studentized_range_quantile.cpp: the starting value, the secant
// search with the bisection that takes over where it fails, and the Inverse
// Studentized Range row.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"
#include "tests/studentized_range_reference.h"

namespace probcalc {
namespace {

constexpr double kZ975 = 1.959963984540054;  // the normal quantile of 0.975

TEST(StudentizedRangeStart, TwoMeansGiveTheScaledNormalQuantile) {
  // ln(K - 1) = 0 leaves 1.4142 t, t corrected by t^4 / DF / 4 below 120 DF.
  EXPECT_EQ(StudentizedRangeStart(0.95, 2, 200), 1.4142 * InvNormal(0.975));
  // InvNormal(0.975) is within 1e-10 of the exact quantile.
  EXPECT_NEAR(StudentizedRangeStart(0.95, 2, 10), 1.4142 * (kZ975 + std::pow(kZ975, 4) / 10 / 4),
              1e-9);
  EXPECT_EQ(StudentizedRangeStart(0, 5, 9), 0.0);
}

TEST(StudentizedRangeStart, DropsItsDfCorrectionsFrom120) {
  EXPECT_EQ(StudentizedRangeStart(0.95, 4, 120), StudentizedRangeStart(0.95, 4, 1e6));
  EXPECT_NE(StudentizedRangeStart(0.95, 4, 119), StudentizedRangeStart(0.95, 4, 120));
  EXPECT_NEAR(StudentizedRangeStart(0.95, 4, 9), 4.6697050918, 5e-11);
}

struct QuantileCase {
  double p;
  std::int16_t r;
  double nu;
  double expected;
  int count;  // secant steps, plus bisection evaluations where it takes over
};

class InvStudentizedRangeTable : public testing::TestWithParam<QuantileCase> {};

TEST_P(InvStudentizedRangeTable, SolvesTheLowerTail) {
  const QuantileCase& c = GetParam();
  Convergence status;
  const double q = InvStudentizedRange(c.p, c.r, c.nu, &status);
  EXPECT_NEAR(q, c.expected, 5e-11);
  EXPECT_EQ(status.count, c.count);
  EXPECT_FALSE(status.limitReached);
  EXPECT_FALSE(status.sentinel);
  // The secant steps stop once their kept point is within 5e-6 of P; the
  // bisection (counts above 19) solves to the last double.
  EXPECT_NEAR(StudentizedRangeCdf(q, c.r, c.nu), c.p, c.count > 19 ? 1e-9 : 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvStudentizedRangeTable,
                         testing::Values(QuantileCase{0.95, 4, 9, 4.4149166393, 4},
                                         QuantileCase{0.5, 4, 9, 2.0569895035, 4},
                                         QuantileCase{0.05, 4, 9, 0.7472609660, 9},
                                         QuantileCase{0.95, 2, 1, 17.9642425310, 6},
                                         QuantileCase{0.99, 10, 20, 6.0865231765, 4},
                                         QuantileCase{0.999, 2, 1, 1103.5340577978, 11},
                                         // The secant steps end below 0 (near -44) after 19
                                         // iterations.
                                         QuantileCase{0.999, 5, 2, 78.4292211773, 79},
                                         // They end off the quantile (45.31 and 47.89).
                                         QuantileCase{0.99, 50, 2, 45.2982505446, 78},
                                         QuantileCase{0.99, 100, 2, 50.2086109989, 78},
                                         // The start lies just below 0, with probability 0.
                                         QuantileCase{1e-12, 200, 1, 0.6301932008, 54},
                                         // P = 0: the start is 0 with probability 0.
                                         QuantileCase{0, 4, 9, 0, 0}));

TEST(InvStudentizedRange, BisectedQuantilesAgreeWithTheReference) {
  // The bisection solves the rule of AS 190, whose own error here is about
  // 1e-7 in P.
  const double q = InvStudentizedRange(0.999, 5, 2);
  EXPECT_NEAR(1 - reference::StudentizedRangeTail(q, 5, 2), 0.999, 5e-7);
}

TEST(InvStudentizedRange, DfThresholdsOfStartAndProbabilityDiffer) {
  // At 120 DF the start has dropped its corrections while the probability
  // still integrates over the scale; from 121 both take the infinite-DF form.
  EXPECT_NEAR(InvStudentizedRange(0.95, 4, 120), 3.6845974978, 5e-11);
  EXPECT_NEAR(InvStudentizedRange(0.95, 4, 121), 3.6331604873, 5e-11);
  EXPECT_EQ(InvStudentizedRange(0.95, 4, 121), InvStudentizedRange(0.95, 4, 1e300));
}

TEST(InvStudentizedRange, GuardsGiveZero) {
  EXPECT_EQ(InvStudentizedRange(0.5, 4, 0.5), 0.0);
  EXPECT_EQ(InvStudentizedRange(0.5, 1, 9), 0.0);
  EXPECT_EQ(InvStudentizedRange(-0.1, 4, 9), 0.0);
  EXPECT_EQ(InvStudentizedRange(1.1, 4, 9), 0.0);
}

TEST(InvStudentizedRange, AProbabilityBeyondTheRuleIsReported) {
  // The rule's probability stops at 0.99928 for DF = 1, K = 2: the secant
  // steps' last value comes back, marked.
  Convergence status;
  const double q = InvStudentizedRange(0.9999, 2, 1, &status);
  EXPECT_TRUE(status.limitReached);
  EXPECT_TRUE(std::isfinite(q));
  EXPECT_NEAR(StudentizedRangeCdf(1e6, 2, 1), 0.9992776481, 5e-11);
}

TEST_F(CycleTest, InverseStudentizedRangeRowShowsItsValues) {
  struct Case {
    Inputs inputs;
    Results shown;
  };
  const Case cases[] = {
      {{"9", "4", "0.95"}, {"4.4149166393"}},        {{"9.9", "4.7", "0.95"}, {"4.4149166393"}},
      {{"9", "4", "0.5"}, {"2.0569895035"}},         {{"9", "4", "0.05"}, {"0.7472609660"}},
      {{"1", "2", "0.95"}, {"17.9642425310"}},       {{"20", "10", "0.99"}, {"6.0865231765"}},
      {{"2", "5", "0.999"}, {"78.4292211773"}},      {{"2", "200", "0.99"}, {"54.6437276317"}},
      {{"1", "200", "0.999"}, {"4719.6630040768"}},  {{"120", "4", "0.95"}, {"3.6845974978"}},
      {{"121", "4", "0.95"}, {"3.6331604873"}},      {{"1e300", "200", "0.5"}, {"5.4453131729"}},
      {{"1e300", "200", "1e-12"}, {"0.0000000000"}}, {{"9", "200.5", "0.95"}, {"9.2595676378"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(23, c.inputs), c.shown)
        << c.inputs[0] << " " << c.inputs[1] << " " << c.inputs[2];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
  }
}

TEST(InverseStudentizedRangeEntry, WritesTheTruncatedCountsBack) {
  InputVector x({9.9, 4.7, 0.95, 0});
  EXPECT_EQ(InverseStudentizedRangeEntry(x).kind(), EntryOutcome::Kind::Accepted);
  EXPECT_EQ(x(1), 9.0);
  EXPECT_EQ(x(2), 4.0);
  EXPECT_EQ(x(3), 0.95);
}

TEST_F(CycleTest, InverseStudentizedRangeRowRejects) {
  RunDefaults(23);
  for (const Inputs& bad :
       {Inputs{"0.9", "4", "0.5"}, Inputs{"9", "1.9", "0.5"}, Inputs{"9", "201", "0.5"},
        Inputs{"9", "4", "0"}, Inputs{"9", "4", "1"}, Inputs{"9", "4", "-0.5"}}) {
    EXPECT_EQ(Run(23, bad), (Results{"4.4149166393"})) << bad[0] << " " << bad[1] << " " << bad[2];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 2 <= K <= 200, 0 < P < 1)");
  }
}

TEST_F(CycleTest, QuantilesBeyondTheRuleAreNotShown) {
  for (const Inputs& inputs : {Inputs{"1", "2", "0.9999"}, Inputs{"2", "200", "0.9999"},
                               Inputs{"1e300", "200", "0.9999999999"}}) {
    Run(23, inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed) << inputs[0] << " " << inputs[1];
    EXPECT_EQ(last.message, "Studentized Range Value could not be computed to the accuracy shown");
  }
}

TEST_F(CycleTest, ASecantValueFarOutsideTheTBoundsIsNotShown) {
  // Near P = 1 the secant steps meet their absolute tolerance on P at values
  // far from the quantile, which lies between sqrt 2 t((1 + P) / 2) and
  // sqrt 2 t(1 - (1 - P) / (K (K - 1))): 12.4 for DF 20, K 2, P 0.9999999.
  struct Case {
    Inputs inputs;
    const char* was;  // shown before, the quantile being about
  };
  for (const Case& c : {Case{{"20", "2", "0.9999999"}, "7632169883.9346065521, 12.4"},
                        Case{{"3", "2", "0.9999999"}, "58.2172985617, 397"},
                        Case{{"120", "10", "0.999999999"}, "591.4133111347, 9.3"}}) {
    Run(23, c.inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed) << c.was;
    EXPECT_EQ(last.message,
              "Studentized Range Value could not be computed: the method gave an "
              "impossible value")
        << c.was;
  }
  // Coarse values inside the bounds are still shown, the tiny ones of P
  // near 0 too.
  EXPECT_EQ(Run(23, {"1", "10", "1e-7"}), (Results{"0.0000000865"}));
  EXPECT_EQ(Run(23, {"2", "200", "0.99"}), (Results{"54.6437276317"}));
}

}  // namespace
}  // namespace probcalc
