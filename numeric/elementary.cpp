// Shared numeric values and the elementary functions Atan2 and LnGamma.
//
// LnGamma uses Stirling's asymptotic series with eight Bernoulli terms after
// shifting the argument to 7 or above, where eight terms are accurate to
// double precision.
#include <cmath>

#include "numeric/numeric.h"

namespace probcalc {

double Precision = 1e-10;

double Atan2(double y, double x) {
  if (x == 0) {
    if (y == 0) return 0.0;
    return y > 0 ? Pi / 2 : -Pi / 2;
  }
  if (x > 0) return std::atan(y / x);
  if (y >= 0) return Pi + std::atan(y / x);
  return -Pi + std::atan(y / x);
}

double LnGamma(double x) {
  if (x <= 0) return 0.0;

  // The Bernoulli-number coefficients B(2k) / (2k (2k - 1)), k = 1 to 8.
  constexpr double c1 = 1.0 / 12;
  constexpr double c2 = -1.0 / 360;
  constexpr double c3 = 1.0 / 1260;
  constexpr double c4 = -1.0 / 1680;
  constexpr double c5 = 5.0 / 5940;
  constexpr double c6 = -691.0 / 360360;
  constexpr double c7 = 7.0 / 1092;
  constexpr double c8 = -3617.0 / 122400;
  // ln sqrt(2 pi) to 15 significant digits.
  constexpr double kHalfLnTwoPi = 0.918938533204673;

  // Shift to z >= 7: ln Gamma(x) = ln Gamma(z) - ln(x (x+1) ... (z-1)).
  double z = x;
  double s = 0;
  if (z < 7) {
    double m = z;
    for (;;) {
      z = z + 1;
      if (z >= 7) break;
      m = m * z;
    }
    s = -std::log(m);
  }
  const double r = 1 / (z * z);
  const double series =
      ((((((c8 * r + c7) * r + c6) * r + c5) * r + c4) * r + c3) * r + c2) * r + c1;
  return s + (z - 0.5) * std::log(z) - z + kHalfLnTwoPi + series / z;
}

}  // namespace probcalc
