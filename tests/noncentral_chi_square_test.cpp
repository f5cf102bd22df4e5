// The noncentral chi-square distribution, its quantile, and the Chi-Square
// rows.
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "app/core/number_text.h"
#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"
#include "tests/precision_scope.h"

namespace probcalc {
namespace {

double Reference(double x, double df, double lambda) {
  return boost::math::cdf(boost::math::non_central_chi_squared(df, lambda), x);
}

double ReferenceQuantile(double p, double df, double lambda) {
  return boost::math::quantile(boost::math::non_central_chi_squared(df, lambda), p);
}

struct CdfCase {
  double x, df, lambda;
  double expected;
  double tolerance;
};

class NoncentralChiSquareCdfTable : public testing::TestWithParam<CdfCase> {};

TEST_P(NoncentralChiSquareCdfTable, SumsThePoissonMixture) {
  const CdfCase& c = GetParam();
  Convergence status;
  const double p = NoncentralChiSquareCdf(c.x, c.df, c.lambda, &status);
  EXPECT_NEAR(p, c.expected, c.tolerance);
  EXPECT_NEAR(p, Reference(c.x, c.df, c.lambda), 2e-11);
  EXPECT_FALSE(status.limitReached);
  EXPECT_LT(status.count, 30000);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoncentralChiSquareCdfTable,
                         testing::Values(CdfCase{3.98, 1, 1, 0.8387580917, 5e-11},
                                         CdfCase{10, 5, 3, 0.7172368464, 5e-11},
                                         // The weights of the first 70 or so terms underflow to 0.
                                         CdfCase{2000, 50, 1900, 0.71817955, 5e-9},
                                         CdfCase{0.5, 3, 2, 0.0328395619, 5e-11},
                                         CdfCase{120, 3.5, 80.25, 0.9692610697, 5e-11},
                                         CdfCase{5200, 5000, 200, 0.5026540096, 5e-11}));

TEST(NoncentralChiSquareCdf, EndsWhereThePositiveWeightsUnderflowAgain) {
  // For c = 1000 the weights are positive from term 71 on and underflow
  // again at term 2445, which ends the sum.
  Convergence status;
  EXPECT_EQ(NoncentralChiSquareCdf(4000, 1, 2000, &status), 1.0);
  EXPECT_EQ(status.count, 2445);
  EXPECT_FALSE(status.limitReached);
  Convergence underflowing;
  NoncentralChiSquareCdf(2000, 50, 1900, &underflowing);
  EXPECT_EQ(underflowing.count, 2364);
}

TEST(NoncentralChiSquareCdf, GuardsAndTheCentralCase) {
  for (double lambda : {1.0, 100.0}) {
    EXPECT_EQ(NoncentralChiSquareCdf(0, 1, lambda), 0.0);
    EXPECT_EQ(NoncentralChiSquareCdf(-1, 1, lambda), 0.0);
    EXPECT_EQ(NoncentralChiSquareCdf(3, 0, lambda), 0.0);
  }
  EXPECT_EQ(NoncentralChiSquareCdf(3.98, 1, 0), ChiSquareCdf(3.98, 1));
  EXPECT_EQ(NoncentralChiSquareCdf(3.98, 1, -2), ChiSquareCdf(3.98, 1));
  // The cdf flattens out a little below 1 far in the upper tail.
  EXPECT_EQ(NoncentralChiSquareCdf(1e6, 1, 100), 0.99999999999999301);
  // A noncentrality whose half rounds to 0 leaves only the first term: all
  // 30000 later weights are exactly 0, and the sum is complete.
  Convergence tiny;
  EXPECT_EQ(NoncentralChiSquareCdf(3.98, 1, 5e-324, &tiny), ChiSquareCdf(3.98, 1));
  EXPECT_EQ(tiny.count, 30000);
  EXPECT_FALSE(tiny.limitReached);
}

TEST(NoncentralChiSquareCdf, LargeNoncentralitiesCostAccuracy) {
  // The logarithms of the weights and terms are running sums over thousands
  // of terms; their rounding costs up to about 2e-10 at lambda 10^4 and
  // 5e-9 near 47,000, more than the tenth decimal shown.
  EXPECT_NEAR(NoncentralChiSquareCdf(8900.97, 1, 10000), Reference(8900.97, 1, 10000), 2e-10);
  EXPECT_NEAR(NoncentralChiSquareCdf(44833.04, 1, 47000), Reference(44833.04, 1, 47000), 6e-9);
}

TEST(NoncentralChiSquareCdf, ASumEndingOnTheTermLimitIsReported) {
  struct Case {
    double x, lambda;
    double value;  // what 30000 terms give
  };
  // Near lambda 48,000 the weights are still positive after 30000 terms;
  // beyond about 86,000 they have not yet become positive, so the sum is 0.
  const Case cases[] = {
      {48001, 48000, 0.5009104545}, {60001, 60000, 0.3761752972}, {100001, 100000, 0.0}};
  for (const Case& c : cases) {
    Convergence status;
    EXPECT_NEAR(NoncentralChiSquareCdf(c.x, 1, c.lambda, &status), c.value, 1e-10) << c.lambda;
    EXPECT_TRUE(status.limitReached) << c.lambda;
    EXPECT_EQ(status.count, 30000);
  }
  // The largest noncentralities whose sum still stops on its own.
  Convergence status;
  NoncentralChiSquareCdf(47001, 1, 47000, &status);
  EXPECT_FALSE(status.limitReached);
  EXPECT_EQ(status.count, 29636);
}

struct QuantileCase {
  double p, df, lambda;
  double expected;
  double tolerance;
  int evaluations;
};

class InvNoncentralChiSquareTable : public testing::TestWithParam<QuantileCase> {};

TEST_P(InvNoncentralChiSquareTable, SearchesThenBisects) {
  const QuantileCase& c = GetParam();
  Convergence status;
  const double x = InvNoncentralChiSquare(c.p, c.df, c.lambda, &status);
  EXPECT_NEAR(x, c.expected, c.tolerance);
  EXPECT_EQ(status.count, c.evaluations);
  EXPECT_FALSE(status.limitReached);
  EXPECT_FALSE(status.sentinel);
  // The residual test holds at the value given back.
  EXPECT_LE(std::fabs(NoncentralChiSquareCdf(x, c.df, c.lambda) - c.p), Precision);
  if (c.p > 0) {
    EXPECT_NEAR(x, ReferenceQuantile(c.p, c.df, c.lambda), 1e-7 * (1 + x));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InvNoncentralChiSquareTable,
                         testing::Values(
                             // Upward: the probe 17 brackets the root.
                             QuantileCase{0.95, 1, 1, 7.0020863, 5e-8, 32},
                             // Downward: halvings to 0.0078125, then bisection.
                             QuantileCase{0.05, 1, 1, 0.0106747, 5e-8, 42},
                             // P = 0 halves until the probability reaches 0, at the
                             // smallest double (whose half rounds to 0).
                             QuantileCase{0, 1, 1, 5e-324, 0, 1075},
                             QuantileCase{0.5, 10, 5, 14.1659278, 5e-8, 33},
                             QuantileCase{0.999, 4, 30, 77.1295366, 5e-8, 34},
                             QuantileCase{1e-6, 2, 3, 8.963e-6, 1e-9, 45},
                             QuantileCase{0.3, 100, 1000, 1065.3095425, 5e-8, 168}));

TEST(InvNoncentralChiSquare, GivesExactlyOneOnlyWhenTheCdfThereEqualsP) {
  const double atOne = NoncentralChiSquareCdf(1, 3, 2);
  Convergence exact;
  EXPECT_EQ(InvNoncentralChiSquare(atOne, 3, 2, &exact), 1.0);
  EXPECT_EQ(exact.count, 1);
  // Within the tolerance but not equal: the search starts.
  for (double offset : {5e-11, -5e-11}) {
    Convergence near;
    const double x = InvNoncentralChiSquare(atOne + offset, 3, 2, &near);
    EXPECT_NE(x, 1.0) << offset;
    EXPECT_NEAR(x, 1.0, 1e-8) << offset;
    EXPECT_GT(near.count, 30) << offset;
  }
}

TEST(InvNoncentralChiSquare, GuardsAndStandIn) {
  EXPECT_EQ(InvNoncentralChiSquare(-0.1, 1, 1), 0.0);
  EXPECT_EQ(InvNoncentralChiSquare(0.5, 0, 1), 0.0);
  EXPECT_EQ(InvNoncentralChiSquare(0.5, -1, 1), 0.0);
  Convergence above;
  EXPECT_EQ(InvNoncentralChiSquare(1.5, 1, 1, &above), 999999);
  EXPECT_TRUE(above.sentinel);
  // The cdf at 1 is already 0 for 1000 degrees of freedom: the quantile of
  // P = 0 is the first probe.
  EXPECT_EQ(InvNoncentralChiSquare(0, 1000, 1), 1.0);
  Convergence notANumber;
  EXPECT_TRUE(std::isnan(
      InvNoncentralChiSquare(0.5, 1, std::numeric_limits<double>::quiet_NaN(), &notANumber)));
  EXPECT_TRUE(notANumber.limitReached);
}

TEST(InvNoncentralChiSquare, ABudgetSpentBySearchingIsReported) {
  // 2500 probes in steps of 8 reach the root near 20000; the bisection never
  // runs and the last probe comes back.
  Convergence spent;
  EXPECT_EQ(InvNoncentralChiSquare(0.5, 1, 20000, &spent), 20001);
  EXPECT_TRUE(spent.limitReached);
  EXPECT_EQ(spent.count, 2500);
  // Far in the upper tail a probe beyond the budget can still meet the
  // residual test.
  Convergence met;
  const double x = InvNoncentralChiSquare(0.9999999999, 16000, 1, &met);
  EXPECT_EQ(x, 17169);
  EXPECT_FALSE(met.limitReached);
  EXPECT_EQ(met.count, 2146);
  EXPECT_LE(std::fabs(NoncentralChiSquareCdf(x, 16000, 1) - 0.9999999999), Precision);
}

TEST(InvNoncentralChiSquare, ASearchPastTheSixteenBitCountGivesNaN) {
  struct Case {
    double p, lambda;
  };
  // Above the level where the cdf flattens out, 0.999999999999993.
  Convergence status;
  EXPECT_TRUE(std::isnan(InvNoncentralChiSquare(0.999999999999995, 1, 100, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 32767);
}

TEST(InvNoncentralChiSquare, AnEvaluationOnItsTermLimitEndsTheSearch) {
  // The series' length depends on the noncentrality alone: when the first
  // evaluation ends on the 30000-term limit, so would every probe.
  struct Case {
    double p, df, lambda;
  };
  const Case cases[] = {
      // Every weight of the first 30000 terms underflows: the cdf is 0.
      {0.5, 1, 100000},
      // Once 32767 probes of 30000 terms each, about 7 s.
      {0.95, 1e306, 1e30},
  };
  for (const Case& c : cases) {
    Convergence status;
    EXPECT_TRUE(std::isnan(InvNoncentralChiSquare(c.p, c.df, c.lambda, &status))) << c.lambda;
    EXPECT_TRUE(status.limitReached) << c.lambda;
    EXPECT_EQ(status.count, 1) << c.lambda;
  }
}

TEST(InvNoncentralChiSquare, AQuantileBeyondTheSearchsReachEndsItAtOnce) {
  // At df 1e306 the probability stays far below p at every probe the upward
  // search can reach (up to 262,137): it used to spend all 32767 probes,
  // some 3.5 s, and now ends after its look at the farthest one, with the
  // same outcome.
  Convergence status;
  EXPECT_TRUE(std::isnan(InvNoncentralChiSquare(0.95, 1e306, 2e4, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 32767);
  // A quantile within reach but past the look is found as before.
  Convergence found;
  EXPECT_EQ(FormatValue(InvNoncentralChiSquare(0.5, 1000, 10000, &found), ProbabilityFormat),
            "10999.0158587714");
  EXPECT_FALSE(found.limitReached);
}

TEST(InvNoncentralChiSquare, ABracketOfNeighbouringDoublesHasConverged) {
  // With a tolerance below the cdf's rounding the bisection closes on two
  // neighbouring doubles and evaluates their midpoint until the budget of
  // 2000 is spent: the value is as close as doubles allow.
  const PrecisionScope tight(1e-17);
  Convergence status;
  const double x = InvNoncentralChiSquare(0.05, 1, 1, &status);
  EXPECT_EQ(status.count, 2001);
  EXPECT_FALSE(status.limitReached);
  EXPECT_NEAR(NoncentralChiSquareCdf(x, 1, 1), 0.05, 1e-16);
}

TEST_F(CycleTest, ChiSquareRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(6), (Results{"0.9539564368", "0.0460435632"}));
  EXPECT_EQ(RunDefaults(7), (Results{"3.8414588226"}));
  struct Case {
    int entry;
    Inputs inputs;
    Results shown;
  };
  const Case cases[] = {
      {6, {"1", "1", "3.98"}, {"0.8387580917", "0.1612419083"}},
      {6, {"5", "3", "10"}, {"0.7172368464", "0.2827631536"}},
      {6, {"50", "1900", "2000"}, {"0.7181795455", "0.2818204545"}},
      {6, {"1", "1", "0"}, {"0.0000000000", "1.0000000000"}},
      // Only an NCP of exactly 0 takes the central function.
      {6, {"1", "0", "3.98"}, {"0.9539564368", "0.0460435632"}},
      {6, {"1", "0.000001", "3.98"}, {"0.9539563280", "0.0460436720"}},
      {7, {"1", "1", "0.95"}, {"7.0020862669"}},
      {7, {"1", "1", "0.05"}, {"0.0106747082"}},
      {7, {"1", "1", "0"}, {"0.0000000000"}},
      {7, {"1", "0", "0"}, {"0.0000000000"}},
      {7, {"1", "0.000001", "0.95"}, {"3.8414626643"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), c.shown) << c.entry << " " << c.inputs[1];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
  }
}

TEST_F(CycleTest, ChiSquareRowsReject) {
  for (const Inputs& bad : {Inputs{"0.5", "1", "3"}, Inputs{"1", "-1", "3"}, Inputs{"1", "1", "-1"},
                            Inputs{"1", "-0.000001", "3"}}) {
    Run(6, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 0 <= NCP, 0 <= X)");
  }
  for (const Inputs& bad : {Inputs{"1", "1", "1"}, Inputs{"1", "0", "1"}, Inputs{"1", "1", "-0.1"},
                            Inputs{"0.9", "1", "0.5"}, Inputs{"1", "-1", "0.5"}}) {
    Run(7, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 0 <= NCP, 0 <= P < 1)");
  }
}

TEST_F(CycleTest, UnconvergedChiSquareValuesAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      // 30000 terms give 0.3762 where the probability is 0.5008, and 0 where
      // it is 0.5006.
      {6, {"1", "60000", "60001"}, "Prob(0 <= x <= X) could not be computed to the accuracy shown"},
      {6,
       {"1", "100000", "100001"},
       "Prob(0 <= x <= X) could not be computed to the accuracy shown"},
      // The search spends the 2000 evaluations: 20001 where the quantile is
      // about 20000.
      {7,
       {"1", "20000", "0.5"},
       "Chi-Square Value (X) could not be computed to the accuracy shown"},
      // The cdf never reaches P: the search ends at the 16-bit count.
      {7,
       {"1", "100", "0.999999999999995"},
       "Chi-Square Value (X) could not be computed: the computation has no finite result"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), (Results(c.entry == 6 ? 2 : 1, ""))) << c.inputs[1];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
}

}  // namespace
}  // namespace probcalc
