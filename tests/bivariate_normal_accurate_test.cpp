// The accurate bivariate normal against the 50-digit references of
// tests/data/bivariate_normal.tsv (h, k, r, P(X < h, Y < k)).
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/accurate.h"
#include "tests/accurate_requirement.h"

namespace probcalc {
namespace {

using testing::ReadTable;
using testing::RequirementRatio;

constexpr double kSmallestShown = 1e-300;

TEST(AccurateBivariateNormal, MeetsTheRequirementOnTheReferenceGrid) {
  const auto rows = ReadTable("bivariate_normal.tsv");
  ASSERT_GE(rows.size(), 600u);
  for (const auto& row : rows) {
    const double h = row[0], k = row[1], r = row[2], truth = row[3];
    Convergence status;
    const double value = AccurateBivariateNormalCdf(h, k, r, &status);
    SCOPED_TRACE(::testing::Message()
                 << "h " << h << ", k " << k << ", r " << r << ": " << value << " for " << truth);
    if (truth < kSmallestShown) {
      // Below what the mode must show: reported as beyond reach, or shown
      // right.
      if (!status.limitReached) {
        EXPECT_LE(RequirementRatio(value, truth), 1.0);
      }
      continue;
    }
    ASSERT_FALSE(status.limitReached);
    EXPECT_LE(RequirementRatio(value, truth), 1.0);
  }
}

TEST(AccurateBivariateNormal, EntryChecksAsTheClassicRow) {
  InputVector x({1, 2, 0.5, 0});
  const EntryOutcome out = AccurateBivariateNormalEntry(x);
  ASSERT_EQ(out.kind(), EntryOutcome::Kind::Accepted);
  EXPECT_NEAR(out.results()[0].value, 0.8318608311308806, 1e-15);
  for (const double r : {-1.0, 1.0, 2.0, std::nan("")}) {
    InputVector bad({1, 2, r, 0});
    EXPECT_EQ(AccurateBivariateNormalEntry(bad).conditions(), "-1 < r < 1");
  }
}

}  // namespace
}  // namespace probcalc
