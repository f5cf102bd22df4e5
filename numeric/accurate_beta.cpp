// Accurate beta and F distributions, central and noncentral (rows 1, 2, 9
// and 10).
//
// Method: Boost.Math in long double.  The central beta is the regularised
// incomplete beta function, I_x(a, b) below and 1 - I_x(a, b) computed as
// itself above (Boost's ibeta and ibetac: DiDonato and Morris, ACM TOMS 18
// (1992) 360-373, with Temme's asymptotic expansions for large shapes); its
// quantile is ibeta_inv or, from P = 1/2 up, ibetac_inv of 1 - P (Temme's
// starting values, Halley steps).  The noncentral beta is Boost's
// non_central_beta_distribution, the Poisson mixture
//   sum over j of e^-c c^j / j! I_x(a + j, b),  c = NCP / 2,
// as row 1 uses it, summed outward from the Poisson mode (Benton and
// Krishnamoorthy, CSDA 43 (2003) 249-267) and its upper tail as a tail of its
// own; its quantile is a root search on the smaller tail.  The F
// distributions are Boost's fisher_f_distribution and
// non_central_f_distribution, which reach the beta ones through
// y = DF1 F / (DF1 F + DF2) with shapes DF1 / 2 and DF2 / 2.
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/special_functions/beta.hpp>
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

using NoncentralBeta = boost::math::non_central_beta_distribution<Real, Policy>;
using FisherF = boost::math::fisher_f_distribution<Real, Policy>;
using NoncentralF = boost::math::non_central_f_distribution<Real, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

AccurateTails AccurateBetaTails(double x, double a, double b, double ncp, Convergence* status) {
  AccurateTails t;
  if (x <= 0) {
    t.upper = 1;
    return t;
  }
  if (x >= 1) {
    t.lower = 1;
    return t;
  }
  if (accurate_detail::ShapesBeyondReach(a, b, status)) return t;
  if (ncp == 0) {
    t.lower = Positive(
        Guard([&] { return boost::math::ibeta(Real(a), Real(b), Real(x), Policy()); }, status),
        status);
    t.upper = Positive(
        Guard([&] { return boost::math::ibetac(Real(a), Real(b), Real(x), Policy()); }, status),
        status);
    return t;
  }
  return TailsOf(NoncentralBeta(a, b, ncp), x, status);
}

double AccurateBetaQuantile(double p, double a, double b, double ncp, Convergence* status) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (accurate_detail::ShapesBeyondReach(a, b, status)) return 0;
  // Boost's inverse gives the start (its own search may give up: A 0.5, B 3,
  // P 1e-15); the root is then closed on the smaller tail.
  Convergence trial;
  Real guess;
  if (ncp == 0) {
    guess =
        p <= 0.5
            ? Guard([&] { return boost::math::ibeta_inv(Real(a), Real(b), Real(p), Policy()); },
                    &trial)
            : Guard(
                  [&] { return boost::math::ibetac_inv(Real(a), Real(b), Real(1 - p), Policy()); },
                  &trial);
  } else {
    // Where the distribution function fails at the centre (shapes of 1e-300
    // and 1e-30: tens of milliseconds a call), Boost's own search would call
    // it a hundred times: the central inverse gives the start instead.
    Convergence probe;
    const NoncentralBeta centre(a, b, ncp);
    Guard([&] { return boost::math::cdf(centre, Real(0.5)); }, &probe);
    if (!probe.limitReached) {
      guess = QuantileOf(NoncentralBeta(a, b, ncp), p, &trial);
    } else {
      guess = Guard(
          [&] {
            return p <= 0.5 ? boost::math::ibeta_inv(Real(a), Real(b), Real(p), Policy())
                            : boost::math::ibetac_inv(Real(a), Real(b), Real(1 - p), Policy());
          },
          &trial);
    }
  }
  if (!(guess > 0 && guess < 1)) guess = 0.5L;
  const NoncentralBeta dist(a, b, ncp);
  // A failed evaluation fails the quantile: the search ends there.
  struct Failed {};
  Convergence evaluation;
  const auto checked = [&](Real v) -> Real {
    if (evaluation.limitReached) throw Failed{};
    return v;
  };
  const auto residual = [&](Real x) -> Real {
    if (p <= 0.5) {
      return checked(Guard(
                 [&] {
                   return ncp == 0 ? boost::math::ibeta(Real(a), Real(b), x, Policy())
                                   : boost::math::cdf(dist, x);
                 },
                 &evaluation)) -
             p;
    }
    return Real(1 - p) - checked(Guard(
                             [&] {
                               return ncp == 0 ? boost::math::ibetac(Real(a), Real(b), x, Policy())
                                               : boost::math::cdf(boost::math::complement(dist, x));
                             },
                             &evaluation));
  };
  try {
    return Positive(accurate_detail::RefineRoot(residual, guess, 0, 1, status), status);
  } catch (const Failed&) {
    if (status != nullptr) status->limitReached = true;
    return 0;
  }
}

AccurateTails AccurateFTails(double f, double df1, double df2, double ncp, Convergence* status) {
  AccurateTails t;
  if (f <= 0) {
    t.upper = 1;
    return t;
  }
  if (accurate_detail::ShapesBeyondReach(Real(df1) / 2, Real(df2) / 2, status)) return t;
  if (ncp == 0) return TailsOf(FisherF(df1, df2), f, status);
  return TailsOf(NoncentralF(df1, df2, ncp), f, status);
}

double AccurateFQuantile(double p, double df1, double df2, double ncp, Convergence* status) {
  if (p <= 0) return 0;
  if (accurate_detail::ShapesBeyondReach(Real(df1) / 2, Real(df2) / 2, status)) return 0;
  // Boost's quantile gives the start (near P = 1 with DF2 1 its search stops
  // at 2^64); the root is then closed on the smaller tail.
  Convergence trial;
  Real guess;
  if (ncp != 0) {
    guess = QuantileOf(NoncentralF(df1, df2, ncp), p, &trial);
  } else {
    // The central quantile as Boost's fisher_f forms it, from the beta
    // quantile x and its complement y = 1 - x: F = (DF2 / DF1) x / y.
    const Real a = Real(df1) / 2;
    const Real b = Real(df2) / 2;
    Real y = 0;
    const Real xq =
        p <= 0.5
            ? Guard([&] { return boost::math::ibeta_inv(a, b, Real(p), &y, Policy()); }, &trial)
            : Guard([&] { return boost::math::ibetac_inv(a, b, Real(1 - p), &y, Policy()); },
                    &trial);
    guess = Real(df2) / df1 * (xq / y);
  }
  const FisherF central(df1, df2);
  const NoncentralF dist(df1, df2, ncp);
  const auto residual = [&](Real f) -> Real {
    if (p <= 0.5) {
      return Guard(
                 [&] {
                   return ncp == 0 ? boost::math::cdf(central, f) : boost::math::cdf(dist, f);
                 },
                 status) -
             p;
    }
    return Real(1 - p) - Guard(
                             [&] {
                               return ncp == 0
                                          ? boost::math::cdf(boost::math::complement(central, f))
                                          : boost::math::cdf(boost::math::complement(dist, f));
                             },
                             status);
  };
  return Positive(accurate_detail::RefineRoot(residual, guess, 0,
                                              std::numeric_limits<Real>::infinity(), status),
                  status);
}

EntryOutcome AccurateBetaEntry(InputVector& x) {
  const double a = x(1);
  const double b = x(2);
  const double ncp = x(3);
  const double value = x(4);
  if (!(a > 0 && b > 0 && ncp >= 0 && value >= 0 && value <= 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= NCP, 0 <= X <= 1");
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateBetaTails(value, a, b, ncp, &status), status);
  });
}

EntryOutcome AccurateInverseBetaEntry(InputVector& x) {
  const double a = x(1);
  const double b = x(2);
  const double ncp = x(3);
  const double p = x(4);
  if (!(a > 0 && b > 0 && ncp >= 0 && p >= 0 && p <= 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= NCP, 0 <= P <= 1");
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double q = AccurateBetaQuantile(p, a, b, ncp, &status);
    EntryOutcome out;
    out.Value(0, q, 0.0, 1.0, status);
    return out;
  });
}

EntryOutcome AccurateFEntry(InputVector& x) {
  const double df1 = x(1);
  const double df2 = x(2);
  const double ncp = x(3);
  const double f = x(4);
  if (!(df1 >= 1 && df2 >= 1 && ncp >= 0 && f >= 0)) {
    return EntryOutcome::Rejected("1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= F");
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateFTails(f, df1, df2, ncp, &status), status);
  });
}

namespace {
// The largest degrees of freedom the full-accuracy mode promises.
constexpr double kDfReach = 1e15;
}  // namespace

EntryOutcome AccurateInverseFEntry(InputVector& x) {
  const double df1 = x(1);
  const double df2 = x(2);
  const double ncp = x(3);
  const double p = x(4);
  if (!(df1 >= 1 && df2 >= 1 && ncp >= 0 && p >= 0 && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= P < 1");
  }
  // Beyond DF of 1e15 the quantile search of the F met no end (DF2 1e50 ran
  // for minutes); such DF lie beyond what the mode promises.
  if (df1 > kDfReach || df2 > kDfReach) {
    Convergence beyond;
    beyond.limitReached = true;
    EntryOutcome out;
    out.Value(0, 0.0, 0.0, kInfinity, beyond);
    return out;
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double q = AccurateFQuantile(p, df1, df2, ncp, &status);
    EntryOutcome out;
    out.Value(0, q, 0.0, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
