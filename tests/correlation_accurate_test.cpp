// The accurate sample correlation coefficient against the 50-digit
// references of tests/data/correlation.tsv (N, Rho, r, P(R <= r), P(R > r)).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "numeric/accurate.h"
#include "tests/accurate_requirement.h"

namespace probcalc {
namespace {

using testing::ReadTable;
using testing::RequirementRatio;

// Checks the accurate correlation functions in four ways: against table values, by putting a
// quantile back through the distribution, at extreme inputs, and through the outcomes of the row
// entries. The first two tests require limitReached to stay clear before they judge a value,
// because an unfinished value says nothing about accuracy. This constant marks the one exception:
// a truth below 1e-300 goes unjudged when the limit was reached.
constexpr double kSmallestShown = 1e-300;

TEST(AccurateCorrelation, ProbabilityAndTailMeetTheRequirement) {
  auto rows = ReadTable("correlation.tsv");
  ASSERT_GE(rows.size(), 250u);
  // N 1e5 to 1e15 out to the far tails.
  const auto many = ReadTable("correlation_many_pairs.tsv");
  ASSERT_GE(many.size(), 100u);
  // One loop serves both tables because they share a column order: N, Rho, r, then the lower and
  // upper probabilities that `part` picks as columns 3 and 4.
  rows.insert(rows.end(), many.begin(), many.end());
  for (const auto& row : rows) {
    const double n = row[0], rho = row[1], r = row[2];
    for (int part = 0; part < 2; ++part) {
      const double truth = row[3 + static_cast<std::size_t>(part)];
      Convergence status;
      const double value = part == 0 ? AccurateCorrelationCdf(r, n, rho, &status)
                                     : AccurateCorrelationTail(r, n, rho, &status);
      SCOPED_TRACE(::testing::Message()
                   << (part == 0 ? "P" : "upper tail") << " at N " << n << ", Rho " << rho << ", r "
                   << r << ": " << value << " for " << truth);
      // Both conditions must hold: a truth of 1e-310 with a clear flag is still judged, and a
      // truth of 1e-200 with the flag set fails the next line.
      if (truth < kSmallestShown && status.limitReached) continue;
      ASSERT_FALSE(status.limitReached);
      EXPECT_LE(RequirementRatio(value, truth), 1.0);
    }
  }
}

TEST(AccurateCorrelation, QuantileFedBackGivesItsProbability) {
  struct Case {
    double p, n, rho;
  };
  const Case cases[] = {
      {0.95, 10, 0.2},      {0.5, 3, 0.5},           {1e-12, 10, 0},           {1 - 1e-12, 1e6, 0},
      {0.05, 3.5, -0.5},    {0.999, 1000, 0.9},      {1e-6, 10, 0.9},          {0.3, 100, -0.2},
      {0.5, 3, 0.999},      {1e-9, 3, 0.999},        {1 - 1e-12, 3.5, -0.999}, {0.5, 1e15, 0.5},
      {1e-12, 1e12, -0.9},  {1 - 1e-12, 1e8, 0.999}, {0.95, 1e6, 0.2},         {1e-12, 1e3, 0.999},
      {1 - 1e-12, 10, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "P " << c.p << ", N " << c.n << ", Rho " << c.rho);
    Convergence status;
    const double r = AccurateInvCorrelation(c.p, c.n, c.rho, &status);
    ASSERT_FALSE(status.limitReached);
    Convergence back;
    // The smaller side is compared so that a relative error stays visible: for P = 1 - 1e-12 the
    // target is about 1e-12 instead of nearly 1. The subtraction 1 - P is exact for P between 0.5
    // and 1.
    const bool upper = c.p > 0.5;
    const double part = upper ? AccurateCorrelationTail(r, c.n, c.rho, &back)
                              : AccurateCorrelationCdf(r, c.n, c.rho, &back);
    const double density = AccurateCorrelationDensity(r, c.n, c.rho, &back);
    ASSERT_FALSE(back.limitReached);
    const double target = upper ? 1 - c.p : c.p;
    // Density times an error in r gives the error in probability. The error allowed in r is 1e-12,
    // but relative near zero: r = 1e-7 may be off by only 1e-18.
    const double allowed = std::fabs(r) < 1e-5 ? 1e-11 * std::fabs(r) : 1e-12;
    EXPECT_LE(std::fabs(part - target), density * allowed + 1e-13 * target) << "r " << r;
  }
}

// Extreme inputs end with a value or a failure, never an exception (Boost's
// noncentral t throws a rounding error at some extreme noncentralities).
TEST(AccurateCorrelation, ExtremeInputsEndWithAnOutcome) {
  const std::array<double, 4> cases[] = {
      {3, 0.9999999, 0.99, 0}, {1e300, 0, 0.5, 0}, {1e15, 0, 1e-10, 0}, {3, -0.5, -1, 0}};
  for (const auto& c : cases) {
    InputVector x(c);
    EXPECT_NO_THROW(AccurateCorrelationEntry(x));
    // The third slot now holds P instead of r.
    InputVector inverse({c[0], c[1], 1e-12, 0});
    EXPECT_NO_THROW(AccurateInverseCorrelationEntry(inverse));
  }
}

TEST(AccurateCorrelation, EntriesCheckAsTheClassicRows) {
  InputVector bad({2.5, 0.2, 0.5, 0});
  EXPECT_EQ(AccurateCorrelationEntry(bad).conditions(), "3 <= N, -1 < Rho < 1, -1 <= R <= 1");
  InputVector inverse({10, 1, 0.5, 0});
  EXPECT_EQ(AccurateInverseCorrelationEntry(inverse).conditions(),
            "3 <= N, -1 < Rho < 1, 0 <= P <= 1");
  InputVector x({10, 0.2, 0.5, 0});
  const EntryOutcome out = AccurateCorrelationEntry(x);
  ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
  EXPECT_NEAR(out.results()[0].value + out.results()[1].value, 1, 1e-15);
}

}  // namespace
}  // namespace probcalc
