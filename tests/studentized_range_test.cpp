// Tests of studentized_range.cpp: the approximate normal distribution, the
// two studentized range probabilities, and the Studentized Range row.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"
#include "tests/studentized_range_reference.h"

namespace probcalc {
namespace {

double ExactNormalCdf(double z) {
  return reference::Phi(z);
}

TEST(ApproxNormalCdf, MeetsItselfAtZero) {
  EXPECT_NEAR(ApproxNormalCdf(0), 0.4999999990, 5e-11);
  // Just above 0 the same tail is taken from 1.
  EXPECT_EQ(ApproxNormalCdf(1e-300), 1 - ApproxNormalCdf(0));
  EXPECT_NEAR(ApproxNormalCdf(1e-300), 0.5000000010, 5e-11);
  EXPECT_NEAR(ApproxNormalCdf(1e-9), 0.5000000014, 5e-11);
  EXPECT_NEAR(ApproxNormalCdf(-1e-9), 0.4999999986, 5e-11);
}

TEST(ApproxNormalCdf, PolynomialUpToThreePointSevenClosedFormBeyond) {
  // The polynomial's error bound is 7.5e-8.
  for (double z = -3.7; z <= 3.7; z += 0.05) {
    EXPECT_NEAR(ApproxNormalCdf(z), ExactNormalCdf(z), 7.5e-8) << z;
    EXPECT_NEAR(ApproxNormalCdf(z) + ApproxNormalCdf(-z), 1.0, 1e-15) << z;
  }
  // The closed-form tail is within 0.4% of the true one, and the two forms
  // meet at 3.7 to within 4e-7.
  for (double a : {3.7000001, 4.0, 5.0, 8.0, 20.0, 37.0}) {
    EXPECT_NEAR(ApproxNormalCdf(-a) / ExactNormalCdf(-a), 1.0, 4e-3) << a;
  }
  EXPECT_NEAR((1 - ApproxNormalCdf(4)) / ExactNormalCdf(-4), 1.0, 4e-3);
  EXPECT_NEAR(ApproxNormalCdf(3.7000001), ApproxNormalCdf(3.7), 4e-7);
}

TEST(ApproxNormalCdf, FarTailsAreZeroAndOne) {
  EXPECT_EQ(ApproxNormalCdf(-40), 0.0);
  EXPECT_EQ(ApproxNormalCdf(40), 1.0);
  // Where a * a overflows.
  EXPECT_EQ(ApproxNormalCdf(-1e200), 0.0);
  EXPECT_EQ(ApproxNormalCdf(1e200), 1.0);
  EXPECT_EQ(ApproxNormalCdf(-INFINITY), 0.0);
}

struct ProbabilityCase {
  double q;
  int k;
  double nu;
  double tolerance;
};

// The Simpson rule is accurate to about three decimals for few means and
// moderate DF.
class StudentizedRangeTailTable : public testing::TestWithParam<ProbabilityCase> {};

TEST_P(StudentizedRangeTailTable, AgreesWithTheReferenceToAboutThreeDecimals) {
  const ProbabilityCase& c = GetParam();
  EXPECT_NEAR(StudentizedRangeTail(c.q, c.k, c.nu), reference::StudentizedRangeTail(c.q, c.k, c.nu),
              c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StudentizedRangeTailTable,
    testing::Values(ProbabilityCase{2, 4, 9, 3e-3}, ProbabilityCase{4.4149166, 4, 9, 5e-4},
                    ProbabilityCase{3, 3, 5, 1.5e-3}, ProbabilityCase{0.5, 3, 10, 3e-4},
                    ProbabilityCase{5, 10, 20, 5e-4}, ProbabilityCase{3.68, 4, 120, 1e-3},
                    // Many means: the 17-node inner rule
                    // gives about two decimals.
                    ProbabilityCase{4, 20, 60, 1e-2}));

TEST(StudentizedRangeTail, ARangeOfZeroOrLessHasTailOne) {
  EXPECT_EQ(StudentizedRangeTail(0, 4, 9), 1.0);
  EXPECT_EQ(StudentizedRangeTail(-1, 4, 9), 1.0);
}

TEST(StudentizedRangeTail, TheFineInnerRuleOnlyForFewDfAndManyMeans) {
  // DF <= 4 together with K > 20 takes 33 inner nodes, with an error of
  // about 2.5e-4 at R = 3; the 17-node rule is off by 4e-3 to 5e-3 there.
  for (double nu : {3.0, 4.0, 5.0, 6.0}) {
    for (int k : {20, 21, 25}) {
      const double error =
          std::fabs(StudentizedRangeTail(3, k, nu) - reference::StudentizedRangeTail(3, k, nu));
      if (nu <= 4 && k > 20) {
        EXPECT_LT(error, 5e-4) << nu << " " << k;
      } else {
        EXPECT_GT(error, 3e-3) << nu << " " << k;
      }
    }
  }
}

TEST(StudentizedRangeTail, LargeDfTakesTheRangeOfNormals) {
  // From DF 250 the tail is that of K standard normals; the Simpson rule in
  // DF would have lost every term (DF 3000) or overflowed (DF 30000).
  const double limit = StudentizedRangeTail(3, 5, 250);
  for (double nu : {3000.0, 30000.0, 1e300})
    EXPECT_EQ(StudentizedRangeTail(3, 5, nu), limit);
  EXPECT_NEAR(limit, reference::RangeTail(3, 5), 4e-3);
  EXPECT_NEAR(limit, reference::StudentizedRangeTail(3, 5, 3000), 4e-3);
  // Just below, the rule in DF.
  EXPECT_NE(StudentizedRangeTail(3, 5, 249), limit);
  EXPECT_NEAR(StudentizedRangeTail(3, 5, 249), reference::StudentizedRangeTail(3, 5, 249), 4e-3);
  // A small range where the outer rule no longer resolves the distribution
  // of S (it gives a tail of 0.78 here).
  EXPECT_NEAR(StudentizedRangeTail(0.25, 20, 1000), reference::StudentizedRangeTail(0.25, 20, 1000),
              1e-3);
}

class StudentizedRangeCdfTable : public testing::TestWithParam<ProbabilityCase> {};

TEST_P(StudentizedRangeCdfTable, AgreesWithTheReference) {
  const ProbabilityCase& c = GetParam();
  EXPECT_NEAR(StudentizedRangeCdf(c.q, c.k, c.nu),
              1 - reference::StudentizedRangeTail(c.q, c.k, c.nu), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StudentizedRangeCdfTable,
    testing::Values(ProbabilityCase{2, 4, 9, 3e-6}, ProbabilityCase{1, 2, 1, 3e-5},
                    ProbabilityCase{17.96, 2, 1, 3e-5}, ProbabilityCase{0.5, 3, 10, 3e-6},
                    ProbabilityCase{3, 3, 5, 3e-6}, ProbabilityCase{6.0865, 10, 20, 3e-6},
                    ProbabilityCase{3.68, 4, 120, 3e-6}, ProbabilityCase{4, 20, 60, 3e-6},
                    ProbabilityCase{6, 100, 30, 1e-5}, ProbabilityCase{3, 5, INFINITY, 3e-6},
                    ProbabilityCase{5, 50, INFINITY, 1e-5}));

TEST(StudentizedRangeCdf, SevenDecimalValuesAndTheInfiniteDfForm) {
  // The rule's own value, 1.3e-6 below the reference.
  EXPECT_NEAR(StudentizedRangeCdf(2, 4, 9), 0.4782093, 5e-8);
  // Above 120 DF the scale is taken as exactly 1: the range of five normals,
  // which the reference gives at infinite DF to these seven decimals.
  EXPECT_NEAR(StudentizedRangeCdf(3, 5, 200), 0.7891235, 5e-8);
  EXPECT_EQ(StudentizedRangeCdf(3, 5, 121), StudentizedRangeCdf(3, 5, 200));
  EXPECT_EQ(StudentizedRangeCdf(3, 5, 1e300), StudentizedRangeCdf(3, 5, 200));
  EXPECT_NE(StudentizedRangeCdf(3, 5, 120), StudentizedRangeCdf(3, 5, 121));
  EXPECT_NEAR(1 - reference::StudentizedRangeTail(3, 5, 200), 0.7849, 1e-4);
}

TEST(StudentizedRangeCdf, Guards) {
  EXPECT_EQ(StudentizedRangeCdf(2, 4, 0.5), 0.0);
  EXPECT_EQ(StudentizedRangeCdf(2, 1.5, 9), 0.0);
  EXPECT_EQ(StudentizedRangeCdf(0, 4, 9), 0.0);
  EXPECT_EQ(StudentizedRangeCdf(-1, 4, 9), 0.0);
  // Far out the node positions overflow; the terms are still 0 or finite.
  EXPECT_NEAR(StudentizedRangeCdf(1e306, 4, 9), StudentizedRangeCdf(1e6, 4, 9), 1e-12);
}

TEST_F(CycleTest, StudentizedRangeRowShowsItsValues) {
  struct Case {
    Inputs inputs;
    Results shown;
  };
  const Case cases[] = {
      // About 0.4782 in truth: the 17-node inner rule.
      {{"9", "4", "2.0"}, {"0.4755557414", "0.5244442586"}},
      {{"9", "4", "0"}, {"0.0000000000", "1.0000000000"}},
      // The quantile of the other method for P = 0.95.
      {{"9", "4", "4.4149166"}, {"0.9496149511", "0.0503850489"}},
      // DF and K are truncated.
      {{"9.9", "4.7", "2.0"}, {"0.4755557414", "0.5244442586"}},
      // The inner rule takes 33 nodes for DF 4 and 17 for DF 5.
      {{"4", "25", "3"}, {"0.1842268097", "0.8157731903"}},
      {{"5", "25", "3"}, {"0.1719021483", "0.8280978517"}},
      // Large DF: the range of normals, neither 1 and 0 nor an overflow.
      {{"249", "5", "3"}, {"0.7827394679", "0.2172605321"}},
      {{"250", "5", "3"}, {"0.7861384759", "0.2138615241"}},
      {{"3000", "5", "3"}, {"0.7861384759", "0.2138615241"}},
      {{"30000", "5", "3"}, {"0.7861384759", "0.2138615241"}},
      {{"1e300", "200", "3"}, {"0.0000000000", "1.0000000000"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(22, c.inputs), c.shown) << c.inputs[0] << " " << c.inputs[1];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
  }
}

TEST(StudentizedRangeEntry, WritesTheTruncatedCountsBack) {
  InputVector x({9.9, 4.7, 2.0, 0});
  const EntryOutcome out = StudentizedRangeEntry(x);
  EXPECT_EQ(x(1), 9.0);
  EXPECT_EQ(x(2), 4.0);
  EXPECT_EQ(x(3), 2.0);
  EXPECT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
}

TEST_F(CycleTest, StudentizedRangeRowRejects) {
  RunDefaults(22);
  for (const Inputs& bad : {Inputs{"0.9", "4", "2"}, Inputs{"9", "1.9", "2"},
                            Inputs{"9", "201", "2"}, Inputs{"9", "4", "-0.1"}}) {
    EXPECT_EQ(Run(22, bad), (Results{"0.4755557414", "0.5244442586"})) << bad[0] << " " << bad[1];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 2 <= K <= 200, 0 <= R)");
  }
  // 200.5 means truncate to 200.
  Run(22, {"9", "200.5", "2"});
  EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
}

TEST_F(CycleTest, StudentizedRangeBelowTheRuleIsReported) {
  // Below about 1.1e-16, ln(R + 1) is 0 and the integration window has no
  // finite width.
  Run(22, {"9", "4", "1e-20"});
  EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
  EXPECT_EQ(last.message,
            "Prob(0 <= r <= R) could not be computed: the computation has no finite result");
}

TEST_F(CycleTest, AWindowThatMissesTheScaleIsReported) {
  // For small R the 33 outer nodes miss the distribution of S: the tail
  // came out near 0 (so P showed 1.0000000000) where the truth is near 1,
  // or far above 1.  The nodes' integral of the density of S tells.
  for (const Inputs& inputs :
       {Inputs{"9", "4", "0.001"}, Inputs{"9", "4", "0.01"}, Inputs{"100", "4", "0.01"},
        Inputs{"249", "4", "0.02"}, Inputs{"1", "4", "20"}}) {
    Run(22, inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed) << inputs[0] << " " << inputs[2];
    EXPECT_EQ(last.message, "Prob(0 <= r <= R) could not be computed to the accuracy shown");
  }
  // Where the nodes hold the scale, nothing changes.
  EXPECT_EQ(Run(22, {"9", "4", "2.0"}), (Results{"0.4755557414", "0.5244442586"}));
  EXPECT_EQ(Run(22, {"1", "4", "1"}), (Results{"0.1592832854", "0.8407167146"}));
}

}  // namespace
}  // namespace probcalc
