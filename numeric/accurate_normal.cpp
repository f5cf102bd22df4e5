// Accurate normal distribution (rows 13 and 14).
//
// Method: Boost.Math's normal distribution: the lower tail is
// erfc(-z / sqrt 2) / 2 and the upper tail erfc(z / sqrt 2) / 2, each a tail
// of its own, so both keep their significant digits far out (z = +-38 gives
// about 2.9e-316, which underflows the double: that is reported, not shown),
// in double (below).  The quantile is -sqrt 2 erfc_inv(2 p), from the
// complement 1 - P above P = 1/2, in long double: Mean + z Sigma may cancel,
// and then every digit of z counts.  erfc and erfc_inv are Boost's rational approximations
// (Boost.Math documentation, "Error Functions" and "Error Function Inverses").
//
// The z of row 13 is formed from the inputs in long double, so that the
// difference X - Mean and the division by Sigma (negative Sigma mirrors the
// distribution, as the classic row does) add no error the double would show.
#include <boost/math/distributions/normal.hpp>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_double.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::Real;

using Normal = boost::math::normal_distribution<Real, Policy>;
using NormalDouble = boost::math::normal_distribution<double, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The tails in double: Boost's double erfc is within a few units in the
// last place wherever its value is a normal double, and rounding z to double
// changes a tail by at most z^2 2^-53 relative (2e-13 at z = 38), well
// inside what the rows show; at a fifth of the long double's time.
AccurateTails NormalTailsOf(Real z, Convergence* status) {
  const NormalDouble dist;
  const double zd = static_cast<double>(z);
  AccurateTails t;
  t.lower = Positive(Guard([&] { return Real(boost::math::cdf(dist, zd)); }, status), status);
  t.upper = Positive(
      Guard([&] { return Real(boost::math::cdf(boost::math::complement(dist, zd))); }, status),
      status);
  return t;
}

Real NormalQuantileOf(double p, Convergence* status) {
  const Normal dist;
  if (p <= 0.5) return Guard([&] { return boost::math::quantile(dist, Real(p)); }, status);
  return Guard([&] { return boost::math::quantile(boost::math::complement(dist, Real(1 - p))); },
               status);
}

}  // namespace

AccurateTails AccurateNormalTails(double z, Convergence* status) {
  return NormalTailsOf(z, status);
}

double AccurateNormalQuantile(double p, Convergence* status) {
  return static_cast<double>(NormalQuantileOf(p, status));
}

EntryOutcome AccurateNormalEntry(InputVector& x) {
  const double mean = x(1);
  const double sigma = x(2);
  const double value = x(3);
  if (!(sigma != 0)) return EntryOutcome::Rejected("Sigma <> 0");
  double zd = 0;
  if (AccurateTails t; accurate_detail::NormalTailsInDouble(value, mean, sigma, zd, t)) {
    EntryOutcome out;
    out.Value(0, zd, -kInfinity, kInfinity);
    out.Probability(1, t.lower);
    out.Probability(2, t.upper);
    return out;
  }
  return accurate_detail::Shielded([&] {
    const Real z = (Real(value) - mean) / sigma;
    Convergence status;
    const AccurateTails t = NormalTailsOf(z, &status);
    EntryOutcome out;
    out.Value(0, static_cast<double>(z), -kInfinity, kInfinity);
    out.Probability(1, t.lower, status);
    out.Probability(2, t.upper, status);
    return out;
  });
}

EntryOutcome AccurateInverseNormalEntry(InputVector& x) {
  const double mean = x(1);
  const double sigma = x(2);
  const double p = x(3);
  if (!(sigma != 0 && 0 < p && p < 1)) return EntryOutcome::Rejected("Sigma <> 0, 0 < P < 1");
  if (double z, v; accurate_detail::NormalQuantileInDouble(p, mean, sigma, z, v)) [[likely]] {
    EntryOutcome out;
    out.Value(0, z, -kInfinity, kInfinity);
    out.Value(1, v, -kInfinity, kInfinity);
    return out;
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const Real z = NormalQuantileOf(p, &status);
    EntryOutcome out;
    out.Value(0, static_cast<double>(z), -kInfinity, kInfinity, status);
    out.Value(1, static_cast<double>(z * sigma + mean), -kInfinity, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
