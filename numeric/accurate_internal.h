// What the accurate methods share: the Boost.Math policy under which every
// call reports a failure as a value, the guard that turns such a report (or
// any exception) into a Convergence flag, and the checks that keep a value
// beyond the reach of the method from being shown.  Not part of the
// library's interface.
#ifndef PROBCALC_NUMERIC_ACCURATE_INTERNAL_H
#define PROBCALC_NUMERIC_ACCURATE_INTERNAL_H

#include <algorithm>
#include <array>
#include <boost/math/distributions/complement.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/roots.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/beta_large_shapes.h"
#include "numeric/numeric.h"

namespace probcalc::accurate_detail {

namespace bp = boost::math::policies;

// Domain, pole, evaluation and indeterminate-result errors set errno to EDOM
// and give back a value (NaN, or the last iterate of a series); an overflow
// gives infinity; underflow and denormals are results, not errors.  The
// calls work in long double throughout, so nothing is promoted further.
using Policy =
    bp::policy<bp::domain_error<bp::errno_on_error>, bp::pole_error<bp::errno_on_error>,
               bp::overflow_error<bp::errno_on_error>, bp::underflow_error<bp::ignore_error>,
               bp::denorm_error<bp::ignore_error>, bp::evaluation_error<bp::errno_on_error>,
               bp::rounding_error<bp::errno_on_error>,
               bp::indeterminate_result_error<bp::errno_on_error>, bp::promote_float<false>,
               bp::promote_double<false>>;

using Real = long double;

// The smallest positive normal double: a nonzero value below it has lost
// digits in the double that the entry shows.
inline constexpr double kLeastNormal = std::numeric_limits<double>::min();

// Boost's incomplete beta in long double keeps the digits the rows show
// while the smaller shape is at most this; beyond it (both shapes huge: F
// with both DF above 4e9, a binomial with N above 4e9 near its centre) its
// power terms lose them (1e-8 relative at 1e12), and the rows use the
// large-shape expansion of beta_large_shapes.h (the noncentral ones its
// Poisson mixture) instead.
inline constexpr Real kShapeReach = 2e9L;

// The largest noncentrality whose values the rows promise.
inline constexpr double kNcpBound = 1e5;

// Whether both shapes of an incomplete beta lie beyond kShapeReach.
inline bool BothShapesLarge(Real a, Real b) {
  return std::min(a, b) > kShapeReach;
}

// Runs f (a call of Boost.Math under Policy) and records in status every way
// it can have failed: an EDOM report, a non-finite value or an exception.
template <typename F>
Real Guard(F f, Convergence* status) {
  errno = 0;
  Real v = std::numeric_limits<Real>::quiet_NaN();
  try {
    v = f();
  } catch (...) {
    v = std::numeric_limits<Real>::quiet_NaN();
  }
  const bool failed = errno == EDOM || !std::isfinite(static_cast<double>(v));
  errno = 0;
  if (failed && status != nullptr) status->limitReached = true;
  return v;
}

// A probability that the distribution cannot give exactly 0 here (its point
// lies inside the support): a 0 or a subnormal double is a value below the
// least the double shows with all its digits, not an answer.
inline double Positive(Real v, Convergence* status) {
  const double d = static_cast<double>(v);
  if (!(d >= kLeastNormal) && status != nullptr) status->limitReached = true;
  return d;
}

// A value that may be 0 exactly (a tail at the end of the support), but
// whose nonzero values must be normal doubles.
inline double NormalOrZero(Real v, Convergence* status) {
  const double d = static_cast<double>(v);
  if (d != 0 && !(std::fabs(d) >= kLeastNormal) && status != nullptr) status->limitReached = true;
  return d;
}

// I_x(a, b) and 1 - I_x(a, b) for both shapes beyond kShapeReach, by the
// large-shape expansion, from lambda = a - (a + b) x as the caller formed it
// without rounding (ExactSum, ExactProduct); a failure is recorded in status.
inline std::array<Real, 2> LargeShapeTailsRaw(Real a, Real b, Real lambda, Convergence* status) {
  std::array<Real, 2> tails{std::numeric_limits<Real>::quiet_NaN(),
                            std::numeric_limits<Real>::quiet_NaN()};
  Guard(
      [&] {
        tails = LargeShapeTails(a, b, lambda, Policy());
        return tails[0] + tails[1];
      },
      status);
  return tails;
}

// The same as the tails a row shows: each a normal double.
inline AccurateTails LargeShapeTailsOf(Real a, Real b, Real lambda, Convergence* status) {
  const std::array<Real, 2> tails = LargeShapeTailsRaw(a, b, lambda, status);
  AccurateTails t;
  t.lower = Positive(tails[0], status);
  t.upper = Positive(tails[1], status);
  return t;
}

// x^a y^b / B(a, b) for both shapes beyond kShapeReach, lambda as above.
inline Real LargeShapePowerTermsOf(Real a, Real b, Real lambda, Convergence* status) {
  return Guard([&] { return LargeShapePowerTerms(a, b, lambda, Policy()); }, status);
}

// P(a, v) and Q(a, v), v >= 0, each as itself (accurate_gamma.cpp).
AccurateTails GammaTailsOf(Real a, Real v, Convergence* status);

// The root of residual, an increasing function, near guess: the bracket
// grows from guess by steps that start at a relative firstStep and grow fourfold
// (multiplicative on a positive support, lo = 0), then TOMS 748 (Alefeld,
// Potra and Shi, ACM TOMS 21 (1995) 327-344) closes it to the last bits of a
// long double.  The residual is formed from the smaller tail, so that its
// zero keeps its digits near P = 0 and 1.  A root that no bracket holds
// within (lo, hi), or that takes too long, is recorded in status.
template <typename Residual>
Real RefineRoot(Residual residual, Real guess, Real lo, Real hi, Convergence* status,
                Real firstStep = 1e-9L) {
  const bool positive = lo == 0;
  if (!(guess > lo && guess < hi) || !std::isfinite(static_cast<double>(guess))) {
    guess = positive ? (std::isfinite(static_cast<double>(hi)) ? hi / 2 : Real(1)) : Real(0);
  }
  const Real f0 = residual(guess);
  if (f0 == 0) return guess;
  const bool up = f0 < 0;
  Real a = guess;
  Real fa = f0;
  Real b = guess;
  Real fb = f0;
  Real step = firstStep;
  bool found = false;
  for (int i = 0; i < 120 && !found; ++i) {
    Real next;
    const Real from = up ? b : a;
    if (positive) {
      next = up ? from * (1 + step) : from / (1 + step);
    } else {
      const Real size = std::max(std::fabs(guess), Real(1)) * step;
      next = up ? from + size : from - size;
    }
    if (up && !(next < hi)) next = (from + hi) / 2;
    if (!up && !(next > lo)) next = (from + lo) / 2;
    // The root lies between from and hi, closer than a long double can
    // tell apart (a beta quantile within 1e-20 of 1): from is the root.
    if (next == from && up && std::isfinite(static_cast<double>(hi))) return from;
    if (next == from) break;
    const Real fn = residual(next);
    if (up) {
      a = b;
      fa = fb;
      b = next;
      fb = fn;
      found = !(fb < 0);
    } else {
      b = a;
      fb = fa;
      a = next;
      fa = fn;
      found = !(fa > 0);
    }
    step *= 4;
  }
  if (!found || !std::isfinite(static_cast<double>(fa)) ||
      !std::isfinite(static_cast<double>(fb))) {
    if (status != nullptr) status->limitReached = true;
    return guess;
  }
  if (fa == 0) return a;
  if (fb == 0) return b;
  std::uintmax_t iterations = 200;
  const auto [left, right] = boost::math::tools::toms748_solve(
      residual, a, b, fa, fb, boost::math::tools::eps_tolerance<Real>(62), iterations, Policy());
  if (iterations >= 200 && status != nullptr) status->limitReached = true;
  return (left + right) / 2;
}

// The two tails of a Boost distribution at a point inside its support, each
// computed as itself (cdf and quantile are found beside the distribution).
template <typename Dist>
AccurateTails TailsOf(const Dist& dist, Real x, Convergence* status) {
  AccurateTails t;
  t.lower = Positive(Guard([&] { return cdf(dist, x); }, status), status);
  t.upper = Positive(Guard([&] { return cdf(boost::math::complement(dist, x)); }, status), status);
  return t;
}

// The quantile of 0 < p < 1 of a Boost distribution, from the complement
// above 1/2.
template <typename Dist>
Real QuantileOf(const Dist& dist, double p, Convergence* status) {
  if (p <= 0.5) return Guard([&] { return quantile(dist, Real(p)); }, status);
  return Guard([&] { return quantile(boost::math::complement(dist, Real(1 - p))); }, status);
}

// An outcome that failed because the value lies beyond the method's reach.
inline EntryOutcome BeyondReach() {
  Convergence status;
  status.limitReached = true;
  EntryOutcome out;
  out.Probability(0, 0.0, status);
  return out;
}

// The two tails are computed each as itself, so together they must make 1
// (within the rounding of two doubles): a pair that does not, as where a
// series lost one of them, is not an answer.
inline constexpr double kTailsSumSlack = 1e-11;
inline Convergence CheckedSum(double lower, double upper, Convergence status) {
  if (!(std::fabs(lower + upper - 1) <= kTailsSumSlack)) status.limitReached = true;
  return status;
}

// The two complementary probabilities of a continuous row in results 1
// and 2, each computed as itself.
inline EntryOutcome Tails(const AccurateTails& t, const Convergence& status) {
  const Convergence checked = CheckedSum(t.lower, t.upper, status);
  EntryOutcome out;
  out.Probability(0, t.lower, checked);
  out.Probability(1, t.upper, checked);
  return out;
}

// Point probability, distribution function and upper tail of a discrete row.
inline EntryOutcome Masses(const AccurateMasses& m, const Convergence& status) {
  const Convergence checked = CheckedSum(m.lower, m.upper, status);
  EntryOutcome out;
  out.Probability(0, m.point, checked);
  out.Probability(1, m.lower, checked);
  out.Probability(2, m.upper, checked);
  return out;
}

// Runs an entry's body so that no exception leaves it.
template <typename F>
EntryOutcome Shielded(F body) {
  try {
    return body();
  } catch (...) {
    return BeyondReach();
  }
}

}  // namespace probcalc::accurate_detail

#endif  // PROBCALC_NUMERIC_ACCURATE_INTERNAL_H
