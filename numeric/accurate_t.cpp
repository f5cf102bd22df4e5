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
// quadrature), split at the peak of f_W.  Where Boost's series gives no
// value at all (DF 1e6, NCP 1e5) both tails come from this integral, the
// upper one with Phi(NCP - t sqrt(w)).
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cerrno>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::QuantileOf;
using accurate_detail::Real;
using accurate_detail::TailsOf;

using StudentsT = boost::math::students_t_distribution<Real, Policy>;
using NoncentralT = boost::math::non_central_t_distribution<Real, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// From this noncentrality on (DF above 4) the quantile search starts from the
// normal approximation of T instead of Boost's own search, whose evaluations
// of the series take milliseconds there.
constexpr Real kGuessedNcp = 100;

// A tail below this is shown in exponent form and needs its relative digits.
constexpr Real kFarTail = 1e-5L;

// The largest DF whose chi-square mixing density the quadrature resolves
// (its peak is sqrt(2 / DF) wide).
constexpr Real kMixtureDfBound = 1e7L;

// Evaluations of the tails that one noncentral quantile search may make.
constexpr int kEvaluations = 60;

// The refinements of the mixture quadratures at most.
constexpr std::size_t kRefinements = 10;

// P(T <= t) (upper: P(T > t)) of the noncentral t by the mixture integral.
Real NoncentralTailByMixture(Real t, Real df, Real ncp, bool upper, Convergence* status) {
  const Real half = df / 2;
  const auto integrand = [&](Real w) -> Real {
    if (!(w > 0)) return 0;
    const Real density = half * boost::math::gamma_p_derivative(half, half * w, Policy());
    if (density == 0) return 0;
    const Real y = t * std::sqrt(w) - ncp;
    return density *
           boost::math::erfc((upper ? y : -y) / boost::math::constants::root_two<Real>(),
                             Policy()) /
           2;
  };
  return Guard(
      [&] {
        // Ten refinements bound the work (a few milliseconds); an estimated
        // error above a relative 1e-14 is a failure, not a value.
        static thread_local boost::math::quadrature::tanh_sinh<Real, Policy> inner(kRefinements);
        static thread_local boost::math::quadrature::exp_sinh<Real, Policy> outer(kRefinements);
        constexpr Real tolerance = 1e-17L;
        Real innerError = 0;
        Real outerError = 0;
        Real l1 = 0;
        const Real sum = inner.integrate(integrand, Real(0), Real(1), tolerance, &innerError, &l1) +
                         outer.integrate(integrand, Real(1), std::numeric_limits<Real>::infinity(),
                                         tolerance, &outerError, &l1);
        if (!(innerError + outerError <= 1e-14L * sum)) errno = EDOM;
        return sum;
      },
      status);
}

}  // namespace

AccurateTails AccurateTTails(double t, double df, double ncp, Convergence* status) {
  if (ncp == 0) return TailsOf(StudentsT(df), t, status);
  Convergence boost;
  AccurateTails tails = TailsOf(NoncentralT(df, ncp), t, &boost);
  if (boost.limitReached && df <= kMixtureDfBound &&
      !(std::isfinite(tails.lower) && std::isfinite(tails.upper))) {
    // Boost's series gives no value (DF 1e6, NCP 1e5): both tails by the
    // mixture.
    tails.lower = Positive(NoncentralTailByMixture(t, df, ncp, false, status), status);
    tails.upper = Positive(NoncentralTailByMixture(t, df, ncp, true, status), status);
    return tails;
  }
  if (boost.limitReached && status != nullptr) status->limitReached = true;
  if (t < 0 && tails.lower < kFarTail && df <= kMixtureDfBound) {
    tails.lower = Positive(NoncentralTailByMixture(t, df, ncp, false, status), status);
  }
  return tails;
}

double AccurateTQuantile(double p, double df, double ncp, Convergence* status) {
  Real q;
  if (ncp == 0) {
    q = QuantileOf(StudentsT(df), p, status);
  } else {
    // Boost's quantile gives the start; its search runs on its own lower
    // tail, which below T = 0 loses relative digits, so the root is closed
    // on the tails of AccurateTTails.
    Real guess;
    Real firstStep = 1e-9L;
    if (ncp >= kGuessedNcp && df > 4) {
      // T = (Z + NCP) / sqrt(W) with mean NCP c and variance
      // DF (1 + NCP^2) / (DF - 2) - (NCP c)^2, c = sqrt(DF / 2) Gamma((DF-1)/2) / Gamma(DF/2).
      const Real c = std::sqrt(Real(df) / 2) *
                     std::exp(std::lgamma((Real(df) - 1) / 2) - std::lgamma(Real(df) / 2));
      const Real mean = ncp * c;
      const Real variance = Real(df) * (1 + Real(ncp) * ncp) / (Real(df) - 2) - mean * mean;
      guess = mean + AccurateNormalQuantile(p) * std::sqrt(std::max(variance, Real(0)));
      firstStep = 1e-3L;
    } else {
      Convergence trial;
      guess = QuantileOf(NoncentralT(df, ncp), p, &trial);
    }
    // The bracket may reach tails that underflow: only the tails at the
    // root itself must hold their digits.
    Convergence scratch;
    const NoncentralT dist(df, ncp);
    int evaluations = 0;
    const auto residual = [&](Real t) -> Real {
      // A search that needs more evaluations than kEvaluations has met
      // tails that cost milliseconds each: it ends as not converged.
      if (++evaluations > kEvaluations) return std::numeric_limits<Real>::quiet_NaN();
      // Only the tail the residual needs: the lower one by the mixture where
      // Boost's loses its relative digits.
      if (p <= 0.5) {
        Real lower = Guard([&] { return boost::math::cdf(dist, t); }, &scratch);
        if (df <= kMixtureDfBound &&
            (!std::isfinite(static_cast<double>(lower)) || (t < 0 && lower < kFarTail))) {
          lower = NoncentralTailByMixture(t, df, ncp, false, &scratch);
        }
        return lower - p;
      }
      Real upper =
          Guard([&] { return boost::math::cdf(boost::math::complement(dist, t)); }, &scratch);
      if (df <= kMixtureDfBound && !std::isfinite(static_cast<double>(upper))) {
        upper = NoncentralTailByMixture(t, df, ncp, true, &scratch);
      }
      return Real(1 - p) - upper;
    };
    q = accurate_detail::RefineRoot(residual, guess, -std::numeric_limits<Real>::infinity(),
                                    std::numeric_limits<Real>::infinity(), status, firstStep);
    AccurateTTails(static_cast<double>(q), df, ncp, status);
  }
  const double d = static_cast<double>(q);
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
  // Beyond the noncentralities the row promises, the search's tails cost
  // milliseconds each and it ends without a root (NCP 1e6: 0.1-0.3 s, then
  // no value): reported at once.
  if (std::fabs(ncp) > accurate_detail::kNcpBound) return accurate_detail::BeyondReach();
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double t = AccurateTQuantile(p, df, ncp, &status);
    EntryOutcome out;
    out.Value(0, t, -kInfinity, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
