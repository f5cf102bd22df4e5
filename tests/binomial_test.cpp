// The binomial distribution, its inverse, and the Binomial rows.
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The search term by term, ending at N for a whole N, and given up (NaN)
// after `bound` terms: what InvBinomial must give wherever it is quicker.
double PlainInvBinomial(double prob, double n, double p, std::int64_t bound) {
  if (prob > 1 - Precision || p > 1 - Precision) return n;
  if (prob <= 0 || p <= 0 || n <= 0) return 0;
  const double q = 1 - p;
  const double d = std::log(p) - std::log(q);
  double t = n * std::log(q);
  double x = -1;
  double s = 0;
  for (std::int64_t k = 0; k < bound; ++k) {
    const double xprev = x;
    x = x + 1;
    if (x == 0) {
      s = std::exp(t);
    } else {
      t = t + d - std::log(x);
      if (n - x > 0) t = t + std::log(n - xprev);
      s = s + std::exp(t);
    }
    if (prob <= s + Precision) return x;
    if (x == n) return x;
  }
  return kNaN;
}

TEST(BinomialCdf, IsOneMinusTheIncompleteBetaAndItsGuards) {
  EXPECT_EQ(BinomialCdf(3, 5, 0.5), 1 - IncBeta(0.5, 4, 2));
  EXPECT_NEAR(BinomialCdf(3, 5, 0.5), 0.8125, 1e-15);
  // The probability guards come before any test on X or N.
  EXPECT_EQ(BinomialCdf(-1, 5, 0), 0.0);
  EXPECT_EQ(BinomialCdf(-1, 5, 1), 1.0);
  EXPECT_EQ(BinomialCdf(7, -3, 0), 0.0);
  EXPECT_EQ(BinomialCdf(-0.5, 5, 0.5), 0.0);
  EXPECT_EQ(BinomialCdf(5, 5, 0.5), 1.0);
  EXPECT_EQ(BinomialCdf(9, 5, 0.5), 1.0);
  // A non-integer count takes the incomplete beta at non-integer shapes.
  EXPECT_EQ(BinomialCdf(2.5, 5, 0.5), 1 - IncBeta(0.5, 3.5, 2.5));
}

TEST(BinomialCdf, AgreesWithAnIndependentReference) {
  const struct {
    double x, n, p;
  } cases[] = {{0, 10, 0.3}, {3, 10, 0.3}, {9, 10, 0.3}, {17, 40, 0.45}, {480, 1000, 0.5}};
  for (const auto& c : cases) {
    boost::math::binomial_distribution<> reference(c.n, c.p);
    EXPECT_NEAR(BinomialCdf(c.x, c.n, c.p), boost::math::cdf(reference, c.x), 1e-11) << c.x;
  }
}

struct InvBinomialCase {
  double prob, n, p;
  double expected;
};

class InvBinomialTable : public testing::TestWithParam<InvBinomialCase> {};

TEST_P(InvBinomialTable, GivesWhatTheTermByTermSearchGives) {
  const InvBinomialCase& c = GetParam();
  Convergence status;
  const double x = InvBinomial(c.prob, c.n, c.p, &status);
  const double plain = PlainInvBinomial(c.prob, c.n, c.p, 2'000'000);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(plain));
    EXPECT_TRUE(status.limitReached);
  } else {
    EXPECT_EQ(x, c.expected);
    EXPECT_EQ(plain, c.expected);
    EXPECT_FALSE(status.limitReached);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InvBinomialTable,
                         testing::Values(
                             // The sum at 3 equals 0.8125 exactly; the test stops there.
                             InvBinomialCase{0.8125, 5, 0.5, 3}, InvBinomialCase{0.8126, 5, 0.5, 4},
                             InvBinomialCase{0.03125, 5, 0.5, 0}, InvBinomialCase{0, 5, 0.5, 0},
                             InvBinomialCase{1, 5, 0.5, 5},
                             // Within Precision of 1, and a p within Precision of 1.
                             InvBinomialCase{0.99999999995, 5, 0.5, 5},
                             InvBinomialCase{0.5, 5, 0.99999999995, 5},
                             InvBinomialCase{0.5, 1000, 0.3, 300},
                             InvBinomialCase{0.999, 7.25, 0.3, 6},
                             // Past a non-whole N the terms go on, and the sum passes 1.
                             InvBinomialCase{0.95, 1.5, 0.5, 2},
                             // The rounded sum stays about 4.9e-10 short of 1: a non-whole N
                             // would search for ever.
                             InvBinomialCase{0.99999999985, 5000.5, 0.9, kNaN}));

TEST(InvBinomial, AWholeNWhoseRoundedSumFallsShortEndsAtNAndSaysSo) {
  // Every term is counted by X = N, but the rounded sum never reaches the
  // probability: N is then only an upper bound (the quantiles are about
  // 4628 and 50989), so the search reports that it did not meet its test.
  for (const auto& [prob, n, p] :
       {std::tuple{0.99999999985, 5000.0, 0.9}, std::tuple{0.9999999998, 1e5, 0.5}}) {
    Convergence status;
    EXPECT_EQ(InvBinomial(prob, n, p, &status), n);
    EXPECT_EQ(PlainInvBinomial(prob, n, p, 2'000'000), n);
    EXPECT_TRUE(status.limitReached) << n;
  }
}

TEST(InvBinomial, StopsOnceTheSumCanNoLongerChange) {
  // The terms past about 4675 are too small to change the sum: the search
  // stops there instead of adding the rest (a whole N) or searching on.
  Convergence whole;
  EXPECT_EQ(InvBinomial(0.99999999985, 5000, 0.9, &whole), 5000);
  EXPECT_LT(whole.count, 4700);
  EXPECT_TRUE(whole.limitReached);
  Convergence fractional;
  EXPECT_TRUE(std::isnan(InvBinomial(0.99999999985, 5000.5, 0.9, &fractional)));
  EXPECT_LT(fractional.count, 4700);
  EXPECT_TRUE(fractional.limitReached);
}

TEST(InvBinomial, AnAnswerBeyondTheTermBoundGivesNaN) {
  // The answer lies near 5e8; the search gives up after 3e7 terms.
  Convergence status;
  EXPECT_TRUE(std::isnan(InvBinomial(0.5, 1e9, 0.5, &status)));
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 30'000'000);
  // Far out answers below the bound are found.
  Convergence found;
  EXPECT_EQ(InvBinomial(0.5, 2e7, 0.5, &found), 1e7);
  EXPECT_FALSE(found.limitReached);
}

TEST_F(CycleTest, BinomialRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(3), (Results{"0.3125000000", "0.8125000000", "0.1875000000"}));
  EXPECT_EQ(RunDefaults(4), (Results{"3", "2"}));
  struct Case {
    int entry;
    Inputs inputs;
    Results shown;
  };
  const Case cases[] = {
      // X = 0: Prob(x = X) = (1 - P)^N; X = N: P^N.
      {3, {"5", "0.5", "0"}, {"0.0312500000", "0.0312500000", "0.9687500000"}},
      {3, {"4", "0.3", "0"}, {"0.2401000000", "0.2401000000", "0.7599000000"}},
      {3, {"5", "0.5", "5"}, {"0.0312500000", "1.0000000000", "0.0000000000"}},
      {3, {"4", "0.3", "4"}, {"0.0081000000", "1.0000000000", "0.0000000000"}},
      // Inputs are used as read: a non-integer X and N.
      {3, {"5", "0.5", "2.5"}, {"0.3395305453", "0.6697652726", "0.3302347274"}},
      {3, {"5.5", "0.5", "5.5"}, {"0.0220970869", "1.0000000000", "0.0000000000"}},
      {4, {"5", "0.5", "0.8126"}, {"4", "1"}},
      {4, {"5", "0.5", "0.03125"}, {"0", "5"}},
      {4, {"5", "0.5", "0"}, {"0", "5"}},
      {4, {"5", "0.5", "1"}, {"5", "0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.inputs), c.shown) << c.inputs[0] << " " << c.inputs[2];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Accepted);
  }
}

TEST_F(CycleTest, BinomialPointProbabilityIsTheDifferenceOfTheTwoSums) {
  InputVector x({5, 0.5, 2.5, 0});
  const EntryOutcome out = BinomialEntry(x);
  ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
  EXPECT_EQ(out.results()[0].value, BinomialCdf(2.5, 5, 0.5) - BinomialCdf(1.5, 5, 0.5));
  EXPECT_EQ(x(3), 2.5);  // not truncated
}

TEST_F(CycleTest, BinomialRowsReject) {
  for (const Inputs& bad : {Inputs{"0.5", "0.5", "0"}, Inputs{"5", "0", "3"}, Inputs{"5", "1", "3"},
                            Inputs{"5", "0.5", "-0.1"}, Inputs{"5", "0.5", "5.1"}}) {
    Run(3, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected) << bad[0] << " " << bad[2];
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= N, 0 < P < 1, 0 <= X <= N)");
  }
  for (const Inputs& bad :
       {Inputs{"0.9", "0.5", "0.5"}, Inputs{"5", "0", "0.5"}, Inputs{"5", "1", "0.5"},
        Inputs{"5", "0.5", "-0.01"}, Inputs{"5", "0.5", "1.01"}}) {
    Run(4, bad);
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected) << bad[0] << " " << bad[2];
    EXPECT_EQ(last.message, "Inputs not accepted (1 <= N, 0 < P < 1, 0 <= Prob <= 1)");
  }
}

TEST_F(CycleTest, UnfinishedBinomialSearchesAreNotShown) {
  struct Case {
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      {{"5000.5", "0.9", "0.99999999985"},
       "X could not be computed: the computation has no finite result"},
      {{"5000", "0.9", "0.99999999985"}, "X could not be computed to the accuracy shown"},
      {{"1e9", "0.5", "0.5"}, "X could not be computed: the computation has no finite result"},
      // A search that ends past a non-whole N leaves a negative count of
      // failures.
      {{"1.5", "0.5", "0.95"}, "N-X could not be computed: the method gave an impossible value"},
      {{"5.5", "0.999", "0.99"}, "N-X could not be computed: the method gave an impossible value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(4, c.inputs), (Results{"", ""}));
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
  // The incomplete beta's own term bound ends huge shapes.
  Run(3, {"1e15", "0.5", "5e14"});
  EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
}

}  // namespace
}  // namespace probcalc
