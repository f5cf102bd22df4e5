// Accurate t distribution, central and noncentral (rows 15 and 16).
//
// Method: Boost.Math in long double.  The central t is Boost's
// students_t_distribution: the incomplete beta at DF / (DF + T^2) (or at
// T^2 / (DF + T^2) where that is the smaller), each tail computed as itself,
// with no normal approximation at large DF; its quantile is Boost's
// (Shaw's expansions and the incomplete beta inverse; W. T. Shaw, "New
// methods for simulating the Student t distribution", J. Comp. Finance 9
// (2006)).  The noncentral t is Boost's non_central_t_distribution: Benton
// and Krishnamoorthy's series of incomplete betas summed outward from the
// Poisson mode (CSDA 43 (2003) 249-267), the upper tail as a tail of its own,
// and its quantile a root search on the smaller tail.
//
// Where Boost falls short: below T = 0 its noncentral lower tail comes from
// a reflection that keeps the absolute error but not the relative one (DF
// 10, NCP 5, T -3: 2.4581259879e-12, off in the ninth digit).  A lower tail
// at T < 0 below 1e-5 is therefore the mixture over W = chi2(DF) / DF,
//   P(T <= t) = integral of f_W(w) Phi(t sqrt(w) - NCP) dw,
// whose integrand is positive and whose Phi is an erfc tail: tanh-sinh on
// (0, 1] and exp-sinh on [1, infinity) in long double (Boost.Math
// quadrature), split at the peak of f_W.
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::Real;

using StudentsT = boost::math::students_t_distribution<Real, Policy>;
using NoncentralT = boost::math::non_central_t_distribution<Real, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

template <typename Dist>
AccurateTails TailsOf(const Dist& dist, Real x, Convergence* status) {
  AccurateTails t;
  t.lower = Positive(Guard([&] { return boost::math::cdf(dist, x); }, status), status);
  t.upper = Positive(
      Guard([&] { return boost::math::cdf(boost::math::complement(dist, x)); }, status), status);
  return t;
}

template <typename Dist>
Real QuantileOf(const Dist& dist, double p, Convergence* status) {
  if (p <= 0.5) return Guard([&] { return boost::math::quantile(dist, Real(p)); }, status);
  return Guard([&] { return boost::math::quantile(boost::math::complement(dist, Real(1 - p))); },
               status);
}

// A tail below this is shown in exponent form and needs its relative digits.
constexpr Real kFarTail = 1e-5L;

// The largest DF whose chi-square mixing density the quadrature resolves
// (its peak is sqrt(2 / DF) wide).
constexpr Real kMixtureDfBound = 1e7L;

// P(T <= t) of the noncentral t at t < 0 by the mixture integral.
Real NoncentralLowerByMixture(Real t, Real df, Real ncp, Convergence* status) {
  const Real half = df / 2;
  const auto integrand = [&](Real w) -> Real {
    if (!(w > 0)) return 0;
    const Real density = half * boost::math::gamma_p_derivative(half, half * w, Policy());
    const Real y = t * std::sqrt(w) - ncp;
    return density * boost::math::erfc(-y / boost::math::constants::root_two<Real>(), Policy()) / 2;
  };
  return Guard(
      [&] {
        static thread_local boost::math::quadrature::tanh_sinh<Real, Policy> inner;
        static thread_local boost::math::quadrature::exp_sinh<Real, Policy> outer;
        constexpr Real tolerance = 1e-17L;
        return inner.integrate(integrand, Real(0), Real(1), tolerance) +
               outer.integrate(integrand, Real(1), std::numeric_limits<Real>::infinity(),
                               tolerance);
      },
      status);
}

}  // namespace

AccurateTails AccurateTTails(double t, double df, double ncp, Convergence* status) {
  if (ncp == 0) return TailsOf(StudentsT(df), t, status);
  AccurateTails tails = TailsOf(NoncentralT(df, ncp), t, status);
  if (t < 0 && tails.lower < kFarTail && df <= kMixtureDfBound) {
    tails.lower = Positive(NoncentralLowerByMixture(t, df, ncp, status), status);
  }
  return tails;
}

double AccurateTQuantile(double p, double df, double ncp, Convergence* status) {
  const Real q =
      ncp == 0 ? QuantileOf(StudentsT(df), p, status) : QuantileOf(NoncentralT(df, ncp), p, status);
  const double d = static_cast<double>(q);
  // A nonzero quantile that underflows the double has lost its digits; the
  // central quantile at P = 1/2 is 0 exactly.
  if (d == 0 && !(ncp == 0 && p == 0.5)) {
    accurate_detail::Positive(q, status);
  } else {
    accurate_detail::NormalOrZero(q, status);
  }
  return d;
}

EntryOutcome AccurateTEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double value = x(3);
  if (!(df >= 1 && ncp >= 0)) return EntryOutcome::Rejected("1 <= DF, 0 <= NCP");
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateTTails(value, df, ncp, &status), status);
  });
}

EntryOutcome AccurateInverseTEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double p = x(3);
  if (!(df >= 1 && p > 0 && p < 1)) return EntryOutcome::Rejected("1 <= DF, 0 < P < 1");
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double t = AccurateTQuantile(p, df, ncp, &status);
    EntryOutcome out;
    out.Value(0, t, -kInfinity, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
