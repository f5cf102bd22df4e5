// The Poisson, negative binomial and hypergeometric distributions and their
// rows.  The sums stop early, skip sums that are exactly 0 and share their
// partial sums; the plain sums below, one term per count and three
// LogChoose calls per hypergeometric term, are what they must give bit for
// bit wherever the plain sums are quick enough to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// The plain sums end where the library's do: a sum that rounds past 1 is 1.
double AtMostOne(double s) {
  return std::min(s, 1.0);
}

double RawPoisson(double x, double lambda) {
  if (lambda <= 0) return 0;
  if (x < 0) return 0;
  const double l = std::log(lambda);
  double t = -lambda;
  double s = std::exp(t);
  if (x > 0) {
    t = -lambda;
    for (double i = 1; i <= x; i = i + 1) {
      t = t + l - std::log(i);
      s = s + std::exp(t);
    }
  }
  return s;
}

double PlainPoisson(double x, double lambda) {
  return AtMostOne(RawPoisson(x, lambda));
}

double PlainNegBinomial(double x, double r, double p) {
  if (r < 1) return 0;
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (x < 0) return 0;
  const double lq = std::log(1 - p);
  double t = std::log(p) * r;
  double s = std::exp(t);
  if (x > 0) {
    for (double i = 1; i <= x; i = i + 1) {
      t = t + std::log(i + r - 1) - std::log(i) + lq;
      s = s + std::exp(t);
    }
  }
  return AtMostOne(s);
}

double PlainLogChoose(double a, double k) {
  double v = 0;
  if (k > 0) {
    for (double j = 1; j <= k; j = j + 1)
      v = v + std::log(a - j + 1) - std::log(j);
  }
  return v;
}

double PlainHypergeometric(double x, double n, double r, double m) {
  if (n <= 0 || r <= 0 || r > n || m <= 0 || m > n || x < 0 || x > m || x > r) return 0;
  double s = 0;
  const double lo = m + r - n > 0 ? m + r - n : 0;
  for (double i = lo; i <= x; i = i + 1) {
    const double t = PlainLogChoose(m, i) + PlainLogChoose(n - m, r - i) - PlainLogChoose(n, r);
    s = s + std::exp(t);
  }
  if (x < lo) s = 0;
  return AtMostOne(s);
}

TEST(DiscreteSums, TermsAreZeroFromMinus750Down) {
  // The sums take exp of a running log at or below -750 as 0 without calling
  // it; exp must give exactly that.
  for (double t : {-750.0, -751.5, -1e4, -1e300, -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(std::exp(t), 0.0) << t;
  }
  EXPECT_GT(std::exp(-745.0), 0.0);
}

// ---------------------------------------------------------------------------
// Poisson

TEST(PoissonCdf, GivesThePlainSumBitForBit) {
  // Means below and above 1, sums that settle after the mode, and sums whose
  // every term underflows (lambda 1e5 up to 5e4, 1e20 up to 1e5).
  const double means[] = {1e-300, 0.001, 0.5, 1, 2.5, 10, 123.4, 1000, 1e4, 1e5, 1e20};
  for (double lambda : means) {
    const double counts[] = {0,
                             0.5,
                             1,
                             3.7,
                             std::floor(lambda / 2),
                             std::floor(lambda),
                             std::floor(lambda + 3 * std::sqrt(lambda)),
                             std::floor(lambda + 10 * std::sqrt(lambda) + 30),
                             std::floor(2 * lambda + 100)};
    for (double x : counts) {
      if (x > 3e5) continue;
      EXPECT_EQ(PoissonCdf(x, lambda), PlainPoisson(x, lambda)) << lambda << " " << x;
    }
  }
}

TEST(PoissonCdf, StopsWhereNoLaterTermCanChangeTheSum) {
  // Every count from about 60 on gives the same sum; the plain sum to 1e5
  // shows it.
  const double settled = PlainPoisson(1e5, 10);
  for (double x : {1e5, 1e9, 1e15, 1e308}) {
    Convergence status;
    EXPECT_EQ(PoissonCdf(x, 10, &status), settled) << x;
    EXPECT_LT(status.count, 100);
    EXPECT_FALSE(status.limitReached);
  }
  Convergence wide;
  EXPECT_EQ(PoissonCdf(1e12, 1e5, &wide), PlainPoisson(2e5, 1e5));
  EXPECT_LT(wide.count, 110000);
}

TEST(PoissonCdf, ASumOfUnderflowingTermsIsZeroWithoutSumming) {
  Convergence status;
  EXPECT_EQ(PoissonCdf(5e4, 1e5, &status), 0.0);
  EXPECT_EQ(status.count, 0);
  EXPECT_EQ(PlainPoisson(5e4, 1e5), 0.0);
  // Counts far beyond any sum that could be run.
  for (const auto& [x, lambda] : {std::pair{5e8, 1e9}, std::pair{9.9e8, 1e9},
                                  std::pair{1e15, 1e300}, std::pair{1e299, 1e300}}) {
    Convergence huge;
    EXPECT_EQ(PoissonCdf(x, lambda, &huge), 0.0) << x;
    EXPECT_EQ(huge.count, 0);
    EXPECT_FALSE(huge.limitReached);
  }
}

TEST(PoissonCdf, ValuesGuardsAndTheTermBound) {
  // exp(-1000) is 0, but every term comes from its log.
  EXPECT_NEAR(PoissonCdf(1000, 1000), 0.5084, 1e-4);
  EXPECT_EQ(PoissonCdf(0, 10), std::exp(-10.0));
  EXPECT_EQ(PoissonCdf(-1, 10), 0.0);
  EXPECT_EQ(PoissonCdf(3, 0), 0.0);
  EXPECT_EQ(PoissonCdf(3, -2), 0.0);
  for (const auto& [x, lambda] : {std::pair{0.0, 0.5}, std::pair{3.0, 10.0}, std::pair{25.0, 20.0},
                                  std::pair{1000.0, 1000.0}}) {
    EXPECT_NEAR(PoissonCdf(x, lambda), boost::math::cdf(boost::math::poisson(lambda), x), 1e-11);
  }
  // A billion terms near the mean: the sum gives up after 5e7.
  Convergence status;
  EXPECT_TRUE(std::isnan(PoissonCdf(1e9, 1e9, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 50'000'000);
}

// ---------------------------------------------------------------------------
// Negative binomial

TEST(NegBinomialCdf, GivesThePlainSumBitForBit) {
  const struct {
    double r, p;
  } shapes[] = {{1, 0.5}, {1.5, 0.2}, {5, 0.5}, {5, 0.999}, {20, 0.05}, {300, 0.7}, {1e5, 0.1}};
  for (const auto& shape : shapes) {
    const double mean = shape.r * (1 - shape.p) / shape.p;
    const double counts[] = {
        0, 1, 2.5, std::floor(mean), std::floor(3 * mean + 50), std::floor(10 * mean + 200), 1e5};
    for (double x : counts) {
      if (x > 3e5) continue;
      EXPECT_EQ(NegBinomialCdf(x, shape.r, shape.p), PlainNegBinomial(x, shape.r, shape.p))
          << shape.r << " " << shape.p << " " << x;
    }
  }
}

TEST(NegBinomialCdf, StopsEarlyAndSkipsSumsOfUnderflowingTerms) {
  Convergence settled;
  EXPECT_EQ(NegBinomialCdf(1e12, 5, 0.5, &settled), PlainNegBinomial(1e5, 5, 0.5));
  EXPECT_LT(settled.count, 200);
  // The terms up to 1e5 of R = 1e5, p = 0.1 all underflow.
  Convergence zero;
  EXPECT_EQ(NegBinomialCdf(1e5, 1e5, 0.1, &zero), 0.0);
  EXPECT_EQ(zero.count, 0);
  EXPECT_EQ(PlainNegBinomial(1e5, 1e5, 0.1), 0.0);
  for (const auto& [x, r] : {std::pair{1e9, 1e9}, std::pair{1e299, 1e300}}) {
    Convergence huge;
    EXPECT_EQ(NegBinomialCdf(x, r, 0.1, &huge), 0.0) << x;
    EXPECT_EQ(huge.count, 0);
  }
}

TEST(NegBinomialCdf, ValuesGuardsAndTheTermBound) {
  EXPECT_EQ(NegBinomialCdf(0, 5, 0.5), 0.03125);
  EXPECT_EQ(NegBinomialCdf(3, 0.5, 0.5), 0.0);
  EXPECT_EQ(NegBinomialCdf(3, 5, 0), 0.0);
  EXPECT_EQ(NegBinomialCdf(-1, 5, 1), 1.0);  // p >= 1 comes before X < 0
  EXPECT_EQ(NegBinomialCdf(-1, 5, 0.5), 0.0);
  for (const auto& [x, r, p] :
       {std::tuple{2.0, 5.0, 0.5}, std::tuple{10.0, 3.0, 0.3}, std::tuple{400.0, 300.0, 0.4}}) {
    EXPECT_NEAR(NegBinomialCdf(x, r, p), boost::math::cdf(boost::math::negative_binomial(r, p), x),
                1e-11);
  }
  Convergence status;
  EXPECT_TRUE(std::isnan(NegBinomialCdf(1e9, 1e9, 0.5, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 30'000'000);
}

// ---------------------------------------------------------------------------
// Hypergeometric

TEST(HypergeometricCdf, GivesThePlainSumBitForBit) {
  const struct {
    double x, n, r, m;
  } cases[] = {
      {2, 55, 20, 4},
      {0, 55, 20, 4},
      {4, 55, 20, 4},
      {4, 10, 8, 6},
      {5, 10, 8, 6},
      {6, 10, 8, 6},
      {30, 100, 50, 60},
      {2.5, 55, 20, 4},  // a non-integer count
      {7, 40.5, 20.5, 10.5},
      // R - i runs across stored blocks of the N - M chain (8192 far out in
      // the tail, 4096 at the mean, lo = 4000).
      {900, 20000, 9000, 9000},
      {4120, 8400, 8200, 4200},
      // lo = 4000 > 0.
      {4150, 10000, 9000, 5000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HypergeometricCdf(c.x, c.n, c.r, c.m), PlainHypergeometric(c.x, c.n, c.r, c.m))
        << c.x << " " << c.n << " " << c.r << " " << c.m;
  }
}

TEST(HypergeometricCdf, ValuesGuardsAndTheSampleBound) {
  EXPECT_NEAR(HypergeometricCdf(4, 55, 20, 4), 1.0, 1e-14);
  EXPECT_NEAR(HypergeometricCdf(2, 55, 20, 4),
              boost::math::cdf(boost::math::hypergeometric_distribution<>(4, 20, 55), 2u), 1e-12);
  EXPECT_NEAR(HypergeometricCdf(30, 100, 50, 60),
              boost::math::cdf(boost::math::hypergeometric_distribution<>(60, 50, 100), 30u),
              1e-12);
  // Guards in order, and a count below lo.
  const struct {
    double x, n, r, m;
  } zero[] = {{1, 0, 1, 1},   {1, 10, 0, 1}, {1, 10, 11, 1}, {1, 10, 5, 0}, {1, 10, 5, 11},
              {-1, 10, 5, 3}, {4, 10, 5, 3}, {4, 10, 3, 5},  {3, 10, 8, 6}};
  for (const auto& c : zero) {
    EXPECT_EQ(HypergeometricCdf(c.x, c.n, c.r, c.m), 0.0) << c.x << " " << c.r << " " << c.m;
  }
  // LogChoose(N, R) alone would take R logarithm pairs.
  Convergence status;
  EXPECT_TRUE(std::isnan(HypergeometricCdf(2, 1e12, 1e10, 4, &status)));
  EXPECT_TRUE(status.limitReached);
}

// ---------------------------------------------------------------------------
// The rows

TEST_F(CycleTest, DiscreteRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(19), (Results{"0.0075666550", "0.0103360507", "0.9896639493"}));
  EXPECT_EQ(RunDefaults(18), (Results{"0.1171875000", "0.2265625000", "0.7734375000"}));
  EXPECT_EQ(RunDefaults(17), (Results{"0.3314714635", "0.8688041518", "0.1311958482"}));
  struct Case {
    int entry;
    Inputs inputs;
    Results shown;
  };
  const Case cases[] = {
      {19, {"10", "0"}, {"0.0000453999", "0.0000453999", "0.9999546001"}},
      {19, {"10", "3.9"}, {"0.0075666550", "0.0103360507", "0.9896639493"}},
      {19, {"1000", "1000"}, {"0.0126146113", "0.5084093672", "0.4915906328"}},
      // The label reads 1 <= X, the check 0 <= X <= R.
      {18, {"5", "0.5", "0"}, {"0.0312500000", "0.0312500000", "0.9687500000"}},
      {18, {"5", "0.5", "5"}, {"0.1230468750", "0.6230468750", "0.3769531250"}},
      {18, {"5.9", "0.5", "2.99"}, {"0.1171875000", "0.2265625000", "0.7734375000"}},
      {17, {"0", "55", "20", "4"}, {"0.1535236252", "0.1535236252", "0.8464763748"}},
      // lo = 4: the sum at 3 is 0.
      {17, {"4", "10", "8", "6"}, {"0.3333333333", "0.3333333333", "0.6666666667"}},
      {17, {"4", "55", "20", "4"}, {"0.0142059199", "1.0000000000", "0.0000000000"}},
      {17, {"2.7", "55.2", "20.9", "4.5"}, {"0.3314714635", "0.8688041518", "0.1311958482"}},
      // Huge counts: settled sums, and sums whose every term underflows.
      {19, {"10", "1e9"}, {"0.0000000000", "1.0000000000", "0.0000000000"}},
      {19, {"10", "1e308"}, {"0.0000000000", "1.0000000000", "0.0000000000"}},
      {19, {"1e9", "5e8"}, {"0.0000000000", "0.0000000000", "1.0000000000"}},
      {19, {"1e300", "1e299"}, {"0.0000000000", "0.0000000000", "1.0000000000"}},
      {18, {"1e9", "0.1", "1e9"}, {"0.0000000000", "0.0000000000", "1.0000000000"}},
      {18, {"1e300", "0.5", "1e299"}, {"0.0000000000", "0.0000000000", "1.0000000000"}},
      {17, {"1", "1e300", "100000", "2"}, {"0.0000000000", "1.0000000000", "0.0000000000"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), c.shown) << c.entry << " " << c.inputs[0];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted) << last.message;
  }
}

TEST_F(CycleTest, CountsAreTruncatedInTheInputVectorOnly) {
  Run(19, {"10", "3.9"});
  EXPECT_EQ(calculator.AcceptedInputs(19)[1], 3.0);
  EXPECT_EQ(calculator.Selected().InputText[1], "3.9");
  Run(18, {"5.9", "0.75", "2.99"});
  EXPECT_EQ(calculator.AcceptedInputs(18), (std::array<double, 4>{5, 0.75, 2, 0}));
  Run(17, {"2.7", "55.2", "20.9", "4.5"});
  EXPECT_EQ(calculator.AcceptedInputs(17), (std::array<double, 4>{2, 55, 20, 4}));
  EXPECT_EQ(calculator.Selected().InputText[0], "2.7");
  // -0.5 truncates to -1, which the check rejects.
  InputVector x({10, -0.5, 0, 0});
  EXPECT_EQ(PoissonEntry(x).kind(), EntryOutcome::Kind::Rejected);
  EXPECT_EQ(x(2), -1.0);
}

TEST(DiscreteEntries, ThePointProbabilityIsTheDifferenceOfTheTwoSums) {
  // The sum at X - 1 comes from the pass at X; it must be the sum a call at
  // X - 1 gives.
  const struct {
    double lambda, x;
  } poisson[] = {{10, 0}, {10, 1}, {10, 3}, {1000, 1000}, {10, 60}, {10, 1e9}, {0.5, 2}};
  for (const auto& c : poisson) {
    InputVector x({c.lambda, c.x, 0, 0});
    const EntryOutcome out = PoissonEntry(x);
    ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
    EXPECT_EQ(out.results()[0].value, PoissonCdf(c.x, c.lambda) - PoissonCdf(c.x - 1, c.lambda))
        << c.x;
    EXPECT_EQ(out.results()[1].value, PoissonCdf(c.x, c.lambda));
  }
  const struct {
    double r, p, x;
  } negative[] = {{5, 0.5, 0}, {5, 0.5, 1}, {5, 0.5, 2}, {300, 0.7, 150}, {1e6, 0.999, 1e6}};
  for (const auto& c : negative) {
    InputVector x({c.r, c.p, c.x, 0});
    const EntryOutcome out = NegativeBinomialEntry(x);
    ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
    EXPECT_EQ(out.results()[0].value,
              NegBinomialCdf(c.x, c.r, c.p) - NegBinomialCdf(c.x - 1, c.r, c.p))
        << c.x;
  }
  const struct {
    double x, n, r, m;
  } hyper[] = {{0, 55, 20, 4}, {2, 55, 20, 4}, {4, 10, 8, 6}, {5, 10, 8, 6}, {30, 100, 50, 60}};
  for (const auto& c : hyper) {
    InputVector x({c.x, c.n, c.r, c.m});
    const EntryOutcome out = HypergeometricEntry(x);
    ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
    EXPECT_EQ(out.results()[0].value,
              HypergeometricCdf(c.x, c.n, c.r, c.m) - HypergeometricCdf(c.x - 1, c.n, c.r, c.m))
        << c.x;
  }
}

TEST_F(CycleTest, DiscreteRowsReject) {
  struct Case {
    int entry;
    Inputs inputs;
  };
  const Case poisson[] = {{19, {"0", "3"}}, {19, {"-1", "3"}}, {19, {"10", "-0.5"}}};
  for (const Case& c : poisson) {
    Run(c.entry, c.inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, "Inputs not accepted (0 < Mean, 0 <= X)");
  }
  const Case negative[] = {{18, {"0.9", "0.5", "0"}},
                           {18, {"5", "0", "2"}},
                           {18, {"5", "1", "2"}},
                           {18, {"5", "0.5", "-1"}},
                           {18, {"5", "0.5", "6"}}};
  for (const Case& c : negative) {
    Run(c.entry, c.inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected) << c.inputs[0] << " " << c.inputs[2];
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= R, 0 < P < 1, 0 <= X <= R)");
  }
  const Case hyper[] = {
      {17, {"3", "10", "8", "6"}},   // below lo = 4
      {17, {"7", "10", "8", "6"}},   // above hi = 6
      {17, {"5", "55", "20", "4"}},  // above hi = M
      {17, {"0", "0", "0", "0"}},   {17, {"0", "10", "0", "3"}},  {17, {"0", "10", "11", "3"}},
      {17, {"0", "10", "5", "0"}},  {17, {"0", "10", "5", "11"}}, {17, {"-1", "55", "20", "4"}},
  };
  for (const Case& c : hyper) {
    Run(c.entry, c.inputs);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected) << c.inputs[0] << " " << c.inputs[1];
    EXPECT_EQ(last.message,
              "Inputs not accepted (max(0,R-N+M) <= X <= min(M,R), 1 <= N, 1 <= R <= N, 1 <= M "
              "<= N)");
  }
}

TEST_F(CycleTest, ASumThatRoundsPastOneShowsOne) {
  // Summed term by term, the Poisson sum of mean 10000 up to 11000 ends at
  // 1 + 5e-10, which would show as 1.0000000005 and -0.0000000005.
  ASSERT_GT(RawPoisson(11000, 10000), 1 + 1e-10);
  EXPECT_EQ(PoissonCdf(11000, 10000), 1.0);
  EXPECT_EQ(Run(19, {"10000", "11000"}), (Results{"0.0000000000", "1.0000000000", "0.0000000000"}));
  EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
}

TEST_F(CycleTest, SumsBeyondTheirBoundsAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      {19,
       {"1e9", "1e9"},
       "Prob(x = X) could not be computed: the computation has no finite result"},
      {18,
       {"1e9", "0.5", "1e9"},
       "Prob(x = X) could not be computed: the computation has no finite result"},
      {17,
       {"2", "1e12", "1e10", "4"},
       "Prob(x = X) could not be computed: the computation has no finite result"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), (Results{"", "", ""}));
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
}

}  // namespace
}  // namespace probcalc
