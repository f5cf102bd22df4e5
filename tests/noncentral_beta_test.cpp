// The noncentral beta and F functions and the Beta, Inverse Beta, F and
// Inverse F rows.
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <cmath>
#include <string>

#include "numeric/numeric.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// Fields follow the argument order of NoncentralBetaCdf, so a braced case reads like a call. The
// quantile test reuses the type for shapes alone and leaves x at 0 there without reading it.
struct BetaCase {
  double x, a, b, lambda;
};

// Boost takes the shapes and the noncentrality when the distribution is built and x only in cdf,
// so the fields are passed in a different order from NoncentralBetaCdf.
double BoostBetaCdf(const BetaCase& c) {
  return boost::math::cdf(boost::math::non_central_beta(c.a, c.b, c.lambda), c.x);
}

TEST(NoncentralBetaCdf, AgreesWithAnIndependentReference) {
  const BetaCase cases[] = {
      {0.7, 1, 2, 1},        {0.05, 1, 2, 1},     {0.3, 0.5, 0.5, 3},   {0.5, 2.5, 7, 10},
      {0.9, 10, 3, 50},      {0.2, 0.1, 20, 0.5}, {0.99, 100, 1, 200},  {0.6, 30, 20, 100},
      {1e-6, 0.5, 2, 1},     {0.999, 1, 1, 2000}, {0.9995, 3, 2, 5000}, {0.95, 1000, 50, 1000},
      {0.4, 5, 5, 0.000001},
  };
  for (const BetaCase& c : cases) {
    Convergence status;
    const double p = NoncentralBetaCdf(c.x, c.a, c.b, c.lambda, &status);
    EXPECT_NEAR(p, BoostBetaCdf(c), 1e-9) << c.x << " " << c.a << " " << c.b << " " << c.lambda;
    EXPECT_FALSE(status.limitReached);
  }
  // Hand check of the mixture: the weights are Poisson with mean lambda / 2 = 0.5, so the sum
  // starts e^-0.5 * (0.91 + 0.5 * 0.784 + 0.125 * 0.6517 + ...), about 0.60653 * 1.39565 = 0.8465.
  // The factors 0.91, 0.784 and 0.6517 are I_0.7(1, 2), I_0.7(2, 2) and I_0.7(3, 2).
  EXPECT_NEAR(NoncentralBetaCdf(0.7, 1, 2, 1), 0.84650629, 1e-8);
}

TEST(NoncentralBetaCdf, ZeroNoncentralityIsTheIncompleteBeta) {
  for (const BetaCase& c :
       {BetaCase{0.7, 1, 2, 0}, BetaCase{0.3, 0.5, 4, 0}, BetaCase{0.9, 8, 2, 0}}) {
    Convergence status;
    // At lambda 0 the first Poisson weight is e^0 = 1 and the later ones are 0, so the result must
    // equal IncBeta exactly, with no tolerance.
    EXPECT_EQ(NoncentralBetaCdf(c.x, c.a, c.b, 0, &status), IncBeta(c.x, c.a, c.b)) << c.x;
    EXPECT_EQ(status.count, 1);  // no remaining weight: the series stops after one term
  }
  // For a = 1, b = 2 the incomplete beta is 1 - (1 - x)^2, here 1 - 0.3^2 = 0.91.
  EXPECT_NEAR(NoncentralBetaCdf(0.7, 1, 2, 0), 0.91, 1e-12);
}

TEST(NoncentralBetaCdf, GuardsInOrder) {
  // The three noncentralities cover the central case, an ordinary series and one whose first
  // weight underflows. The limits at x <= 0 and x >= 1 must hold for all of them.
  for (double lambda : {0.0, 1.0, 2000.0}) {
    EXPECT_EQ(NoncentralBetaCdf(0, 2, 3, lambda), 0.0);
    EXPECT_EQ(NoncentralBetaCdf(1, 2, 3, lambda), 1.0);
    EXPECT_EQ(NoncentralBetaCdf(-0.5, 2, 3, lambda), 0.0);
    EXPECT_EQ(NoncentralBetaCdf(1.5, 2, 3, lambda), 1.0);
  }
  // Parameters are tested before x.
  EXPECT_EQ(NoncentralBetaCdf(1, 2, 3, -1), 0.0);
  // With x = 1 a valid call gives 1, so the 0 here can only come from the parameter test. Swapping
  // the two guards would turn it into 1.
  EXPECT_EQ(NoncentralBetaCdf(1, 0, 3, 1), 0.0);
  EXPECT_EQ(NoncentralBetaCdf(1, 2, -3, 1), 0.0);
}

TEST(NoncentralBetaCdf, LaterTermsCountWhenTheFirstWeightUnderflows) {
  // e^-1000 is 0 in double arithmetic; the weights near j = 1000 are not.
  Convergence status;
  const double p = NoncentralBetaCdf(0.999, 1, 1, 2000, &status);
  // For a = b = 1 the mixture has a closed form, x * e^(-lambda / 2 * (1 - x)). Here that is 0.999
  // * e^-1 = 0.3675116, which checks the value without Boost.
  EXPECT_NEAR(p, 0.3675116, 1e-7);
  EXPECT_NEAR(p, BoostBetaCdf({0.999, 1, 1, 2000}), 1e-9);
  EXPECT_FALSE(status.limitReached);
  // The sum has to run past the peak of the weights at j = 1000. A stopping rule that took the
  // leading zero weights for convergence would end long before that and give 0.
  EXPECT_GT(status.count, 1000);
  // The same closed form gives 0.5 * e^-500, about 3.6e-218; the function is expected to give
  // exactly 0 here.
  EXPECT_EQ(NoncentralBetaCdf(0.5, 1, 1, 2000), 0.0);
}

TEST(NoncentralBetaCdf, ATailRoundedBelowZeroAddsNothing) {
  // I_x(5, b) at x = 1e-8 is below the power factor's cut-off and comes back
  // as 0, so the first decrement takes the tail below 0.
  for (double b : {0.5, 2.0, 10.0}) {
    const double p = NoncentralBetaCdf(1e-8, 5, b, 1);
    // The exact comparison matters: a tail that went slightly negative and was still added would
    // give a tiny negative probability, which a tolerance would let through.
    EXPECT_EQ(p, 0.0) << b;
  }
}

TEST(NoncentralBetaCdf, ASeriesCutShortByItsTermLimitIsReported) {
  // The weights peak near j = 15000, beyond the 10000 terms: the sum is 0
  // where the distribution gives about 0.223.
  Convergence status;
  // The closed form for a = b = 1 gives 0.9999 * e^(-15000 * 0.0001) = 0.9999 * e^-1.5, about
  // 0.223. The 0 looks like a valid probability, so limitReached is the caller's only sign that
  // the sum is incomplete.
  EXPECT_EQ(NoncentralBetaCdf(0.9999, 1, 1, 30000, &status), 0.0);
  EXPECT_TRUE(status.limitReached);
  EXPECT_EQ(status.count, 10000);
}

TEST(NoncentralBetaCdf, ShapesTooLargeForTheIncompleteBetaGiveNaN) {
  Convergence status;
  // NaN comes together with limitReached, so a caller that reads only the flag still learns of the
  // failure, while one that also tests the value can tell it from a finite but inaccurate sum.
  EXPECT_TRUE(std::isnan(NoncentralBetaCdf(0.5, 1e11, 1e11, 1, &status)));
  EXPECT_TRUE(status.limitReached);
}

TEST(InvNoncentralBeta, QuantilesReproduceTheirProbability) {
  const BetaCase shapes[] = {{0, 1, 2, 1},   {0, 0.5, 0.5, 3}, {0, 2.5, 7, 10},
                             {0, 10, 3, 50}, {0, 1, 1, 2000},  {0, 100, 200, 0.01}};
  for (const BetaCase& s : shapes) {
    for (double p : {1e-6, 0.05, 0.3, 0.5, 0.95, 0.999999}) {
      Convergence status;
      const double x = InvNoncentralBeta(p, s.a, s.b, s.lambda, &status);
      // The round trip is checked in probability, not in x: where the cdf is steep or flat, a
      // small error in one is a large or small error in the other, and the search stops on the
      // residual in p.
      EXPECT_NEAR(NoncentralBetaCdf(x, s.a, s.b, s.lambda), p, 1e-10)
          << p << " " << s.a << " " << s.b << " " << s.lambda;
      EXPECT_FALSE(status.limitReached);
    }
  }
  EXPECT_NEAR(InvNoncentralBeta(0.05, 1, 2, 1), 0.0408189, 1e-7);
  EXPECT_NEAR(InvNoncentralBeta(0.05, 1, 2, 1),
              boost::math::quantile(boost::math::non_central_beta(1, 2, 1), 0.05), 1e-9);
}

// The search starts at the midpoint of [0, 1] and accepts it if the cdf there is close enough to
// p. The two offsets, 0.9e-10 and 2e-10, lie on either side of that tolerance, so changing the
// tolerance can break this test.
TEST(InvNoncentralBeta, QuantileIsOneHalfWhenTheFirstEvaluationMeetsP) {
  const double atHalf = NoncentralBetaCdf(0.5, 2, 3, 1);
  Convergence within;
  EXPECT_EQ(InvNoncentralBeta(atHalf + 0.9e-10, 2, 3, 1, &within), 0.5);
  EXPECT_EQ(within.count, 1);
  Convergence beyond;
  EXPECT_NE(InvNoncentralBeta(atHalf + 2e-10, 2, 3, 1, &beyond), 0.5);
  EXPECT_GT(beyond.count, 1);
}

TEST(InvNoncentralBeta, GuardsInOrder) {
  // The order is p <= 0, then p >= 1, then the parameters. An invalid shape therefore gives 0 only
  // for p strictly between 0 and 1.
  EXPECT_EQ(InvNoncentralBeta(0, 2, 3, 1), 0.0);
  EXPECT_EQ(InvNoncentralBeta(-1, 2, 3, 1), 0.0);
  EXPECT_EQ(InvNoncentralBeta(1, 2, 3, 1), 1.0);
  EXPECT_EQ(InvNoncentralBeta(1, 0, 3, 1), 1.0);  // p is tested before the parameters
  EXPECT_EQ(InvNoncentralBeta(0.5, 0, 3, 1), 0.0);
  EXPECT_EQ(InvNoncentralBeta(0.5, 2, 0, 1), 0.0);
  EXPECT_EQ(InvNoncentralBeta(0.5, 2, 3, -1), 0.0);
}

TEST(InvNoncentralBeta, BisectionStopsWhenTheBracketHoldsNoDouble) {
  // The quantile lies within an ulp of 1: the bracket closes on 1 before the
  // residual is met, and the remaining evaluations would not move it.
  Convergence status;
  EXPECT_EQ(InvNoncentralBeta(0.999999999, 0.5, 0.5, 1, &status), 1.0);
  EXPECT_FALSE(status.limitReached);
  // Doubles just below 1 are 2^-53 apart, so halving a bracket of width 1 exhausts them after a
  // little over 50 steps. A count near 1000 would mean that the early stop no longer works.
  EXPECT_LE(status.count, 60);
}

TEST(InvNoncentralBeta, BisectionThatSpendsItsEvaluationsIsReported) {
  // With a = 0.0002 the quantile of 0.5 lies near 1e-420, below every double:
  // the bisection halves towards 0 and ends on its limit.
  Convergence status;
  // For x this small only the first term matters: 0.5 = e^-0.5 * x^a, so x = e^(-0.19315 / a).
  // With a = 0.0002 that is e^-966, about 1e-420; with a = 0.0003 it is e^-644, about 2.5e-280.
  const double x = InvNoncentralBeta(0.5, 2e-4, 1, 1, &status);
  EXPECT_GT(x, 0.0);
  EXPECT_LT(x, 1e-300);
  EXPECT_TRUE(status.limitReached);
  // One evaluation at the starting point plus the 1000 of the bisection. Halving 0.5 a thousand
  // times gives about 4.7e-302, which is why x is still above 0 yet below 1e-300.
  EXPECT_EQ(status.count, 1001);
  // With a = 0.0003 it lies near 2.5e-280 and is found.
  Convergence found;
  const double y = InvNoncentralBeta(0.5, 3e-4, 1, 1, &found);
  EXPECT_NEAR(NoncentralBetaCdf(y, 3e-4, 1, 1), 0.5, 1e-10);
  EXPECT_FALSE(found.limitReached);
  // Reaching 2.5e-280 by halving takes about 929 steps, so a much smaller evaluation limit would
  // lose this quantile.
  EXPECT_GT(found.count, 900);
}

TEST(InvNoncentralBeta, AFailingEvaluationEndsTheSearch) {
  Convergence status;
  EXPECT_TRUE(std::isnan(InvNoncentralBeta(0.3, 1e11, 1e11, 1, &status)));
  EXPECT_TRUE(status.limitReached);
  // Comparisons with NaN are false, so a search that went on could not choose a side of the
  // bracket. It has to end at the evaluation that failed.
  EXPECT_EQ(status.count, 1);
}

TEST(NoncentralF, AgreesWithAnIndependentReference) {
  struct FCase {
    double f, df1, df2, lambda;
  };
  const FCase cases[] = {{3, 1, 10, 1},      {0.5, 4, 7, 2},    {2, 10, 5, 0.5},
                         {9.2858, 1, 10, 1}, {1.5, 30, 40, 25}, {20, 2, 3, 100}};
  for (const FCase& c : cases) {
    Convergence status;
    const double p = NoncentralFCdf(c.f, c.df1, c.df2, c.lambda, &status);
    const boost::math::non_central_f dist(c.df1, c.df2, c.lambda);
    EXPECT_NEAR(p, boost::math::cdf(dist, c.f), 1e-9) << c.f << " " << c.df1 << " " << c.df2;
    EXPECT_FALSE(status.limitReached);
    // The quantile is taken of the computed p rather than of a rounded constant, so the check
    // below compares the two functions with each other and adds no rounding of its own.
    const double q = InvNoncentralF(p, c.df1, c.df2, c.lambda, &status);
    EXPECT_NEAR(NoncentralFCdf(q, c.df1, c.df2, c.lambda), p, 1e-10);
    EXPECT_FALSE(status.limitReached || status.sentinel);
  }
  EXPECT_EQ(NoncentralFCdf(0, 3, 5, 1), 0.0);
  EXPECT_EQ(NoncentralFCdf(-1, 3, 5, 1), 0.0);
  EXPECT_EQ(NoncentralFCdf(2, 0, 5, 1), 0.0);
  EXPECT_EQ(NoncentralFCdf(2, 3, 0, 1), 0.0);
  EXPECT_EQ(NoncentralFCdf(2, 3, 5, -1), 0.0);
}

TEST(NoncentralF, QuantileAndStandIns) {
  EXPECT_NEAR(InvNoncentralF(0.95, 1, 10, 1), 9.2858, 1e-4);
  EXPECT_NEAR(InvNoncentralF(0.95, 1, 10, 1),
              boost::math::quantile(boost::math::non_central_f(1, 10, 1), 0.95), 1e-8);
  Convergence one;
  EXPECT_EQ(InvNoncentralF(1, 1, 10, 1, &one), 999999);
  EXPECT_TRUE(one.sentinel);
  EXPECT_EQ(InvNoncentralF(0, 1, 10, 1), 0.0);
  EXPECT_EQ(InvNoncentralF(1, 0, 10, 1), 0.0);  // the parameters are tested before p >= 1
  EXPECT_EQ(InvNoncentralF(0.5, 1, -10, 1), 0.0);
  EXPECT_EQ(InvNoncentralF(0.5, 1, 10, -1), 0.0);
  // The beta quantile rounds to 1: no finite F quantile can be formed.
  Convergence edge;
  // With x the beta quantile, the F value is proportional to x / (1 - x), which divides by 0 at x
  // = 1. Degrees of freedom 1 and 1 give the shapes 0.5 and 0.5, the case in which the bisection
  // above closes on 1.
  EXPECT_EQ(InvNoncentralF(0.999999999, 1, 1, 1, &edge), 0.0);
  EXPECT_TRUE(edge.sentinel);
}

TEST(BetaAndFRows, RowsTakeTheCentralFunctionOnlyForAZeroNoncentrality) {
  struct RowCase {
    CalculationEntry entry;
    // The rows take the noncentrality as their third input and the value last, while the numeric
    // functions take the value first.
    double a, b, value;  // the first, second and fourth inputs
    double (*central)(double, double, double, Convergence*);
    double (*noncentral)(double, double, double, double, Convergence*);
  };
  const RowCase rows[] = {
      {BetaEntry, 1, 2, 0.7, IncBeta, NoncentralBetaCdf},
      {InverseBetaEntry, 1, 2, 0.05, InvIncBeta, InvNoncentralBeta},
      {FEntry, 1, 10, 3, FCdf, NoncentralFCdf},
      {InverseFEntry, 1, 10, 0.95, InvF, InvNoncentralF},
  };
  for (const RowCase& row : rows) {
    InputVector central({row.a, row.b, 0, row.value});
    const EntryOutcome zero = row.entry(central);
    ASSERT_EQ(zero.kind(), EntryOutcome::Kind::Accepted);
    // Both sides run the same function on the same doubles, so they must match exactly; a
    // tolerance could hide a row that took the other path.
    EXPECT_EQ(zero.results()[0].value, row.central(row.value, row.a, row.b, nullptr));

    InputVector slight({row.a, row.b, 0.000001, row.value});
    const EntryOutcome tiny = row.entry(slight);
    ASSERT_EQ(tiny.kind(), EntryOutcome::Kind::Accepted);
    const double noncentral = row.noncentral(row.value, row.a, row.b, 0.000001, nullptr);
    EXPECT_EQ(tiny.results()[0].value, noncentral);
    // Without this check the test would prove nothing: if both functions gave the same double at
    // 0.000001, the comparison above would pass whichever one the row called.
    EXPECT_NE(noncentral, row.central(row.value, row.a, row.b, nullptr));
  }
}

TEST_F(CycleTest, BetaAndFRowsShowTheirValues) {
  EXPECT_EQ(RunDefaults(1), (Results{"0.9100000000", "0.0900000000"}));
  // With A = 1 and B = 2 the quantile of 0.05 is 1 - sqrt(0.95) = 0.0253205655.
  EXPECT_EQ(RunDefaults(2), (Results{"0.0253205655"}));
  EXPECT_EQ(RunDefaults(9), (Results{"0.8860625878", "0.1139374122"}));
  EXPECT_EQ(RunDefaults(10), (Results{"4.9646027437"}));

  // The Beta and F rows show the probability and its complement, so each pair adds up to 1; the
  // inverse rows show a single value.
  EXPECT_EQ(Run(1, {"1", "2", "1", "0.7"}), (Results{"0.8465062948", "0.1534937052"}));
  EXPECT_EQ(Run(2, {"1", "2", "1", "0.05"}), (Results{"0.0408188694"}));
  EXPECT_EQ(Run(10, {"1", "10", "1", "0.95"}), (Results{"9.2858290246"}));
  // NCP = 0.000001 takes the noncentral path and shows its difference.
  EXPECT_EQ(Run(9, {"1", "10", "0.000001", "3"}), (Results{"0.8860624286", "0.1139375714"}));

  // The Beta row admits X = 0 and X = 1, the Inverse Beta row P = 0 and P = 1.
  EXPECT_EQ(Run(1, {"2", "3", "1", "0"}), (Results{"0.0000000000", "1.0000000000"}));
  EXPECT_EQ(Run(1, {"2", "3", "1", "1"}), (Results{"1.0000000000", "0.0000000000"}));
  EXPECT_EQ(Run(2, {"2", "3", "1", "1"}), (Results{"1.0000000000"}));
  EXPECT_EQ(Run(2, {"2", "3", "1", "0"}), (Results{"0.0000000000"}));
  EXPECT_EQ(Run(10, {"2", "3", "1", "0"}), (Results{"0.0000000000"}));
}

TEST_F(CycleTest, BetaAndFRowsReject) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const std::string beta = "Inputs not accepted (0 < A, 0 < B, 0 <= NCP, 0 <= X <= 1)";
  const std::string inverseBeta = "Inputs not accepted (0 < A, 0 < B, 0 <= NCP, 0 <= P <= 1)";
  const std::string f = "Inputs not accepted (1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= F)";
  // P = 1 is excluded here but allowed for Inverse Beta, because the beta variable ends at 1 while
  // F has no upper bound and so no finite quantile at 1.
  const std::string inverseF = "Inputs not accepted (1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= P < 1)";
  const Case cases[] = {
      {1, {"0", "2", "0", "0.7"}, beta},        {1, {"1", "-2", "0", "0.7"}, beta},
      {1, {"1", "2", "-1", "0.7"}, beta},       {1, {"1", "2", "1", "1.1"}, beta},
      {1, {"1", "2", "1", "-0.1"}, beta},       {2, {"0", "2", "1", "0.5"}, inverseBeta},
      {2, {"1", "0", "1", "0.5"}, inverseBeta}, {2, {"1", "2", "-0.5", "0.5"}, inverseBeta},
      {2, {"1", "2", "1", "1.5"}, inverseBeta}, {2, {"1", "2", "1", "-0.5"}, inverseBeta},
      {9, {"0.5", "10", "0", "3"}, f},          {9, {"1", "0.9", "0", "3"}, f},
      {9, {"1", "10", "-1", "3"}, f},           {9, {"1", "10", "1", "-3"}, f},
      {10, {"1", "10", "0", "1"}, inverseF},    {10, {"1", "10", "1", "1"}, inverseF},
      {10, {"0", "10", "1", "0.5"}, inverseF},  {10, {"1", "0.5", "1", "0.5"}, inverseF},
      {10, {"1", "10", "-1", "0.5"}, inverseF}, {10, {"1", "10", "1", "-0.5"}, inverseF},
  };
  for (const Case& c : cases) {
    // Running the defaults first puts known results on show. A rejected calculation must leave
    // them untouched, which the next line checks.
    const Results before = RunDefaults(c.entry);
    EXPECT_EQ(Run(c.entry, c.inputs), before) << c.entry << " " << c.inputs[3];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Rejected);
    EXPECT_EQ(last.message, c.message);
  }
}

TEST_F(CycleTest, UnconvergedBetaAndFValuesAreNotShown) {
  struct Case {
    int entry;
    Inputs inputs;
    std::string message;
  };
  const Case cases[] = {
      // The series ends on its 10000 terms before the weights peak near 15000.
      {1,
       {"1", "1", "30000", "0.9999"},
       "Prob(0 <= x <= X) could not be computed to the accuracy shown"},
      {9,
       {"2", "2", "30000", "1e6"},
       "Prob(0 <= f <= F) could not be computed to the accuracy shown"},
      {2, {"1", "1", "30000", "0.5"}, "Beta Value (X) could not be computed to the accuracy shown"},
      {10, {"2", "2", "30000", "0.5"}, "F Value could not be computed to the accuracy shown"},
      // The quantile lies below every double: the bisection spends its 1000 evaluations.
      {2, {"2e-4", "1", "1", "0.5"}, "Beta Value (X) could not be computed to the accuracy shown"},
      // The beta quantile rounds to 1, so the F quantile comes back as its stand-in 0.
      {10, {"1", "1", "1", "0.999999999"}, "F Value could not be computed to the accuracy shown"},
      // The incomplete beta cannot be summed for shapes this large.
      {1,
       {"1e11", "1e11", "1", "0.5"},
       "Prob(0 <= x <= X) could not be computed: the computation has no finite result"},
      {2,
       {"1e11", "1e11", "1", "0.3"},
       "Beta Value (X) could not be computed: the computation has no finite result"},
  };
  for (const Case& c : cases) {
    // Unlike a rejection, a failure blanks the results: two empty strings for the odd entries 1
    // and 9, which show a probability and its complement, and one for the inverse rows 2 and 10.
    EXPECT_EQ(Run(c.entry, c.inputs), (Results(c.entry % 2 == 1 ? 2 : 1, "")))
        << c.entry << " " << c.inputs[2];
    EXPECT_EQ(last.kind, CalculationReport::Kind::Failed);
    EXPECT_EQ(last.message, c.message);
  }
}

}  // namespace
}  // namespace probcalc
