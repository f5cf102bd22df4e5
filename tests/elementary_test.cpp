// Atan2 and LnGamma, and the two shared values.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"

namespace probcalc {
namespace {

TEST(Pi, IsTheFifteenDigitDecimalNotTheNearestDouble) {
  EXPECT_EQ(Pi, 3.14159265358979);
  EXPECT_NEAR(M_PI - Pi, 3.2e-15, 1e-16);
}

TEST(Atan2, DecidesBySignsOrdinateFirst) {
  struct Case {
    double y, x, expected;
  };
  const Case cases[] = {
      {0, 0, 0.0},
      {1, 0, Pi / 2},
      {-1, 0, -Pi / 2},
      {1, 1, std::atan(1.0)},
      {-1, 1, -std::atan(1.0)},
      {0, -1, Pi},  // an ordinate of 0 counts as non-negative
      {1, -1, Pi + std::atan(-1.0)},
      {-1, -1, -Pi + std::atan(1.0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Atan2(c.y, c.x), c.expected) << c.y << ", " << c.x;
  EXPECT_EQ(Atan2(1, 0), 1.570796326794895);
}

TEST(LnGamma, MatchesKnownValuesAndGuards) {
  struct Case {
    double x, expected, tolerance;
  };
  const Case cases[] = {
      {0.5, 0.5723649429247, 1e-13},  // ln sqrt(pi)
      {1, 0.0, 1e-14},                // shifted five times, 720 = 6!
      {2, 0.0, 1e-14},
      {7, std::log(720.0), 1e-14},  // no shift
      {6.999, std::lgamma(6.999), 1e-13},
      {10, 12.8018274800815, 1e-13},  // ln 9!
      {100, std::lgamma(100.0), 1e-12},
      {1e-8, std::lgamma(1e-8), 1e-12},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LnGamma(c.x), c.expected, c.tolerance) << c.x;
  EXPECT_EQ(LnGamma(0), 0.0);
  EXPECT_EQ(LnGamma(-2.5), 0.0);  // also where Gamma is defined
  EXPECT_EQ(LnGamma(-1), 0.0);
}

}  // namespace
}  // namespace probcalc
