// The distribution of the sample correlation coefficient, its quantile, and
// the Correlation and Inverse Correlation rows.
#include <gtest/gtest.h>

#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/hypergeometric_pFq.hpp>
#include <cmath>
#include <string>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// An independent reference: Hotelling's density of r, with 1 + r and 1 - r
// given apart so that the ends (singular for n < 4) keep their digits,
// integrated by the tanh-sinh rule from the nearer end.
double ReferenceDensity(double r, double onePlus, double oneMinus, double n, double rho) {
  using boost::math::lgamma;
  const double log = std::log(n - 2) + lgamma(n - 1) + (n - 1) / 2 * std::log1p(-rho * rho) +
                     (n - 4) / 2 * (std::log(onePlus) + std::log(oneMinus)) -
                     0.5 * std::log(2 * boost::math::constants::pi<double>()) - lgamma(n - 0.5) -
                     (n - 1.5) * std::log1p(-rho * r);
  return std::exp(log) * boost::math::hypergeometric_pFq({0.5, 0.5}, {n - 0.5}, (1 + rho * r) / 2);
}

double ReferenceCdf(double r, double n, double rho) {
  boost::math::quadrature::tanh_sinh<double> rule;
  if (r <= 0) {
    return rule.integrate([&](double t) { return ReferenceDensity(t - 1, t, 2 - t, n, rho); }, 0.0,
                          1 + r);
  }
  return 1 - rule.integrate([&](double t) { return ReferenceDensity(1 - t, 2 - t, t, n, rho); },
                            0.0, 1 - r);
}

struct CdfCase {
  double r, n, rho;
  double tolerance;  // against the reference
};

class CorrelationCdfTable : public testing::TestWithParam<CdfCase> {};

TEST_P(CorrelationCdfTable, AgreesWithTheIntegratedDensity) {
  const CdfCase& c = GetParam();
  Convergence status;
  EXPECT_NEAR(CorrelationCdf(c.r, c.n, c.rho, &status), ReferenceCdf(c.r, c.n, c.rho), c.tolerance);
  EXPECT_FALSE(status.limitReached);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorrelationCdfTable,
    testing::Values(CdfCase{0.5, 10, 0.2, 1e-11},
                    CdfCase{-0.3, 10, 0.2, 1e-11},   // reflected: rho' = -0.2
                    CdfCase{0.5, 10, -0.4, 1e-11},   // negative rho, no reflection
                    CdfCase{-0.7, 25, -0.6, 5e-11},  // reflected: rho' = 0.6
                    CdfCase{0.5, 10.5, 0.2, 1e-11},  // n need not be whole
                    CdfCase{0.9, 3, 0.5, 1e-11},     // one degree of freedom
                    CdfCase{0.99, 3, -0.5, 1e-10},
                    // The terms fall by about 0.98 each: the series stops with
                    // some 5e-9 still to come.
                    CdfCase{-0.999, 3, 0.99, 5e-9},
                    // (1 - rho^2)^((n-1)/2) = 1e-312 is not a normal double; the
                    // weights keep their own exponent.  The stopping rule leaves
                    // about 3e-10.
                    CdfCase{0.5, 5000, 0.5, 5e-10},
                    // The same where the power is 1e-1040, below every double.
                    CdfCase{0.45, 10000, 0.45, 5e-10},
                    // No term exceeds the tolerance, the series runs to its limit,
                    // and what it leaves out is far below the tolerance.
                    CdfCase{0.3, 10, 3e-6, 1e-11}, CdfCase{0.3, 3, 1e-300, 1e-11}));

// Ten-decimal values on each side of r = 0 and of rho = 0 (the reflected
// path, a negative rho, the central t form, r = 0): ReferenceCdf gives the
// same ten decimals, at r = 1e-10 for r = 0, which is evaluated at the
// tolerance.
TEST(CorrelationCdf, TenDecimalValuesOnEachSideOfZero) {
  EXPECT_NEAR(CorrelationCdf(-0.3, 10, 0.2), 0.0790985881, 5e-11);
  EXPECT_NEAR(CorrelationCdf(0.5, 10, -0.4), 0.9948775084, 5e-11);
  EXPECT_NEAR(CorrelationCdf(-0.3, 10, 0), 0.1998457344, 5e-11);
  EXPECT_NEAR(CorrelationCdf(0, 10, 0.3), 0.1850415612, 5e-11);
}

TEST(CorrelationCdf, RhoZeroIsTheTDistribution) {
  EXPECT_EQ(CorrelationCdf(0.5, 10, 0), TCdf(0.5 * std::sqrt(8.0) / std::sqrt(0.75), 8));
  EXPECT_NEAR(CorrelationCdf(0.5, 10, 0), 0.9294433594, 5e-11);
  EXPECT_EQ(CorrelationCdf(0, 10, 0), CorrelationCdf(1e-10, 10, 0));
}

TEST(CorrelationCdf, RZeroIsEvaluatedAtTheTolerance) {
  EXPECT_EQ(CorrelationCdf(0, 10, 0.3), CorrelationCdf(1e-10, 10, 0.3));
  EXPECT_EQ(CorrelationCdf(-0.0, 10, -0.3), CorrelationCdf(1e-10, 10, -0.3));
  EXPECT_GT(CorrelationCdf(0, 10, 0.3), CorrelationCdf(1e-300, 10, 0.3));
}

TEST(CorrelationCdf, EndsAreExact) {
  for (double rho : {-0.99, -0.2, 0.0, 0.5, 0.9999}) {
    EXPECT_EQ(CorrelationCdf(1, 10, rho), 1.0) << rho;
    EXPECT_EQ(CorrelationCdf(-1, 10, rho), 0.0) << rho;
  }
}

TEST(CorrelationCdf, ReflectionIsSymmetric) {
  for (double r : {0.1, 0.5, 0.8}) {
    for (double rho : {-0.6, 0.3}) {
      EXPECT_NEAR(CorrelationCdf(r, 12, rho) + CorrelationCdf(-r, 12, -rho), 1.0, 1e-15)
          << r << " " << rho;
    }
  }
}

TEST(CorrelationCdf, CountsItsTerms) {
  Convergence moderate;
  CorrelationCdf(0.5, 10, 0.2, &moderate);
  EXPECT_GE(moderate.count, 2);
  EXPECT_LT(moderate.count, 30);
  // Without a term above the tolerance the started flag stays clear.
  Convergence tiny;
  CorrelationCdf(0.3, 10, 3e-6, &tiny);
  EXPECT_EQ(tiny.count, 2001);
  EXPECT_FALSE(tiny.limitReached);
}

TEST(CorrelationCdf, TooFewTermsAreReported) {
  struct Case {
    double r, n, rho;
  };
  // Both need tens of thousands of terms; the first stops at 0.0944 where
  // the truth is 0.48.
  for (const Case& c : {Case{0.99, 100, 0.99}, Case{0.99, 1000, 0.99}}) {
    Convergence status;
    CorrelationCdf(c.r, c.n, c.rho, &status);
    EXPECT_TRUE(status.limitReached) << c.n;
    EXPECT_EQ(status.count, 2001) << c.n;
  }
  EXPECT_NEAR(CorrelationCdf(0.99, 100, 0.99), 0.0944242213, 1e-10);
  // Far below rho the F probabilities of the terms still to come are tiny:
  // the probability is 0 to every digit although the limit was reached.
  Convergence below;
  EXPECT_EQ(CorrelationCdf(0, 1000, 0.99, &below), 0.0);
  EXPECT_EQ(below.count, 2001);
  EXPECT_FALSE(below.limitReached);
}

TEST(CorrelationCdf, LargeNIsNotAttempted) {
  Convergence status;
  EXPECT_TRUE(std::isnan(CorrelationCdf(0.01, 2e6, 0.01, &status)));
  EXPECT_TRUE(status.limitReached);
  Convergence largest;
  EXPECT_NEAR(CorrelationCdf(0.01, 1e6, 0.01, &largest), 0.5, 1e-3);
  EXPECT_FALSE(largest.limitReached);
  // The t distribution has no such cancellation.
  EXPECT_EQ(CorrelationCdf(0.001, 2e6, 0),
            NormalCdf(0.001 * std::sqrt(2e6 - 2) / std::sqrt(1 - 0.001 * 0.001)));
}

TEST(InvCorrelation, GuardsInOrder) {
  EXPECT_EQ(InvCorrelation(0, 10, 0.2), -1.0);
  EXPECT_EQ(InvCorrelation(-0.5, 10, 2), -1.0);  // p is tested before rho
  EXPECT_EQ(InvCorrelation(1, 10, 0.2), 1.0);
  EXPECT_EQ(InvCorrelation(0.5, 10, 1.5), -1.0);
  EXPECT_EQ(InvCorrelation(0.5, 2.9, 0.2), 1.0);
}

TEST(InvCorrelation, InvertsTheCdf) {
  for (double n : {3.0, 10.0, 57.5, 400.0}) {
    for (double rho : {-0.7, 0.0, 0.2, 0.9}) {
      for (double p : {1e-6, 0.05, 0.5, 0.95}) {
        Convergence status;
        const double r = InvCorrelation(p, n, rho, &status);
        EXPECT_NEAR(CorrelationCdf(r, n, rho), p, 1e-10) << n << " " << rho << " " << p;
        EXPECT_FALSE(status.limitReached);
      }
    }
  }
}

TEST(InvCorrelation, WithinTheToleranceOfOneNothingIsEvaluated) {
  // The current probability starts at 1.0: the upper end of the bracket.
  Convergence status;
  EXPECT_EQ(InvCorrelation(1 - 5e-11, 10, 0.2, &status), 1.0);
  EXPECT_EQ(status.count, 0);
  EXPECT_FALSE(status.limitReached);
}

TEST(InvCorrelation, StopsOnceTheBracketHoldsNoDouble) {
  // With n = 3 the probability climbs as sqrt(1 - r) to 1: the quantile of
  // 1 - 1e-9 lies within a double of 1, and the loop would evaluate the
  // same midpoint until its 1001st evaluation.
  for (double rho : {0.0, 0.5}) {
    Convergence upper;
    EXPECT_EQ(InvCorrelation(1 - 1e-9, 3, rho, &upper), 1.0) << rho;
    EXPECT_EQ(upper.count, 54) << rho;
    EXPECT_FALSE(upper.limitReached) << rho;
    Convergence lower;
    EXPECT_EQ(InvCorrelation(1e-9, 3, rho, &lower), -1.0) << rho;
    EXPECT_EQ(lower.count, 54) << rho;
    EXPECT_FALSE(lower.limitReached) << rho;
  }
}

TEST(InvCorrelation, TheThousandAndOneEvaluationsAreReported) {
  // r = 0 is evaluated at 1e-10, so the probabilities just below and at 0
  // differ by about 1.2e-9.  A p between them is never met: the midpoints
  // close in on 0 from below until the limit.
  const double p = (CorrelationCdf(0, 1000, 0.01) + CorrelationCdf(-1e-300, 1000, 0.01)) / 2;
  Convergence status;
  const double r = InvCorrelation(p, 1000, 0.01, &status);
  EXPECT_EQ(status.count, 1001);
  EXPECT_TRUE(status.limitReached);
  EXPECT_LT(r, 0.0);
  EXPECT_GT(r, -1e-300);
}

TEST(InvCorrelation, AnUnconvergedMidpointEndsTheSearch) {
  // The midpoint 0.875 needs more than 2001 terms.
  Convergence status;
  EXPECT_EQ(InvCorrelation(0.5, 1000, 0.99, &status), 0.875);
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 4);
}

TEST(InvCorrelation, TheWorkBoundEndsTheSearch) {
  // With one degree of freedom and rho near 1 each midpoint near the
  // quantile costs IncBeta some ten million terms.
  Convergence status;
  EXPECT_TRUE(std::isnan(InvCorrelation(0.7, 3, 0.995, &status)));
  EXPECT_TRUE(status.limitReached);
  // A failing evaluation ends the search at once.
  Convergence large;
  EXPECT_TRUE(std::isnan(InvCorrelation(0.5, 2e6, 0.01, &large)));
  EXPECT_EQ(large.count, 1);
}

TEST_F(CycleTest, CorrelationRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(8), (Results{"0.8180426993", "0.1819573007"}));
  EXPECT_EQ(RunDefaults(24), (Results{"0.6817713641"}));
  EXPECT_EQ(Run(8, {"10", "0.2", "1"}), (Results{"1.0000000000", "0.0000000000"}));
  EXPECT_EQ(Run(8, {"10", "0.2", "-1"}), (Results{"0.0000000000", "1.0000000000"}));
  EXPECT_EQ(Run(8, {"10", "0.3", "0"}), (Results{"0.1850415612", "0.8149584388"}));
  EXPECT_EQ(Run(24, {"10", "0.20", "0.05"}), (Results{"-0.3809135612"}));
  EXPECT_EQ(Run(24, {"10", "0", "0.95"}), (Results{"0.5493568322"}));
  EXPECT_EQ(Run(24, {"10", "0.20", "0"}), (Results{"-1.0000000000"}));
  EXPECT_EQ(Run(24, {"10", "0.20", "1"}), (Results{"1.0000000000"}));
  EXPECT_EQ(Run(24, {"10", "0.20", "0.99999999995"}), (Results{"1.0000000000"}));
}

TEST_F(CycleTest, CorrelationRowsReject) {
  for (const Inputs& bad :
       {Inputs{"2.9", "0.2", "0.5"}, Inputs{"10", "1", "0.5"}, Inputs{"10", "-1", "0.5"},
        Inputs{"10", "0.2", "1.01"}, Inputs{"10", "0.2", "-1.01"}}) {
    Run(8, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (3 <= N, -1 < Rho < 1, -1 <= R <= 1)");
  }
  for (const Inputs& bad : {Inputs{"2.9", "0.2", "0.5"}, Inputs{"10", "1", "0.5"},
                            Inputs{"10", "0.2", "-0.1"}, Inputs{"10", "0.2", "1.1"}}) {
    Run(24, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (3 <= N, -1 < Rho < 1, 0 <= P <= 1)");
  }
}

TEST_F(CycleTest, UnfinishedCorrelationValuesAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      {8,
       {"100", "0.99", "0.99"},
       "Prob(-1 <= r <= R) could not be computed to the accuracy shown"},
      {8,
       {"1000", "0.99", "0.99"},
       "Prob(-1 <= r <= R) could not be computed to the accuracy shown"},
      {8,
       {"2e6", "0.01", "0.01"},
       "Prob(-1 <= r <= R) could not be computed: the computation has no finite result"},
      {24,
       {"1000", "0.99", "0.5"},
       "Correlation Value could not be computed to the accuracy shown"},
      {24,
       {"3", "0.995", "0.7"},
       "Correlation Value could not be computed: the computation has no finite result"},
  };
  for (const Case& c : cases) {
    Run(c.entry, c.inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed) << c.inputs[0];
    EXPECT_EQ(last.message, c.message) << c.inputs[0];
  }
}

}  // namespace
}  // namespace probcalc
