// The normal distribution, its quantile, and the Normal rows.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// The computed range includes both ends: z = 7 still goes through the series and stays just below
// 1, while 7.0000001 gives exactly 1 and -7.0000001 exactly 0.
TEST(NormalCdf, IsComputedUpToSevenAndExactBeyond) {
  EXPECT_EQ(NormalCdf(0), 0.5);
  EXPECT_NEAR(NormalCdf(7), 0.99999999999872, 1e-14);
  EXPECT_LT(NormalCdf(7), 1.0);
  EXPECT_EQ(NormalCdf(7.0000001), 1.0);
  EXPECT_NEAR(NormalCdf(-7), 1.28e-12, 1e-14);
  EXPECT_EQ(NormalCdf(-7.0000001), 0.0);
  // The incomplete gamma's relative tolerance of 1e-10 bounds the accuracy.
  for (double z : {-6.5, -3.0, -1.0, -0.1, 0.3, 1.96, 4.0}) {
    // The reference uses erfc of -z, which keeps small lower tails free of cancellation. The bound
    // is absolute, so at z = -6.5, where the value is about 4e-11, it checks little more than the
    // leading digit.
    EXPECT_NEAR(NormalCdf(z), 0.5 * std::erfc(-z / std::sqrt(2.0)), 5e-12) << z;
  }
}

TEST(InvNormalStart, TailsCentreAndTheFixedStarts) {
  // The start comes back through the reference argument; 123 makes the first check fail if the
  // call leaves z unwritten.
  double z = 123;
  InvNormalStart(1e-7, z);
  EXPECT_EQ(z, -5.1);
  InvNormalStart(0.9999999, z);
  EXPECT_EQ(z, 5.1);
  InvNormalStart(1e-6, z);  // the boundary itself takes the tail formula
  EXPECT_NE(z, -5.1);
  EXPECT_NEAR(z, -4.753, 1e-2);
  InvNormalStart(0.5, z);
  EXPECT_EQ(z, 0.0);
}

struct InvNormalCase {
  double p;
  double expected;
  // A tolerance of 0.0, as for p = 0.5, demands the exact value.
  double tolerance;
  int iterations;
};

class InvNormalTable : public testing::TestWithParam<InvNormalCase> {};

TEST_P(InvNormalTable, RefinesTheStart) {
  const InvNormalCase& c = GetParam();
  Convergence status;
  EXPECT_NEAR(InvNormal(c.p, &status), c.expected, c.tolerance) << c.p;
  // The exact count pins the start and the stopping rule, which a value within tolerance could
  // hide.
  EXPECT_EQ(status.count, c.iterations) << c.p;
  EXPECT_FALSE(status.limitReached);
  EXPECT_FALSE(status.sentinel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvNormalTable,
    testing::Values(InvNormalCase{0.5, 0.0, 0.0, 1},
                    // From the fixed starts -5.1 and 5.1 in three iterations.
                    InvNormalCase{1e-7, -5.19934, 1e-5, 3},
                    InvNormalCase{0.9999999, 5.19934, 1e-5, 3},
                    InvNormalCase{0.05, -1.6448536270, 5e-11, 2},
                    // The absolute tolerance stops at -6.872, not the exact -7.034.
                    InvNormalCase{1e-12, -6.872, 1e-3, 6}));

TEST(InvNormal, StandInsForProbabilitiesAtAndBeyondTheEnds) {
  // Results of -9 and 9 are told from real quantiles by the sentinel flag.
  for (const auto& [p, expected] :
       {std::pair{0.0, -9.0}, std::pair{1.0, 9.0}, std::pair{1.5, 9.0}, std::pair{-1.0, -9.0}}) {
    Convergence status;
    EXPECT_EQ(InvNormal(p, &status), expected);
    EXPECT_TRUE(status.sentinel);
  }
}

TEST_F(CycleTest, NormalRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(13), (Results{"1.9600000000", "0.9750021048", "0.0249978952"}));
  // The results are z and mean + sigma * z, equal for the defaults. Below, 10 +
  // (-2)(-1.6448536270) = 13.2897072540.
  EXPECT_EQ(RunDefaults(14), (Results{"-1.6448536270", "-1.6448536270"}));
  // A negative sigma flips the distance from the mean.
  EXPECT_EQ(Run(14, {"10", "-2", "0.05"}), (Results{"-1.6448536270", "13.2897072540"}));
  EXPECT_EQ(Run(13, {"3", "2", "3"}), (Results{"0.0000000000", "0.5000000000", "0.5000000000"}));
  EXPECT_EQ(Run(13, {"0", "-1", "1.96"}),
            (Results{"-1.9600000000", "0.0249978952", "0.9750021048"}));
}

TEST_F(CycleTest, NormalRowsReject) {
  // This run fills the results first, because the rejected run after it must return these same
  // three values.
  RunDefaults(13);
  // Letters as sigma read as 0.
  EXPECT_EQ(Run(13, {"0", "abc", "1"}), (Results{"1.9600000000", "0.9750021048", "0.0249978952"}));
  EXPECT_EQ(last.message, "Inputs not accepted (Sigma <> 0)");
  // Both ends of P are excluded, so 0 and 1 are rejected here although InvNormal itself answers
  // them.
  for (const Inputs& bad :
       {Inputs{"0", "0", "0.5"}, Inputs{"0", "1", "0"}, Inputs{"0", "1", "1"}}) {
    Run(14, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (Sigma <> 0, 0 < P < 1)");
  }
}

TEST_F(CycleTest, AnOverflowingZValueIsReported) {
  // Sigma is nonzero, so the inputs are accepted, but 1e308 + 1e308 already exceeds the double
  // range before the division. The outcome is therefore Failed, not Rejected.
  Run(13, {"-1e308", "1e-300", "1e308"});
  EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
  EXPECT_EQ(last.message, "Z Value could not be computed: the computation has no finite result");
}

}  // namespace
}  // namespace probcalc
