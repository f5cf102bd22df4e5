// The accurate studentized range against the 50-digit references of
// tests/data/studentized_range.tsv (q, K, DF, P(Q <= q), P(Q > q)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/accurate.h"
#include "tests/accurate_requirement.h"

namespace probcalc {
namespace {

using testing::ReadTable;
using testing::RequirementRatio;

// The smallest true value the mode must show.
constexpr double kSmallestShown = 1e-300;

// Every row of a table (q, K, DF, P, upper) within the requirement, both
// parts.
void ExpectTableMeetsTheRequirement(const std::vector<std::vector<double>>& rows) {
  for (const auto& row : rows) {
    const double q = row[0], k = row[1], df = row[2];
    for (int part = 0; part < 2; ++part) {
      const double truth = row[3 + static_cast<std::size_t>(part)];
      Convergence status;
      const double value = part == 0 ? AccurateStudentizedRangeCdf(q, k, df, &status)
                                     : AccurateStudentizedRangeTail(q, k, df, &status);
      SCOPED_TRACE(::testing::Message()
                   << (part == 0 ? "P" : "upper tail") << " at q " << q << ", K " << k << ", DF "
                   << df << ": " << value << " for " << truth);
      if (truth < kSmallestShown) {
        // Below what the mode must show: reported as beyond reach, or
        // shown right (a normal double such as 1.016e-301).
        if (!status.limitReached) {
          EXPECT_LE(RequirementRatio(value, truth), 1.0);
        }
        continue;
      }
      ASSERT_FALSE(status.limitReached);
      EXPECT_LE(RequirementRatio(value, truth), 1.0);
    }
  }
}

TEST(AccurateStudentizedRange, ProbabilityAndTailMeetTheRequirement) {
  const auto rows = ReadTable("studentized_range.tsv");
  ASSERT_GE(rows.size(), 200u);
  ExpectTableMeetsTheRequirement(rows);
}

// P from 1e-300 to 1e-10 at moderate DF, whole and not.
TEST(AccurateStudentizedRange, FarLowerTailMeetsTheRequirement) {
  const auto rows = ReadTable("studentized_range_lower_tail.tsv");
  ASSERT_FALSE(rows.empty());
  ExpectTableMeetsTheRequirement(rows);
}

// The row truncates DF: at DF 22.2 it shows P at DF 22 (about 1e-24 at
// this R), which lies some 10% above P at DF 22.2.
TEST(AccurateStudentizedRange, EntryComputesAtTheTruncatedDf) {
  const auto rows = ReadTable("studentized_range_lower_tail.tsv");
  double atWhole = 0;
  double atTyped = 0;
  for (const auto& row : rows) {
    if (row[0] != 0.6409560324 || row[1] != 55) continue;
    if (row[2] == 22) atWhole = row[3];
    if (row[2] == 22.2) atTyped = row[3];
  }
  ASSERT_GT(atWhole, 0);
  ASSERT_GT(atTyped, 0);
  InputVector x({22.2, 55, 0.6409560324, 0});
  const EntryOutcome out = AccurateStudentizedRangeEntry(x);
  ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
  EXPECT_EQ(x(1), 22);
  EXPECT_LE(RequirementRatio(out.results()[0].value, atWhole), 1.0);
  EXPECT_GT(RequirementRatio(out.results()[0].value, atTyped), 1.0);
}

TEST(AccurateStudentizedRange, TailAtLargeRangesIsATail) {
  // q = 10000, K 2, DF 2: 1.99999994e-8, not 0 and not 1 - P.
  Convergence status;
  const double tail = AccurateStudentizedRangeTail(1e4, 2, 2, &status);
  EXPECT_FALSE(status.limitReached);
  EXPECT_NEAR(tail, 1.99999994e-8, 1e-15);
}

// The quantile fed back through the probability: within what the
// requirement allows the quantile, times the density, of P.
TEST(AccurateStudentizedRange, QuantileFedBackGivesItsProbability) {
  struct Case {
    double p, k, df;
  };
  const Case cases[] = {{0.95, 4, 9},
                        {0.5, 2, 1},
                        {1e-12, 2, 1},
                        {1e-12, 200, 1},
                        {1 - 1e-12, 3, 1},
                        {1 - 1e-12, 200, 1000},
                        {0.99, 10, 2},
                        {1e-6, 10, 1e15},
                        {0.999, 100, 10},
                        {1e-12, 10, INFINITY},
                        {1 - 1e-12, 10, INFINITY},
                        {0.3, 200, 3},
                        {1e-300, 2, 1},
                        {1e-24, 55, 22},
                        {1e-24, 55, 22.2},
                        {1e-100, 55, 1},
                        {1e-300, 200, 137}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "P " << c.p << ", K " << c.k << ", DF " << c.df);
    Convergence status;
    const double q = AccurateInvStudentizedRange(c.p, c.k, c.df, &status);
    ASSERT_FALSE(status.limitReached);
    Convergence back;
    const bool upper = c.p > 0.5;
    const double part = upper ? AccurateStudentizedRangeTail(q, c.k, c.df, &back)
                              : AccurateStudentizedRangeCdf(q, c.k, c.df, &back);
    const double density = AccurateStudentizedRangeDensity(q, c.k, c.df, &back);
    ASSERT_FALSE(back.limitReached);
    const double target = upper ? 1 - c.p : c.p;
    const double allowedQ = q < 1e-5 ? 1e-11 * q : 1e-12 * std::max(1.0, q);
    EXPECT_LE(std::fabs(part - target), density * allowedQ + 1e-13 * target) << "q " << q;
  }
}

TEST(AccurateStudentizedRange, EntryChecksAndTruncatesAsTheClassicRow) {
  InputVector x({9.7, 4.2, 2.0, 0});
  const EntryOutcome out = AccurateStudentizedRangeEntry(x);
  EXPECT_EQ(x(1), 9);
  EXPECT_EQ(x(2), 4);
  ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
  EXPECT_NEAR(out.results()[0].value + out.results()[1].value, 1, 1e-15);
  InputVector bad({9, 201, 2.0, 0});
  EXPECT_EQ(AccurateStudentizedRangeEntry(bad).kind(), EntryOutcome::Kind::Rejected);
  EXPECT_EQ(AccurateStudentizedRangeEntry(bad).conditions(), "1 <= DF, 2 <= K <= 200, 0 <= R");
  InputVector inverse({9, 4, 1.0, 0});
  EXPECT_EQ(AccurateInverseStudentizedRangeEntry(inverse).conditions(),
            "1 <= DF, 2 <= K <= 200, 0 < P < 1");
}

}  // namespace
}  // namespace probcalc
