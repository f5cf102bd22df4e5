// The bivariate normal probability and the Bivariate Normal row.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <cmath>
#include <numbers>
#include <string>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

double Phi(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// An independent reference: P(X < h, Y < k) as the integral over x < h of
// phi(x) Phi((k - r x) / sqrt(1 - r^2)); below -40 nothing is left.
double ReferenceBivariate(double h, double k, double r) {
  const double top = std::min(h, 40.0);
  if (top <= -40) return 0;
  const double sq = std::sqrt(1 - r * r);
  const auto integrand = [&](double x) {
    return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi) * Phi((k - r * x) / sq);
  };
  boost::math::quadrature::tanh_sinh<double> rule;
  return rule.integrate(integrand, -40.0, top);
}

struct Case {
  double h, k, r;
};

class BivariateNormalTable : public testing::TestWithParam<Case> {};

TEST_P(BivariateNormalTable, AgreesWithTheIntegral) {
  const Case& c = GetParam();
  Convergence status;
  EXPECT_NEAR(BivariateNormalCdf(c.h, c.k, c.r, &status), ReferenceBivariate(c.h, c.k, c.r), 1e-10);
  EXPECT_FALSE(status.limitReached);
}

INSTANTIATE_TEST_SUITE_P(Cases, BivariateNormalTable,
                         testing::Values(Case{1, 2, 0.5}, Case{-1, 0.5, 0.7}, Case{1, 2, -0.3},
                                         Case{-2, -1.5, 0.9}, Case{0.3, -0.3, -0.95},
                                         Case{-0.5, 1.7, -0.2}, Case{0, 1, 0.4}, Case{1, 0, -0.4},
                                         Case{2, -1, 0.999}, Case{-3, 3, 0.999999},
                                         Case{4, 4, -0.999999},
                                         // Slopes of exactly 1: (b / a - r) / sqrt(1 - r^2) = 1.
                                         Case{-1, -1.24, 0.28}, Case{-1, -0.2, -0.6},
                                         // Large limits, where e^(-h^2/2) is 0.
                                         Case{40, 56, 0.6}, Case{-40, 1, 0.3}, Case{1, -38.7, -0.5},
                                         Case{39, 2, 0.9}, Case{37.5, 52.5, 0.6},
                                         Case{-38, -30, -0.99}));

TEST(BivariateNormalCdf, ClosedForms) {
  // h = k = 0: 1/4 + asin(r) / (2 pi).
  for (double r : {-0.9, -0.5, 0.1, 0.5, 0.99}) {
    EXPECT_NEAR(BivariateNormalCdf(0, 0, r), 0.25 + std::asin(r) / (2 * std::numbers::pi), 1e-14)
        << r;
  }
  // r = 0: the product.
  EXPECT_EQ(BivariateNormalCdf(1, 2, 0), 4 * (NormalCdf(1) / 2) * (NormalCdf(2) / 2));
  // One limit 0 either way round.
  EXPECT_NEAR(BivariateNormalCdf(0, 1, 0.4), BivariateNormalCdf(1, 0, 0.4), 1e-15);
}

TEST(BivariateNormalCdf, DegenerateCorrelations) {
  EXPECT_EQ(BivariateNormalCdf(0.5, 0.5, 1.5), 1.0);  // 1 - r^2 < 0
  EXPECT_EQ(BivariateNormalCdf(1, 2, 1), NormalCdf(1));
  EXPECT_EQ(BivariateNormalCdf(2, 1, 1), NormalCdf(1));
  EXPECT_NEAR(BivariateNormalCdf(1, 2, -1), NormalCdf(1) + NormalCdf(2) - 1, 1e-15);
  EXPECT_EQ(BivariateNormalCdf(-1, -2, -1), 0.0);
}

TEST(BivariateNormalCdf, HugeLimitsGiveTheKnownProbability) {
  // Beyond 1.3e154 h^2 overflows; the normal probabilities are exactly 0 or
  // 1 there, so P(X < h, Y < k) is 0 or P(Y < k).
  EXPECT_NEAR(BivariateNormalCdf(1e200, 2, 0.5), NormalCdf(2), 1e-15);
  EXPECT_NEAR(BivariateNormalCdf(2, 1e200, -0.5), NormalCdf(2), 1e-15);
  EXPECT_EQ(BivariateNormalCdf(-1e200, 2, 0.5), 0.0);
  EXPECT_EQ(BivariateNormalCdf(1.7e308, 1.7e308, 0.9), 1.0);
  EXPECT_EQ(BivariateNormalCdf(-1.7e308, 1.7e308, -0.9), 0.0);
  // The slope b / a overflows: it is the sign of the slope that counts.
  EXPECT_NEAR(BivariateNormalCdf(-1e-200, 1e200, 0.5), 0.5, 1e-15);
  EXPECT_NEAR(BivariateNormalCdf(1e-200, -1e200, 0.5), 0.0, 1e-15);
  // Limits of opposite sign whose product underflows.
  EXPECT_NEAR(BivariateNormalCdf(1e-200, -1e-200, 0.5), 1.0 / 3, 1e-15);
}

TEST(BivariateNormalCdf, NoSeriesWhereTheWeightsVanish) {
  // The slope for h is 1 - 1.1e-16: summed, the series would need some
  // 1.5e14 terms where e^(-h^2/2) is 0 (h = 40) and as many where it is
  // below the normal doubles (h = 38.5).
  for (const Case& c : {Case{40, 56, 0.6}, Case{38.5, 53.9, 0.6}}) {
    Convergence status;
    EXPECT_EQ(BivariateNormalCdf(c.h, c.k, c.r, &status), 1.0) << c.h;
    EXPECT_EQ(status.count, 0) << c.h;
  }
  // Where it is a normal double the series is used up within the reach of
  // the Poisson weights.
  Convergence inside;
  BivariateNormalCdf(37.5, 52.5, 0.6, &inside);
  EXPECT_GT(inside.count, 500);
  EXPECT_LT(inside.count, 1500);
}

TEST_F(CycleTest, BivariateNormalRowShowsItsValues) {
  EXPECT_EQ(RunDefaults(5), (Results{"0.8318608311"}));
  struct Row {
    Inputs inputs;
    std::string shown;
  };
  const Row rows[] = {
      {{"0", "0", "0.5"}, "0.3333333333"},   {{"0", "0", "-0.5"}, "0.1666666667"},
      {{"1", "2", "0"}, "0.8222040421"},     {{"0", "1", "0.4"}, "0.4592272600"},
      {{"1", "0", "0.4"}, "0.4592272600"},   {{"-1", "0.5", "0.7"}, "0.1554648617"},
      {{"1", "2", "-0.3"}, "0.8194389306"},  {{"2", "-1", "0.999"}, "0.1586552539"},
      {{"40", "56", "0.6"}, "1.0000000000"}, {{"1e200", "2", "0.5"}, "0.9772498681"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run(5, row.inputs), (Results{row.shown})) << row.inputs[0] << " " << row.inputs[1];
  }
}

TEST_F(CycleTest, BivariateNormalRowRejects) {
  for (const Inputs& bad : {Inputs{"1", "2", "1"}, Inputs{"1", "2", "-1"}, Inputs{"1", "2", "3"}}) {
    Run(5, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (-1 < r < 1)");
  }
}

}  // namespace
}  // namespace probcalc
