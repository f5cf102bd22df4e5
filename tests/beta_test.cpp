// The incomplete beta function and the central beta, F and t functions.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"

namespace probcalc {
namespace {

TEST(IncBeta, SumsTheFasterTail) {
  // 2 < 5 * 0.5, so even this one sums the other tail; 11/16 either way.
  EXPECT_NEAR(IncBeta(0.5, 2, 3), 0.6875, 1e-12);
  EXPECT_NEAR(IncBeta(0.9, 2, 3), 0.9963, 1e-12);
  EXPECT_NEAR(IncBeta(0.2, 5, 1), std::pow(0.2, 5), 1e-15);  // a >= (a + b) x: no swap
  EXPECT_NEAR(IncBeta(0.7, 1, 2), 0.91, 1e-12);
}

TEST(IncBeta, GuardsInOrder) {
  EXPECT_EQ(IncBeta(0, 2, 3), 0.0);
  EXPECT_EQ(IncBeta(-1, 0, 0), 0.0);  // x is tested before the shapes
  EXPECT_EQ(IncBeta(1, 2, 3), 1.0);
  EXPECT_EQ(IncBeta(1, 0, 3), 1.0);
  EXPECT_EQ(IncBeta(0.5, 0, 2), 0.0);
  EXPECT_EQ(IncBeta(0.5, 2, -1), 0.0);
}

TEST(IncBeta, PowerFactorCutOffAtMinusEighty) {
  EXPECT_EQ(IncBeta(1e-20, 2, 2), 0.0);  // true value about 3e-40
  EXPECT_NEAR(IncBeta(1e-17, 2, 2), 3e-34, 1e-36);
  EXPECT_EQ(IncBeta(1 - 1e-20, 2, 2), 1.0);  // the swapped tail gives exactly 1
}

TEST(IncBeta, ShapesTooLargeForTheSeriesGiveNaN) {
  Convergence billion;
  EXPECT_NEAR(IncBeta(0.5, 1e9, 1e9, &billion), 0.5, 1e-5);
  EXPECT_FALSE(billion.limitReached);
  Convergence huge;
  EXPECT_TRUE(std::isnan(IncBeta(0.5, 1e11, 1e11, &huge)));
  EXPECT_TRUE(huge.limitReached);
  Convergence infinite;
  EXPECT_TRUE(std::isnan(IncBeta(0.5, INFINITY, 2, &infinite)));
  EXPECT_TRUE(infinite.limitReached);
}

TEST(IncBeta, ARatioOutsideZeroToOneGivesNaN) {
  // ln B(0.5, 5e14) is rounded by more than 1: the series gives -3.18.
  Convergence status;
  EXPECT_TRUE(std::isnan(IncBeta(1.8e-15, 0.5, 5e14, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_NEAR(IncBeta(1e-7, 0.5, 1e6), 0.3452791, 1e-7);
}

TEST(IncBeta, ARatioRoundedJustPastOneIsOne) {
  // With a = 2.6e-29 and b = 131072 the rounding of ln B(a, b) is some 1e-10,
  // which carried the ratio next to 1 to 1.0000000001.
  const double a = 2.5548331649723711e-29;
  const double b = 131072.02414737191;
  Convergence status;
  const double near1 = IncBeta(2.672064532830552e-310, a, b, &status);
  EXPECT_LE(near1, 1.0);
  EXPECT_NEAR(near1, 1.0, 1e-9);
  EXPECT_FALSE(status.limitReached);
}

TEST(InvIncBeta, BisectsAtLeastFortyTimes) {
  Convergence status;
  EXPECT_NEAR(InvIncBeta(0.3, 2, 3, &status), 0.2723839421, 1e-10);
  EXPECT_EQ(status.count, 40);
  EXPECT_EQ(InvIncBeta(0, 2, 3), 0.0);
  EXPECT_EQ(InvIncBeta(1, 2, 3), 1.0);
  EXPECT_EQ(InvIncBeta(0.5, 0, 3), 0.0);
  for (double p : {1e-6, 0.05, 0.5, 0.95, 0.999999}) {
    const double x = InvIncBeta(p, 2.5, 7, &status);
    EXPECT_NEAR(IncBeta(x, 2.5, 7), p, 1e-12) << p;
  }
}

TEST(InvIncBeta, StopsOnceTheBracketHoldsNoDouble) {
  // Near 1 - 1e-18 the bracket closes on 1 before the residual is met.
  Convergence status;
  const double y = InvIncBeta(0.999999999, 0.5, 0.5, &status);
  EXPECT_EQ(y, 1.0);
  EXPECT_FALSE(status.limitReached);
  EXPECT_LE(status.count, 60);
}

TEST(FCdf, ExchangesToTheSmallerDegreeOfFreedom) {
  EXPECT_EQ(FCdf(0.5, 0.5, 10), 1.0);  // a degree of freedom below 1 gives 1
  EXPECT_EQ(FCdf(0.5, 10, 0.5), 1.0);
  EXPECT_EQ(FCdf(0, 5, 10), 0.0);
  EXPECT_NEAR(FCdf(2, 10, 5), 0.77002488, 1e-8);
  EXPECT_NEAR(FCdf(1, 1, 1), 0.5, 1e-12);
  EXPECT_NEAR(FCdf(3, 1, 10), 0.8860625878, 1e-10);
}

TEST(InvF, QuantileAndStandIns) {
  EXPECT_NEAR(InvF(0.95, 5, 10), 3.32583453, 1e-8);
  EXPECT_NEAR(FCdf(InvF(0.95, 5, 10), 5, 10), 0.95, 1e-12);
  Convergence one;
  EXPECT_EQ(InvF(1, 5, 10, &one), 999);
  EXPECT_TRUE(one.sentinel);
  EXPECT_EQ(InvF(0.5, 0.5, 10), 0.0);
  EXPECT_EQ(InvF(0, 5, 10), 0.0);
  // The beta quantile rounds to 1: no finite F quantile can be formed.
  Convergence edge;
  EXPECT_EQ(InvF(0.999999999, 1, 1, &edge), 999);
  EXPECT_TRUE(edge.sentinel);
}

TEST(TCdf, SymmetricAndNormalBeyondTwoHundred) {
  for (double df : {1.0, 7.5, 200.0})
    EXPECT_NEAR(TCdf(0, df), 0.5, 1e-15) << df;
  EXPECT_NEAR(TCdf(1, 200), 0.84074058, 1e-8);
  EXPECT_EQ(TCdf(1, 201), NormalCdf(1));
  EXPECT_NEAR(TCdf(3, 10), 0.9933281724, 1e-10);
  EXPECT_NEAR(TCdf(-3, 10) + TCdf(3, 10), 1.0, 1e-15);
}

TEST(InvT, SymmetryAndStandIns) {
  EXPECT_NEAR(InvT(0.975, 10), 2.2281388520, 1e-10);
  EXPECT_EQ(InvT(0.025, 10), -InvT(0.975, 10));
  EXPECT_EQ(InvT(0.5, 10), 0.0);
  EXPECT_EQ(InvT(0, 10), 0.0);
  Convergence one;
  EXPECT_EQ(InvT(1, 10, &one), 999999);
  EXPECT_TRUE(one.sentinel);
  EXPECT_EQ(InvT(0.975, 201), InvNormal(0.975));
  EXPECT_EQ(InvT(0.9, -1), 0.0);
  // With one degree of freedom the beta quantile rounds to 1.
  Convergence edge;
  EXPECT_EQ(InvT(0.999999999, 1, &edge), 999999);
  EXPECT_TRUE(edge.sentinel);
  EXPECT_EQ(InvT(0.000000001, 1, &edge), -999999);
}

}  // namespace
}  // namespace probcalc
