// The noncentral t distribution, its quantile, and the T rows.
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>
#include <string>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

double BoostCdf(double t, double df, double delta) {
  return boost::math::cdf(boost::math::non_central_t_distribution<double>(df, delta), t);
}

struct CdfCase {
  double t, df, delta;
  double expected;
  double tolerance;
  int repetitions;
};

class NoncentralTCdfTable : public testing::TestWithParam<CdfCase> {};

TEST_P(NoncentralTCdfTable, SumsTheTwinSeries) {
  const CdfCase& c = GetParam();
  Convergence status;
  EXPECT_NEAR(NoncentralTCdf(c.t, c.df, c.delta, &status), c.expected, c.tolerance);
  EXPECT_EQ(status.count, c.repetitions);
  EXPECT_FALSE(status.limitReached);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoncentralTCdfTable,
    testing::Values(CdfCase{3, 10, 1, 0.9470508617, 5e-11, 9},
                    // t = 0: no series, P(Z > delta) alone.
                    CdfCase{0, 10, 1, 0.1586552539, 5e-11, 0},
                    // Negative t, reflected with the noncentrality's sign turned.
                    CdfCase{-2, 8, -1.5, 0.3481461271, 5e-11, 10},
                    CdfCase{-1, 5, 0.5, 0.0824440911, 5e-11, 5},
                    // A negative noncentrality with positive t.  The series stops after eight
                    // repetitions with an error bound of 4.2e-11 at 0.99003149934941, which
                    // rounds to ...4993; the true value is 0.99003149936727.
                    CdfCase{2, 3, -1, 0.99003149934941, 1e-14, 8}));

TEST(NoncentralTCdf, AgreesWithAnIndependentEvaluation) {
  for (double df : {1.0, 2.5, 10.0, 60.0}) {
    for (double delta : {-4.0, -0.5, 0.7, 3.0, 12.0}) {
      for (double t : {-8.0, -1.5, -0.2, 0.4, 2.0, 6.0, 25.0}) {
        Convergence status;
        EXPECT_NEAR(NoncentralTCdf(t, df, delta, &status), BoostCdf(t, df, delta), 2e-10)
            << t << " " << df << " " << delta;
        EXPECT_FALSE(status.limitReached);
      }
    }
  }
}

TEST(NoncentralTCdf, ReflectsNegativeT) {
  struct Case {
    double t, df, delta;
  };
  for (const Case& c : {Case{2, 8, 1.5}, Case{1, 5, -0.5}, Case{0.3, 1, 4}, Case{7, 30, -2}}) {
    EXPECT_EQ(NoncentralTCdf(-c.t, c.df, c.delta), 1 - NoncentralTCdf(c.t, c.df, -c.delta))
        << c.t << " " << c.df << " " << c.delta;
  }
}

TEST(NoncentralTCdf, ZeroTAndZeroNoncentrality) {
  for (double delta : {-2.0, 0.5, 3.0}) {
    EXPECT_EQ(NoncentralTCdf(0, 4, delta), 1 - NormalCdf(delta)) << delta;
  }
  // Noncentrality 0 leaves the first odd term only: the central t.
  for (double df : {1.0, 2.5, 10.0, 150.0}) {
    for (double t : {-30.0, -2.0, 0.2, 1.0, 4.0}) {
      Convergence status;
      EXPECT_NEAR(NoncentralTCdf(t, df, 0, &status), TCdf(t, df), 1e-10) << t << " " << df;
      EXPECT_EQ(status.count, 1);
    }
  }
}

TEST(NoncentralTCdf, FarOutTheProbabilityIsAtItsLimit) {
  // 1 - x rounds to 0 from about t = 1e8 with one degree of freedom, and t^2
  // overflows beyond 1.3e154; both give the limit.
  for (double t : {1e9, 1e200, 1.7e308}) {
    EXPECT_EQ(NoncentralTCdf(t, 1, 1), 1.0) << t;
    EXPECT_EQ(NoncentralTCdf(-t, 1, 1), 0.0) << t;
  }
  EXPECT_EQ(NoncentralTCdf(1e200, 1e300, 1), 1.0);
  // Just inside, the series still runs.
  Convergence status;
  const double p = NoncentralTCdf(1e7, 1, 1, &status);
  EXPECT_LT(p, 1.0);
  EXPECT_NEAR(p, BoostCdf(1e7, 1, 1), 1e-10);
  EXPECT_FALSE(status.limitReached);
}

TEST(NoncentralTCdf, GuardsAndValuesThatCannotBeFormed) {
  EXPECT_EQ(NoncentralTCdf(3, 0, 1), 0.0);
  EXPECT_EQ(NoncentralTCdf(3, -1, 1), 0.0);
  struct Case {
    double t, df, delta;
  };
  const Case cases[] = {
      // Beyond 1e6 degrees of freedom the rounding of the series passes the tenth decimal.
      {3, 2e6, 1},
      {1, 1e20, 1},
      // t^2 + df overflows.
      {1e154, 1.7e308, 1},
      // delta^2 overflows.
      {3, 10, 1e200},
  };
  for (const Case& c : cases) {
    Convergence status;
    EXPECT_TRUE(std::isnan(NoncentralTCdf(c.t, c.df, c.delta, &status)))
        << c.t << " " << c.df << " " << c.delta;
    EXPECT_TRUE(status.limitReached);
  }
  // With t = 0 no series is needed, whatever df.
  EXPECT_EQ(NoncentralTCdf(0, 1e20, 1), 1 - NormalCdf(1));
  EXPECT_EQ(NoncentralTCdf(0, 10, 1e200), 0.0);
}

TEST(NoncentralTCdf, TheRepetitionLimitIsReported) {
  // The Poisson mass lies near j = 12,800, past the 9999 repetitions.
  Convergence limited;
  EXPECT_LT(NoncentralTCdf(200, 10, 160, &limited), 1e-100);
  EXPECT_TRUE(limited.limitReached);
  EXPECT_EQ(limited.count, 9999);
  // Near 0 the incomplete beta values vanish first and the bound is met.
  Convergence converged;
  EXPECT_EQ(NoncentralTCdf(3, 10, 160, &converged), 0.0);
  EXPECT_FALSE(converged.limitReached);
  EXPECT_LT(converged.count, 100);
}

TEST(InvNoncentralT, SearchesThenBisects) {
  Convergence up;
  EXPECT_NEAR(InvNoncentralT(0.95, 10, 1, &up), 3.0417418, 5e-8);
  EXPECT_FALSE(up.limitReached);
  Convergence down;
  EXPECT_NEAR(InvNoncentralT(0.05, 10, 1, &down), -0.6797902, 5e-8);
  EXPECT_FALSE(down.limitReached);
}

TEST(InvNoncentralT, ProbesInStepsOfTwoFromThree) {
  // A p that the cdf takes exactly at a probe ends the search there.
  struct Case {
    double at;
    int evaluations;
  };
  const Case cases[] = {
      {3, 1},   // the start itself: no search
      {7, 2},   // upwards the first probe is 7, not 5
      {9, 3},   //
      {5, 3},   // 7 brackets it; the first midpoint of [3, 7]
      {1, 2},   // downwards: 1, -1, ...
      {-1, 3},  //
  };
  for (const Case& c : cases) {
    Convergence status;
    EXPECT_EQ(InvNoncentralT(NoncentralTCdf(c.at, 10, 1), 10, 1, &status), c.at);
    EXPECT_EQ(status.count, c.evaluations) << c.at;
  }
  // Within the tolerance of the cdf at 3 but not equal to it, the search and
  // the bisection run and end beside 3.
  for (double offset : {-5e-11, 5e-11}) {
    Convergence status;
    const double p = NoncentralTCdf(3, 10, 1) + offset;
    const double t = InvNoncentralT(p, 10, 1, &status);
    EXPECT_NE(t, 3.0);
    EXPECT_NEAR(t, 3, 1e-8);
    EXPECT_GT(status.count, 20);
  }
}

TEST(InvNoncentralT, QuantilesFedBackMeetTheTolerance) {
  struct Case {
    double p, df, delta;
  };
  const Case cases[] = {
      {0.5, 10, 1},   {0.999, 10, 1},  {1e-6, 30, 2}, {0.3, 1, 0.5},     {0.9, 1, 5},
      {0.2, 4.5, -3}, {0.99, 200, 12}, {0.01, 2, -1}, {0.7, 1000, 40},   {0.95, 1, 120},
      {0.5, 7, 1e-8}, {0.05, 3, 0},    {0.99, 1, 0},  {0.999999, 50, 0},
  };
  for (const Case& c : cases) {
    Convergence status;
    const double t = InvNoncentralT(c.p, c.df, c.delta, &status);
    EXPECT_NEAR(NoncentralTCdf(t, c.df, c.delta), c.p, 1e-10)
        << c.p << " " << c.df << " " << c.delta;
    EXPECT_FALSE(status.limitReached || status.sentinel);
  }
  // Noncentrality 0 gives the central quantile.
  EXPECT_NEAR(InvNoncentralT(0.975, 10, 0), InvT(0.975, 10), 1e-8);
}

TEST(InvNoncentralT, StandInValues) {
  struct Case {
    double p, df;
    double expected;
  };
  for (const Case& c : {Case{-0.1, 10, -999999}, Case{0.5, 0, -999999}, Case{1.5, -1, -999999},
                        Case{1.5, 10, 999999}}) {
    Convergence status;
    EXPECT_EQ(InvNoncentralT(c.p, c.df, 1, &status), c.expected) << c.p << " " << c.df;
    EXPECT_TRUE(status.sentinel);
  }
}

TEST(InvNoncentralT, ASearchThatSpendsTheSharedCountIsReported) {
  // About 4320 probes up to 8645 leave the bisection nothing; the bare probe
  // comes back.
  Convergence status;
  EXPECT_EQ(InvNoncentralT(0.9999, 1, 1, &status), 8645);
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 4321);
}

TEST(InvNoncentralT, EndlessSearchesEndOnTheirBounds) {
  struct Case {
    double p, df, delta;
    int evaluations;
  };
  const Case cases[] = {
      // 432,187 probes would be needed: the 16-bit count stops the search.
      {0.999999, 1, 1, 32767},
      {1e-6, 1, -1, 32767},
      // Each probe costs thousands of repetitions: the work bound ends it first.
      {0.999, 1, 120, 2594},
      // A probe whose series ends on its limit ends the search at once.
      {0.5, 10, 160, 26},
  };
  for (const Case& c : cases) {
    Convergence status;
    EXPECT_TRUE(std::isnan(InvNoncentralT(c.p, c.df, c.delta, &status)))
        << c.p << " " << c.df << " " << c.delta;
    EXPECT_TRUE(status.limitReached);
    EXPECT_EQ(status.count, c.evaluations);
  }
}

TEST(InvNoncentralT, ABracketClosedOnAStepOfTheCdfIsReported) {
  // With df = 20000 the incomplete beta changes tails at t = 1, and its
  // rounding there makes the cdf step by more than the tolerance.  A p
  // inside the step draws the bisection onto t = 1, where no residual
  // within the tolerance exists.
  const double below = NoncentralTCdf(1, 20000, 7);
  const double above = NoncentralTCdf(std::nextafter(1.0, 2.0), 20000, 7);
  ASSERT_GT(std::fabs(above - below), 2 * Precision);
  Convergence status;
  EXPECT_EQ(InvNoncentralT((below + above) / 2, 20000, 7, &status), 1.0);
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 1001);
}

TEST_F(CycleTest, TRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(15), (Results{"0.9933281725", "0.0066718275"}));
  EXPECT_EQ(RunDefaults(16), (Results{"1.8124611228"}));
  EXPECT_EQ(Run(15, {"10", "1", "3"}), (Results{"0.9470508617", "0.0529491383"}));
  EXPECT_EQ(Run(15, {"3", "-0", "2"}), (Results{"0.9303370157", "0.0696629843"}));  // central
  EXPECT_EQ(Run(15, {"1", "1", "1e200"}), (Results{"1.0000000000", "0.0000000000"}));
  EXPECT_EQ(Run(16, {"10", "1", "0.95"}), (Results{"3.0417418145"}));
  // "Inverse T" does not test NCP: a negative one gives its quantile.
  EXPECT_EQ(Run(16, {"10", "-1", "0.95"}), (Results{"0.6797901876"}));
}

TEST_F(CycleTest, TRowsReject) {
  for (const Inputs& bad :
       {Inputs{"10", "-1", "3"}, Inputs{"0.5", "0", "3"}, Inputs{"0.5", "1", "3"}}) {
    Run(15, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 0 <= NCP)");
  }
  for (const Inputs& bad :
       {Inputs{"0.5", "0", "0.95"}, Inputs{"0.5", "1", "0.95"}, Inputs{"10", "1", "0"},
        Inputs{"10", "1", "1"}, Inputs{"10", "0", "-0.5"}}) {
    Run(16, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= DF, 0 < P < 1)");
  }
}

TEST_F(CycleTest, UnconvergedTValuesAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const std::string accuracy = " could not be computed to the accuracy shown";
  const std::string infinite = " could not be computed: the computation has no finite result";
  const Case cases[] = {
      // The series ends on its 9999 repetitions far from the Poisson mass.
      {15, {"10", "160", "200"}, "Prob(t <= T)" + accuracy},
      // Too many degrees of freedom for ten decimals.
      {15, {"2e6", "1", "3"}, "Prob(t <= T)" + infinite},
      // The search spends the shared evaluations: a bare probe near 8645.
      {16, {"1", "1", "0.9999"}, "T Value" + accuracy},
      // The search reaches the 16-bit count, the work bound, a failing probe.
      {16, {"1", "1", "0.999999"}, "T Value" + infinite},
      {16, {"1", "120", "0.999"}, "T Value" + infinite},
      {16, {"10", "160", "0.5"}, "T Value" + infinite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), (Results(c.entry == 15 ? 2 : 1, "")));
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
}

}  // namespace
}  // namespace probcalc
