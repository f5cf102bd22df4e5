// Normal distribution.
//
// NormalCdf is built on the error function and is exactly 0 or 1 beyond
// +-7.  InvNormal starts from the rational approximations of Applied
// Statistics algorithm AS 111 (Beasley and Springer, 1977), coefficients held
// to seven decimals, and refines with at most ten third-order steps.
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// Evaluates the normal distribution in both directions and wraps each direction as a calculation
// entry. NormalCdf turns z into a probability through Erf; InvNormal takes a first guess from
// InvNormalStart and corrects it against NormalCdf until the probabilities agree within Precision.
// Each entry hands its own Convergence down, so a limit reached below turns the outcome into a
// failure.
constexpr double kSqrtHalf = 0.707106781186548;      // 1 / sqrt(2)
constexpr double kInvSqrtTwoPi = 0.398942280401433;  // 1 / sqrt(2 pi)
constexpr std::int16_t kInvNormalIterations = 10;

}  // namespace

double NormalCdf(double z, Convergence* status) {
  if (z > 7) return 1.0;
  if (z < -7) return 0.0;
  return (Erf(z * kSqrtHalf, status) + 1) / 2;
}

void InvNormalStart(double p, double& z) {
  constexpr double a0 = 2.5066282;
  constexpr double a1 = -18.6150006;
  constexpr double a2 = 41.3911977;
  constexpr double a3 = -25.4410605;
  constexpr double b1 = -8.4735109;
  constexpr double b2 = 23.0833674;
  constexpr double b3 = -21.062241;
  constexpr double b4 = 3.1308291;
  constexpr double c0 = -2.7871893;
  constexpr double c1 = -2.2979648;
  constexpr double c2 = 4.8501413;
  constexpr double c3 = 2.3212128;
  constexpr double d1 = 3.5438892;
  constexpr double d2 = 1.6370678;

  if (p > 0.999999) {
    z = 5.1;
    return;
  }
  if (p < 1e-06) {
    z = -5.1;
    return;
  }
  const double q = p - 0.5;
  // Central range, p from 0.08 to 0.92: the ratio depends on q squared, so the factor q alone
  // gives the sign.
  if (std::fabs(q) <= 0.42) {
    const double r = q * q;
    z = q * (((a3 * r + a2) * r + a1) * r + a0) / ((((b4 * r + b3) * r + b2) * r + b1) * r + 1);
    return;
  }
  // The tails work on the smaller of p and 1 - p. For p = 0.975, r goes from 0.025 to about 1.92
  // and z comes out near 1.96.
  double r = q > 0 ? 1 - p : p;
  r = std::sqrt(-std::log(r));
  z = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1);
  if (q < 0) z = -z;
}

double InvNormal(double p, Convergence* status) {
  if (p >= 1) return detail::Sentinel(status, detail::kStandInNine);
  if (p <= 0) return detail::Sentinel(status, -detail::kStandInNine);
  double z = 0;
  InvNormalStart(p, z);
  std::int16_t iter = 0;
  double diff = 0;
  do {
    iter = static_cast<std::int16_t>(iter + 1);
    // The flags in status are never cleared, so a limit reached in an early pass still marks the
    // final quantile.
    const double P = NormalCdf(z, status);
    diff = p - P;
    const double dens = kInvSqrtTwoPi * std::exp((-z / 2) * z);
    const double d = diff / dens;
    // The third-order expansion z + d + z d^2 / 2 + (2 z^2 + 1) d^3 / 6 of
    // the inverse about z.
    const double e3 = (2 * z * z + 1) * d / 3;
    const double e2 = ((z + e3) * d) / 2;
    z = z + (e2 + 1) * d;
  } while (!(std::fabs(diff) < Precision) && iter < kInvNormalIterations);
  // The negated test counts a NaN diff as unconverged. diff belongs to the z before the last step,
  // so the returned z is one correction further on.
  if (!(std::fabs(diff) < Precision)) detail::LimitReached(status);
  detail::Count(status, iter);
  return z;
}

EntryOutcome NormalEntry(InputVector& x) {
  const double mean = x(1);
  const double sigma = x(2);
  const double value = x(3);
  // A negative sigma is accepted and reverses the sign of z.
  if (!(sigma != 0)) return EntryOutcome::Rejected("Sigma <> 0");
  const double z = (value - mean) / sigma;
  Convergence status;
  const double p = NormalCdf(z, &status);
  EntryOutcome out;
  out.Value(0, z, -detail::kInfinity, detail::kInfinity);
  out.Probability(1, p, status);
  out.Probability(2, 1 - p, status);
  return out;
}

EntryOutcome InverseNormalEntry(InputVector& x) {
  const double mean = x(1);
  const double sigma = x(2);
  const double p = x(3);
  if (!(sigma != 0 && 0 < p && p < 1)) return EntryOutcome::Rejected("Sigma <> 0, 0 < P < 1");
  Convergence status;
  const double z = InvNormal(p, &status);
  EntryOutcome out;
  out.Value(0, z, -detail::kInfinity, detail::kInfinity, status);
  out.Value(1, z * sigma + mean, -detail::kInfinity, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
