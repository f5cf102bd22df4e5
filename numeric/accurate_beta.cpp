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
//
// Where both shapes of a central row exceed kShapeReach, or one exceeds it
// and the other is at least kMixedShape (1e8), Boost's power terms lose
// digits; there the tails are the large-shape expansion of
// beta_large_shapes.h (Temme; DiDonato and Morris's BASYM), with
//   lambda = a - (a + b) x                      (Beta, from A, B and X exactly),
//   lambda = a b (1 - F) / (a F + b)            (F, a = DF1 / 2, b = DF2 / 2),
// and the quantiles the root of the smaller tail from the normal value.  The
// noncentral rows there sum the same Poisson mixture of these tails, from
// the Poisson mode outward until the weights left no longer count, with one
// expansion at the mode and its neighbours by the exact recurrence in the
// first shape; their quantiles are Newton's iteration on the log of the
// smaller tail, with the mixture's density summed beside its tails.
// The expansion's terms fall as powers of w0 sqrt(f), w0 about
// 1 / sqrt(min(a, b)) (beta_large_shapes.h): the larger shape may be as
// large as it likes.
//
// Where one shape is from 1e9 on and LargeShapes does not hold (the other
// shape small), Boost's noncentral series loses digits with the larger
// shape; there the rows sum the Poisson mixture of Boost's central tails
// themselves (NoncentralBetaMixture), the F's from x and y = DF2 / (DF1 F +
// DF2) formed apart, and the quantiles are Newton's iteration on the log of
// the smaller tail from an NCP of 2 on, the root search below it and
// where the iteration does not settle.
//
// So the rows do at a first shape below 1e-3 or an NCP below 2, where
// Boost's series mishandles its j = 0 term (kSmallShape).  There, too, the
// quantile is Newton's iteration on the log of the smaller tail from an NCP
// of 1e3 on, each step one mixture summed with its density, started from
// the central inverse at the Poisson mode's first shape (or, at a second
// shape below 1e-3 and P below it, from B x^s = P, TinySecondShapeStart);
// a root below the least double is told by the j = 0 term alone, one
// above the largest double below 1 by one tail there.
//
// Where the central rows' shapes are whole, the smaller below 40 and the
// larger from 1e6 to 2^31 - 100, Boost's incomplete beta sums the binomial
// terms from the power (1 - x)^n, n = a + b - 1, of a complement it forms
// itself (ibeta_imp's binomial_ccdf), rounded by up to 2^-65, which the
// power carries times n: at A 14, B 2e9 the upper tail came out 5.6e-11
// off (against exact binomial sums in 60 digits).  There the tails are
// taken at the point x' next to x whose complement is exact and moved to x
// by the density, I(x) = I(x') + (x - x') I'(x') (ExactComplementTails), as
// NoncentralBetaMixture does for the mixture; the F's x and y = DF2 / (DF1 F
// + DF2) are formed apart from F for it, and its quantile closes on the
// same tails.  Boost's
// noncentral series, made of the same sums, loses the same digits there
// (2.3e-11 at A 5, B 9.9e8, NCP 5): the noncentral rows sum the Poisson
// mixture of these tails themselves (HugeOther), as from a shape of 1e9 on.
//
// Beyond an NCP of 1e5 the rows report every value inside the support as
// out of reach.
#include <algorithm>
#include <array>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <utility>

#include "numeric/accurate.h"
#include "numeric/accurate_double.h"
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

// A start of the beta quantile at or above this may lie past the largest
// double below 1.
constexpr Real kNearOne = 1 - 1e-12L;

// Boost's noncentral beta series goes wrong at a small first shape: it
// forms a + b + k - 1 and a + b + i - 2 for the terms next to j = 0, which
// are a + b itself after adding and taking away 1 (of shapes of 1e-18 a few
// digits are left: A, B, NCP and X all 1.5e-18 gave 0.494 for 0.5), it takes
// 1 - I_x(a, b) as a difference of numbers near 1 (A 1e-300, B 0.001, NCP
// 1e-18: 5.5e-19 for 5e-19), and it stops before the j = 0 term, which
// there is larger than its neighbours by 1 / a.  Below an NCP of 2 its
// series starts at j = 1 too, and the complement's sum, begun at -1, stops
// there before the j = 0 term (A 0.5, B 0.5, NCP 1e-18, X 1 - 1e-6 gave a
// lower tail of 1 for 0.99936).  In both regions the mixture is summed here
// instead.
constexpr Real kSmallShape = 1e-3L;
constexpr Real kSmallNcp = 2;

// Boost's series loses digits, too, where one shape is huge and the other
// is not (where both are, LargeShapes applies first): DF1 2, DF2
// 999099943244324, NCP 5, F 8.6106033010 gave a lower tail of 0.9598895955
// for 0.95989, and A 1, B 5e14, NCP 5 at X 1.72e-14 0.9598898550 for
// 0.9598899297, while Boost's central incomplete beta, of which the mixture
// below is made, keeps its digits there.  From this shape on (the larger)
// the mixture is summed here as well.
constexpr Real kHugeOtherShape = 1e9L;

// Shapes at which Boost's central incomplete beta sums the binomial terms
// from its own rounded 1 - x (see the header): whole, the smaller below 40,
// the larger below 2^31 - 100, where Boost's sum applies, and from 1e6 on,
// below which the rounding carried (n 2^-65) stays under 3e-14.
constexpr Real kRoundedComplementShape = 1e6L;

bool RoundedComplement(Real a, Real b) {
  const Real smaller = std::min(a, b);
  const Real larger = std::max(a, b);
  return larger >= kRoundedComplementShape && smaller < 40 &&
         larger < Real(std::numeric_limits<int>::max() - 100) && std::floor(a) == a &&
         std::floor(b) == b;
}

// Below it, at the shapes where Boost's incomplete beta sums the binomial
// terms from a rounded 1 - x (RoundedComplement), its noncentral series,
// made of those, loses digits as well (A 5, B 9.9e8, NCP 5, X 7.09e-9: both
// tails 2.3e-11 off, DF1 28, DF2 1395690000, NCP 1.9, F 1.0679 the lower
// tail 1.2e-11, against exact sums of binomial terms): there the mixture is
// summed here too.
bool HugeOther(Real a, Real b, Real ncp) {
  return (std::max(a, b) >= kHugeOtherShape || RoundedComplement(a, b)) &&
         ncp <= accurate_detail::kNcpBound;
}

bool OwnMixture(Real a, Real b, Real ncp) {
  return ((a < kSmallShape || ncp < kSmallNcp) && ncp <= accurate_detail::kNcpBound) ||
         HugeOther(a, b, ncp);
}

// One tail of the Poisson mixture, sum over j of w_j I_x(a + j, b) (lower)
// or w_j (1 - I_x(a + j, b)) (upper), w_j = e^-c c^j / j!, c = NCP / 2,
// summed from the Poisson mode outward by the recurrences
//   I_x(a + j, b) - I_x(a + j + 1, b) = T_j = x^(a+j) y^b / ((a + j) B(a + j, b)),
//   T_(j+1) = T_j x (a + b + j) / (a + j + 1),
// with a + b formed once.  Where a step of a difference loses more than a
// bit, the beta term is taken afresh from the incomplete beta; towards
// j = 0 the sum runs until the weights left could not count, whatever
// their beta terms.
//
// density, where given, receives the sum over j of w_j times the density of
// I_x(a + j, b) at x, T_j (a + j) / (x y), over the same terms.
Real MixtureSum(Real a, Real b, Real ncp, Real x, Real y, bool upper, Convergence* status,
                Real* density) {
  const Real c = ncp / 2;
  const Real ab = a + b;
  // Above x = 1/2 the incomplete betas are taken from y with the shapes
  // swapped, I_x(a, b) = 1 - I_y(b, a): Boost would form 1 - x itself, and
  // at a huge first shape the mass lies within 1e-15 of 1, where y keeps
  // its digits and 1 - x does not (the F's y = DF2 / (DF1 F + DF2)).
  const bool swapped = x > 0.5L;
  const auto tail = [&](Real j, bool upperTail) {
    if (swapped) {
      return upperTail ? boost::math::ibeta(b, a + j, y, Policy())
                       : boost::math::ibetac(b, a + j, y, Policy());
    }
    return upperTail ? boost::math::ibetac(a + j, b, x, Policy())
                     : boost::math::ibeta(a + j, b, x, Policy());
  };
  const auto beta = [&](Real j) { return Guard([&] { return tail(j, upper); }, status); };
  // Start terms that underflow (x^(a + j) at a mode of hundreds) would leave
  // every term 0 or without digits; the lower tail then starts at j = 0.
  // Where they still underflow the sum is NaN (see MixtureTail).
  constexpr Real kLeast = std::numeric_limits<Real>::min() * 0x1p64L;
  Real start = std::floor(c);
  Real w0 = Guard([&] { return boost::math::gamma_p_derivative(start + 1, c, Policy()); }, status);
  // The mode's term counts only where the sum starts there: its failure is
  // recorded then (A 0.5, B 3, NCP 300, X 1.5e-33, where the mode's
  // term, about 1e-4930, lies below the range, has its tail from j = 0).
  Convergence atMode;
  Real b0 = Guard([&] { return tail(start, upper); }, &atMode);
  if (!upper && start > 0 && !(b0 >= kLeast && w0 >= kLeast)) {
    start = 0;
    w0 = std::exp(-c);
    b0 = beta(0);
  } else if (atMode.limitReached && status != nullptr) {
    status->limitReached = true;
  }
  const Real t0 = Guard(
                      [&] {
                        return swapped ? boost::math::ibeta_derivative(b, a + start, y, Policy())
                                       : boost::math::ibeta_derivative(a + start, b, x, Policy());
                      },
                      status) *
                  x * y / (a + start);
  // A T below the range (y^b at a large B near X = 1) is 0 where the
  // recurrence could not raise it to count beside b0: away from j = 0 it
  // does not grow once x (a + b + j) <= a + j + 1, towards it it grows by
  // at most 1 / x a step and 1 / (a + b) at the last.
  Real t = t0;
  if (!(t >= kLeast) && b0 >= kLeast && x * (ab + start) <= a + start + 1 &&
      std::log(kLeast) - start * std::log(x) - std::log(std::min(ab, Real(1))) <
          std::log(b0) - 100) {
    t = 0;
  }
  if (!(b0 >= kLeast && (t >= kLeast || t == 0) && w0 >= kLeast)) {
    return std::numeric_limits<Real>::quiet_NaN();
  }
  constexpr Real kEpsilon = std::numeric_limits<Real>::epsilon();
  constexpr int kTermBound = 200'000;
  constexpr int kFreshBound = 2'000;
  int fresh = 0;
  const auto next = [&](Real from, Real to, Real j) {
    if (to >= from / 2) return to;
    if (++fresh > kFreshBound) {
      if (status != nullptr) status->limitReached = true;
      return to;
    }
    return beta(j);
  };
  Real sum = w0 * b0;
  Real slope = w0 * t * (a + start);
  // Forward: j = start + 1, ...
  {
    Real w = w0;
    Real value = b0;
    Real step = t;
    Real last = sum;
    for (int i = 1;; ++i) {
      const Real j = start + i;  // the index of the new term
      value = upper ? value + step : next(value, value - step, j);
      w *= c / j;
      step *= x * (ab + (j - 1)) / (a + j);
      const Real term = w * value;
      sum += term;
      slope += w * step * (a + j);
      if (term == 0 || (std::fabs(term) < kEpsilon * sum && term <= last)) break;
      last = term;
      if (i == kTermBound) {
        if (status != nullptr) status->limitReached = true;
        break;
      }
    }
  }
  // Backward: j = start - 1, ..., 0.
  {
    Real w = w0;
    Real value = b0;
    Real step = t;
    for (Real j = start - 1; j >= 0; j -= 1) {
      step *= (a + j + 1) / (x * (ab + j));
      value = upper ? next(value, value - step, j) : value + step;
      w *= (j + 1) / c;
      sum += w * value;
      slope += w * step * (a + j);
      // Below the mode the weights fall, so those left sum to at most j w,
      // and each beta term is at most 1.
      if (j * w < kEpsilon * sum) break;
    }
  }
  if (density != nullptr) *density = slope / (x * y);
  return sum;
}

// MixtureSum at x and y = 1 - x, both as exact as they are given.  Boost's
// incomplete beta takes one of them and forms the other as its complement,
// rounded by up to 2^-65, which the power y^b (or x^a) carries relative
// times the shape: at A 2, B 1e9, X 6.5e-9 the upper tail came out 6e-12
// off, at B 2e9 5e-11 (from 2.5e9 on Boost keeps its digits).  So the
// mixture is summed at the point x' next to x whose complement is exact,
// and moved to x by its density, the shift x - x' (below 2^-65) exact.
// The step's second order, about (B (x - x'))^2 and ((a + j) (x - x') / x)^2,
// stays below 1e-18 up to shapes of kShiftShape and shifts of 1e-6 x; from
// there on Boost keeps its digits itself, and shifting would lose them.
constexpr Real kShiftShape = 1e10L;

Real NoncentralBetaMixture(Real a, Real b, Real ncp, Real x, Real y, bool upper,
                           Convergence* status, Real* density = nullptr) {
  const bool swapped = x > 0.5L;
  const Real small = swapped ? y : x;
  const Real near = 1 - (1 - small);
  if (near == small || (swapped ? a : b) >= kShiftShape ||
      !(std::fabs(near - small) <= 1e-6L * small)) {
    return MixtureSum(a, b, ncp, x, y, upper, status, density);
  }
  const Real shift = swapped ? near - small : small - near;  // x - x'
  const Real xs = swapped ? 1 - near : near;
  const Real ys = swapped ? near : 1 - near;
  Real slope = 0;
  const Real v = MixtureSum(a, b, ncp, xs, ys, upper, status, &slope);
  if (density != nullptr) *density = slope;
  if (std::isnan(static_cast<double>(v))) return v;
  return upper ? v - slope * shift : v + slope * shift;
}

// One tail of the mixture.  Where its start terms underflow (X 1e-300 at an
// NCP of 100: x^(a + j) at the mode), a tail above 1/2 is the complement of
// the other; one below is far below what a double shows, and reads as 0
// (which the entry reports).
Real MixtureTail(Real a, Real b, Real ncp, Real x, Real y, bool upper, Convergence* status) {
  const Real v = NoncentralBetaMixture(a, b, ncp, x, y, upper, status);
  if (!std::isnan(static_cast<double>(v))) return v;
  const Real other = NoncentralBetaMixture(a, b, ncp, x, y, !upper, status);
  if (other <= 0.5L) return 1 - other;
  return 0;
}

// The lower tail of Boost's noncentral beta.  Its series starts at the
// Poisson mode, whose beta terms underflow where X lies far below them
// (A 3, B 1e10, NCP 1000, X 1e-20: x^(a + 500) near 1e-10000, where the
// tail, 1.2e-248, comes from the terms next to j = 0): its tail then comes
// out 0, without a report or, just below the mode's terms' range, with one
// (A 0.5, B 3, NCP 300, X 1.5e-33), and a quantile search on it stopped at
// the step (P 1e-300 gave 2.7e-18 for 4.4e-38).  There the mixture summed here,
// which starts at j = 0 where the mode's terms underflow, gives the tail.
Real NoncentralLowerTail(const NoncentralBeta& dist, Real x, Convergence* status) {
  Convergence boost;
  const Real v = Guard([&] { return boost::math::cdf(dist, x); }, &boost);
  if (v > 0) {
    if (boost.limitReached && status != nullptr) status->limitReached = true;
    return v;
  }
  return MixtureTail(dist.alpha(), dist.beta(), dist.non_centrality(), x, 1 - x, false, status);
}

// The same for the noncentral F, the beta's at x = DF1 F / (DF1 F + DF2)
// with shapes DF1 / 2 and DF2 / 2.
Real NoncentralFLowerTail(const NoncentralF& dist, Real f, Convergence* status) {
  Convergence boost;
  const Real v = Guard([&] { return boost::math::cdf(dist, f); }, &boost);
  if (v > 0) {
    if (boost.limitReached && status != nullptr) status->limitReached = true;
    return v;
  }
  const Real d1 = dist.degrees_of_freedom1();
  const Real d2 = dist.degrees_of_freedom2();
  const Real sum = d1 * f + d2;
  return MixtureTail(d1 / 2, d2 / 2, dist.non_centrality(), d1 * f / sum, d2 / sum, false, status);
}

// The two tails of the noncentral beta, each as itself.
AccurateTails NoncentralBetaTails(Real a, Real b, Real ncp, Real x, Convergence* status) {
  if (!OwnMixture(a, b, ncp)) {
    const NoncentralBeta dist(a, b, ncp);
    AccurateTails t;
    t.lower = Positive(NoncentralLowerTail(dist, x, status), status);
    t.upper = Positive(
        Guard([&] { return boost::math::cdf(boost::math::complement(dist, x)); }, status), status);
    return t;
  }
  AccurateTails t;
  t.lower = Positive(MixtureTail(a, b, ncp, x, 1 - x, false, status), status);
  t.upper = Positive(MixtureTail(a, b, ncp, x, 1 - x, true, status), status);
  return t;
}

// lambda = a - (a + b) x for the doubles a and b and a long double x, each
// product split exactly, so that no digit is lost to the cancellation.
Real BetaLambda(double a, double b, Real x) {
  const double high = static_cast<double>(x);
  const double low = static_cast<double>(x - high);
  const auto ah = accurate_detail::ExactProduct(a, high);
  const auto bh = accurate_detail::ExactProduct(b, high);
  const auto al = accurate_detail::ExactProduct(a, low);
  const auto bl = accurate_detail::ExactProduct(b, low);
  return accurate_detail::ExactSum(
      {a, -ah[0], -bh[0], -ah[1], -bh[1], -al[0], -bl[0], -al[1], -bl[1]});
}

// The mixture's two tails at one point and the sum over j of w_j times
// x^(a+j) y^b / B(a + j, b), from which its density follows: divided by
// x y for the beta's X, by F for the F.
struct LargeMixture {
  Real lower = 0;
  Real upper = 0;
  Real power = 0;
};

// The Poisson mixture sum over j of w_j I_x(a + j, b), w_j = e^-c c^j / j!,
// c = NCP / 2, and its complement, each summed as itself over the terms that
// count, from the Poisson mode outward; lambda0 = a y - b x and y = 1 - x.
// The central distribution at NCP 0.
//
// Only the mode's tails and power term come from the expansion; its
// neighbours follow by the exact recurrences
//   I_x(a + j + 1, b) = I_x(a + j, b) - T_j,
//   T_j = x^(a+j) y^b / ((a + j) B(a + j, b)),
//   T_(j+1) = T_j x (a + b + j) / (a + j + 1) = T_j (1 - (lambda_j + 1) / (a + j + 1)),
// with lambda_j = lambda0 + j y, the expansion's lambda at a + j.  Each tail
// is carried in the direction in which it grows, and where it falls (the
// lower tail upward, the upper downward) T_j is a small fraction of it at
// these shapes (about lambda_j / a, below 1e-3 for tails down to 1e-300); a
// step that would still lose more than a bit takes the tail afresh from the
// expansion.  Some 20 sqrt(c) steps of a few operations instead of as many
// expansions (NCP 1e5: 4500 terms, 0.3 ms summed as expansions).
LargeMixture LargeMixtureAt(Real a, Real b, Real lambda0, Real y, double ncp, Convergence* status) {
  LargeMixture m;
  if (ncp == 0) {
    const std::array<Real, 2> t = accurate_detail::LargeShapeTailsRaw(a, b, lambda0, status);
    m.lower = t[0];
    m.upper = t[1];
    m.power = accurate_detail::LargeShapePowerTermsOf(a, b, lambda0, status);
    return m;
  }
  const Real c = Real(ncp) / 2;
  const Real mode = std::floor(c);
  const Real top = Guard(
      [&] { return boost::math::pdf(boost::math::poisson_distribution<Real, Policy>(c), mode); },
      status);
  const auto lambda = [&](Real j) { return lambda0 + j * y; };
  const auto fresh = [&](Real j) {
    return accurate_detail::LargeShapeTailsRaw(a + j, b, lambda(j), status);
  };
  constexpr Real kNegligible = 1e-22L;
  constexpr int kTermBound = 200'000;
  constexpr int kFreshBound = 100;
  int freshCount = 0;
  // The tail after a step that falls: afresh where the step took more
  // than half of it.
  const auto fallen = [&](Real from, Real step, Real j, int side) {
    const Real to = from - step;
    if (to >= from / 2) return to;
    if (++freshCount > kFreshBound) {
      if (status != nullptr) status->limitReached = true;
      return to;
    }
    return fresh(j)[static_cast<std::size_t>(side)];
  };
  const std::array<Real, 2> first = fresh(mode);
  const Real firstPower =
      accurate_detail::LargeShapePowerTermsOf(a + mode, b, lambda(mode), status);
  m.lower = top * first[0];
  m.upper = top * first[1];
  m.power = top * firstPower;
  // Upward I_x(a + j, b) falls and 1 - I_x(a + j, b) is at most 1: the
  // weights left sum to at most w / (1 - c / (j + 1)).
  {
    Real w = top;
    Real lower = first[0];
    Real upper = first[1];
    Real t = firstPower / (a + mode);
    int terms = 0;
    for (Real j = mode + 1; w > 0; j += 1) {
      w *= c / j;
      const Real rest = w / (1 - c / (j + 1));
      if (rest * lower < kNegligible * m.lower && rest < kNegligible * m.upper) break;
      if (++terms > kTermBound) {
        if (status != nullptr) status->limitReached = true;
        break;
      }
      // t is T_(j-1) here.
      lower = fallen(lower, t, j, 0);
      upper += t;
      t *= 1 - (lambda(j - 1) + 1) / (a + j);
      m.lower += w * lower;
      m.upper += w * upper;
      m.power += w * t * (a + j);
    }
  }
  // Downward the roles change.
  {
    Real w = top;
    Real lower = first[0];
    Real upper = first[1];
    Real t = firstPower / (a + mode);
    int terms = 0;
    for (Real j = mode - 1; j >= 0 && w > 0; j -= 1) {
      w *= (j + 1) / c;
      const Real rest = j < c ? w / (1 - j / c) : w;
      if (rest < kNegligible * m.lower && rest * upper < kNegligible * m.upper) break;
      if (++terms > kTermBound) {
        if (status != nullptr) status->limitReached = true;
        break;
      }
      // t becomes T_j from T_(j+1).
      t /= 1 - (lambda(j) + 1) / (a + j + 1);
      lower += t;
      upper = fallen(upper, t, j, 1);
      m.lower += w * lower;
      m.upper += w * upper;
      m.power += w * t * (a + j);
    }
  }
  return m;
}

LargeMixture LargeBetaAt(Real x, double a, double b, double ncp, Convergence* status) {
  return LargeMixtureAt(a, b, BetaLambda(a, b, x), 1 - x, ncp, status);
}

std::array<Real, 2> LargeBetaRaw(Real x, double a, double b, double ncp, Convergence* status) {
  const LargeMixture m = LargeBetaAt(x, a, b, ncp, status);
  return {m.lower, m.upper};
}

AccurateTails Shown(const std::array<Real, 2>& tails, Convergence* status) {
  AccurateTails t;
  t.lower = Positive(tails[0], status);
  t.upper = Positive(tails[1], status);
  return t;
}

Real LargeFLambda(Real f, double df1, double df2) {
  const Real a = Real(df1) / 2;
  const Real b = Real(df2) / 2;
  return a * b * (1 - f) / (a * f + b);
}

// The F's tails at both shapes beyond kShapeReach: lambda = a y - b x with
// x = a F / (a F + b), y = b / (a F + b).
LargeMixture LargeFAt(Real f, double df1, double df2, double ncp, Convergence* status) {
  const Real a = Real(df1) / 2;
  const Real b = Real(df2) / 2;
  return LargeMixtureAt(a, b, LargeFLambda(f, df1, df2), b / (a * f + b), ncp, status);
}

std::array<Real, 2> LargeFRaw(Real f, double df1, double df2, double ncp, Convergence* status) {
  const LargeMixture m = LargeFAt(f, df1, df2, ncp, status);
  return {m.lower, m.upper};
}

// The v in (lo, hi) where the mixture's smaller tail reaches p (the lower
// tail for p <= 1/2, the upper one 1 - p above), by Newton's iteration on
// the log of that tail from guess: the tails of these nearly normal
// distributions are log-concave, so that the iteration closes in on the
// root from one side in a few steps, from P 1/2 to 1e-300.  at(v, status)
// gives the mixture at v and its density there (the power sum's divisor).
// Each step is kept inside the bracket of the points seen; what does not
// settle is left to RefineRoot's search by the caller (false).
template <typename At>
bool LargeMixtureNewton(const At& at, double p, Real guess, Real lo, Real hi, Real* root,
                        Convergence* status, Real tolerance = 1e-17L) {
  const bool lowerSide = p <= 0.5;
  const Real target = lowerSide ? Real(p) : Real(1 - p);
  const Real logTarget = std::log(target);
  Real v = guess;
  if (!(v > lo && v < hi)) return false;
  for (int i = 0; i < 40; ++i) {
    Convergence here;
    const auto [m, density] = at(v, &here);
    const Real tail = lowerSide ? m.lower : m.upper;
    if (here.limitReached || !(tail > 0) || !(density > 0) ||
        !std::isfinite(static_cast<double>(tail))) {
      return false;
    }
    // g(v) = ln(lower) - ln p, or ln(1 - p) - ln(upper): increasing in v.
    const Real g = lowerSide ? std::log(tail) - logTarget : logTarget - std::log(tail);
    if (g < 0) lo = v;
    if (g > 0) hi = v;
    const Real step = g * tail / density;
    // The last point lies within the rounding of the root, or the points
    // on either side of it within that of each other (where the tail's
    // own rounding is larger than the last steps): its tails are the
    // root's.
    if (g == 0 || std::fabs(step) <= tolerance * std::fabs(v) ||
        hi - lo <= tolerance * std::fabs(v)) {
      Shown({m.lower, m.upper}, status);
      *root = hi - lo <= tolerance * std::fabs(v) ? v : v - step;
      return true;
    }
    Real next = v - step;
    if (!(next > lo && next < hi)) {
      next = std::isfinite(static_cast<double>(hi)) ? (lo + hi) / 2 : 2 * v;
    }
    v = next;
  }
  return false;
}

// The residual of a quantile search on the smaller of two tails, whose
// failures at the far ends of a bracket do not count: the root's own tails
// are checked when it is found.
template <typename TailsAt>
Real SmallerTailResidual(const TailsAt& tails, Real at, double p) {
  Convergence ignored;
  const std::array<Real, 2> t = tails(at, &ignored);
  return p <= 0.5 ? t[0] - p : Real(1 - p) - t[1];
}

// One shape beyond kShapeReach and the other at least this: Boost's
// incomplete beta in long double loses digits with the smaller shape, about
// 6e-20 times it relative, whatever the larger (A 1e9, B 1e10: 6e-11;
// A 1.9e9, B 1e12: 2.3e-10, where the rows' rule allows 1e-11 of a far
// tail), while the expansion keeps 2e-16 from a smaller shape of 1e4 on,
// both measured against 50 digits from tails of 1e-300 to the centre.
// From here on, the expansion is used as where both shapes are large; below
// it Boost keeps 7e-12 (1e-15 below 1e5), and at an NCP of 1e5 its
// noncentral series is the quicker (A 1e6, B 1e15, P 1e-300: 0.2 ms, the
// mixture of expansions 1.8 ms).
constexpr Real kMixedShape = 1e8L;

// Both shapes beyond kShapeReach, or one beyond it and the other from
// kMixedShape on: the mixture above.
bool LargeShapes(Real a, Real b) {
  return accurate_detail::BothShapesLarge(a, b) ||
         (std::max(a, b) > accurate_detail::kShapeReach && std::min(a, b) >= kMixedShape);
}

// From this NCP on the quantiles where the mixture gives the tails
// (HugeOther) start with Newton's iteration on the log of the smaller tail,
// its density summed beside it: the bracketing search took up to 9 ms at an
// NCP of 1e5 (A 1e3, B 1e15, P 1e-300), some 40 sums of 4500 terms.  So do
// those at a first shape below kSmallShape: there the search took up to
// 9 ms as well (A 3.5e-296, B 3.2e-59, NCP 71859, P 1.7e-206: 40 to 50
// sums), the iteration 3 or 4 sums, below 1.1 ms.
constexpr Real kNewtonNcp = 1000;

// Where the mixture gives the tails at a huge shape (HugeOther) the
// iteration starts from this NCP on: below 1e3 the search took up to 12 ms
// too (Inverse Beta 0.3, 1.8e12, NCP 151, P 1 - 1.8e-12; Inverse F 1.1,
// 1e15, NCP 99, P 1 - 9e-15), the iteration below 2 ms.
constexpr Real kHugeOtherNewtonNcp = kSmallNcp;

// A start of the quantile's Newton iteration at a first shape below
// kSmallShape and a second one below it too, where Boost's central inverse
// at the Poisson mode's shape s = a + floor(NCP / 2) fails (its search
// gives 1 for B 1.08e-37, s 7328, P 3.9e-119, whose root is 0.9751; so for
// some 1 in 80 lower-side inputs at B below 1e-22 and P below B).  Such a
// beta's lower tail is about B x^s / (s (1 - x)): B(s, B) is about 1 / B,
// and the tail's hypergeometric factor about 1 / (s (1 - x)) once that is
// large.  The x of B x^s = P lies below the root (the factor lowers the
// tail there), on the side from which the iteration climbs to it without
// overshooting.  0 where there is no such start.
Real TinySecondShapeStart(double p, double a, double b, double ncp) {
  if (!(p <= 0.5 && a < kSmallShape && b < kSmallShape && p < b)) return 0;
  const Real shape = Real(a) + std::floor(Real(ncp) / 2);
  return std::exp((std::log(Real(p)) - std::log(Real(b))) / shape);
}

// The mixture's smaller tail at p and its density in the variable v, where
// x and y are those of v and dxdv = dx / dv, for LargeMixtureNewton (the
// other tail as its complement, which only the iteration's end shows).
std::pair<LargeMixture, Real> MixtureNewtonPoint(Real a, Real b, double ncp, Real x, Real y,
                                                 Real dxdv, double p, Convergence* status) {
  const bool upper = p > 0.5;
  Real density = 0;
  const Real tail = NoncentralBetaMixture(a, b, ncp, x, y, upper, status, &density);
  LargeMixture m;
  m.lower = upper ? 1 - tail : tail;
  m.upper = upper ? tail : 1 - tail;
  return {m, density * dxdv};
}

// The F's two tails by the mixture at x = DF1 F / (DF1 F + DF2) and
// y = DF2 / (DF1 F + DF2), each formed from F.
AccurateTails MixtureFTails(double f, double df1, double df2, double ncp, Convergence* status) {
  const Real sum = Real(df1) * f + Real(df2);
  const Real x = Real(df1) * f / sum;
  const Real y = Real(df2) / sum;
  AccurateTails t;
  t.lower = Positive(MixtureTail(Real(df1) / 2, Real(df2) / 2, ncp, x, y, false, status), status);
  t.upper = Positive(MixtureTail(Real(df1) / 2, Real(df2) / 2, ncp, x, y, true, status), status);
  return t;
}

// The F quantile where the mixture gives the tails (HugeOther): the root of
// the smaller tail in F itself, from the central beta quantile at the
// Poisson mode's first shape, carried to F by its x and y.
double MixtureFQuantile(double p, double df1, double df2, double ncp, Convergence* status) {
  const Real a = Real(df1) / 2;
  const Real b = Real(df2) / 2;
  const Real shape = a + std::floor(Real(ncp) / 2);
  const bool upper = p > 0.5;
  Convergence trial;
  Real y0 = 0;
  const Real x0 = Guard(
      [&] {
        return upper ? boost::math::ibetac_inv(shape, b, Real(1 - p), &y0, Policy())
                     : boost::math::ibeta_inv(shape, b, Real(p), &y0, Policy());
      },
      &trial);
  const Real guess = Real(df2) * x0 / (Real(df1) * y0);
  if (ncp >= kHugeOtherNewtonNcp) {
    const auto at = [&](Real f, Convergence* s) {
      const Real sum = Real(df1) * f + Real(df2);
      const Real x = Real(df1) * f / sum;
      const Real y = Real(df2) / sum;
      return MixtureNewtonPoint(a, b, ncp, x, y, x * y / f, p, s);
    };
    Real root;
    if (LargeMixtureNewton(at, p, guess, 0, std::numeric_limits<Real>::infinity(), &root, status,
                           1e-15L)) {
      return Positive(root, status);
    }
  }
  // A failed evaluation fails the quantile: the search ends there.
  struct Failed {};
  Convergence evaluation;
  const auto residual = [&](Real f) -> Real {
    const Real sum = Real(df1) * f + Real(df2);
    const Real t =
        MixtureTail(a, b, Real(ncp), Real(df1) * f / sum, Real(df2) / sum, upper, &evaluation);
    if (evaluation.limitReached) throw Failed{};
    return upper ? Real(1 - p) - t : t - p;
  };
  try {
    return Positive(accurate_detail::RefineRoot(residual, guess, 0,
                                                std::numeric_limits<Real>::infinity(), status),
                    status);
  } catch (const Failed&) {
    if (status != nullptr) status->limitReached = true;
    return 0;
  }
}

// Beyond the noncentralities the rows promise no grid measures the methods,
// and Boost's series takes up to a quarter of a second there (A 4.38e-7,
// B 5.3e9, NCP 1e9, P 5e-324: 229 ms): every row says at once that the
// value is out of reach, apart from the ends of the support, exact at any
// noncentrality.
bool BeyondNcp(double ncp, Convergence* status) {
  if (!(ncp > accurate_detail::kNcpBound)) return false;
  if (status != nullptr) status->limitReached = true;
  return true;
}

// From these shapes on (both), below kShapeReach, the quantile at a
// nonzero NCP is Newton's iteration on the log of the smaller tail from the
// normal value, each step one tail and one density of Boost's noncentral
// beta or F.  Its own search with the closing of the root took up to 8 ms
// (A 1.9e9, B 1e12, NCP 1000, P 0.5: 0.2 ms an evaluation there; A and B
// 30, NCP 1e5, P 1e-15: 1.8 ms), the iteration 2.3 and 0.4 ms.  Below
// these shapes, where the distribution is far from normal, Boost's search
// stays.
constexpr Real kNewtonShape = 30;

// The normal value of the noncentral beta at p: the central beta at
// a + NCP / 2, the Poisson mixture's spread added.
Real NoncentralBetaNormalValue(double p, double a, double b, double ncp) {
  const Real c = Real(ncp) / 2;
  const Real shifted = Real(a) + c;
  const Real mean = shifted / (shifted + b);
  const Real slope = Real(b) / ((shifted + b) * (shifted + b));
  const Real sd = std::sqrt(mean * (1 - mean) / (shifted + b + 1) + slope * slope * c);
  return mean + Real(AccurateNormalQuantile(p)) * sd;
}

// The normal value of the noncentral F at p: about 1 + NCP / DF1, variance
// about 2 / DF1 + 2 / DF2 + 4 NCP / DF1^2.
Real NoncentralFNormalValue(double p, double df1, double df2, double ncp) {
  const Real d1 = df1;
  const Real sd = std::sqrt(2 / d1 + 2 / Real(df2) + 4 * Real(ncp) / (d1 * d1));
  return 1 + Real(ncp) / d1 + Real(AccurateNormalQuantile(p)) * sd;
}

// The quantile of a Boost noncentral distribution by LargeMixtureNewton on
// its smaller tail and density; false where it does not settle.
template <typename Dist>
bool NewtonQuantile(const Dist& dist, double p, Real guess, Real hi, Real* root,
                    Convergence* status) {
  const auto at = [&](Real v, Convergence* s) {
    LargeMixture m;
    if (p <= 0.5) {
      m.lower = Guard([&] { return boost::math::cdf(dist, v); }, s);
      m.upper = 1 - m.lower;
    } else {
      m.upper = Guard([&] { return boost::math::cdf(boost::math::complement(dist, v)); }, s);
      m.lower = 1 - m.upper;
    }
    return std::pair{m, Guard([&] { return boost::math::pdf(dist, v); }, s)};
  };
  return LargeMixtureNewton(at, p, guess, 0, hi, root, status, 1e-14L);
}

// Both central tails at x and y = 1 - x, given as the smaller of the two
// (small, y where smallIsY), each as exact as it is given; Boost's calls
// take the smaller, the shapes swapped for y (I_x(a, b) = 1 - I_y(b, a)).
// Taken at the point next to it whose complement is exact, x' and y', where
// Boost's own complement is exact, and moved to x by the density there, the
// shift s = x - x' (below 2^-65) exact: the step's second order, relative
// to its first, is ((a - 1) / x - (b - 1) / y) s / 2, below 1e-9 where the
// step is taken.  Where the shift counts more (the smaller within about
// 3e-11 times its shape of 0, far below the mean, where Boost does not sum
// the binomial terms) the tails are Boost's at the smaller itself.
std::array<Real, 2> ExactComplementTails(Real a, Real b, Real small, bool smallIsY,
                                         Convergence* status) {
  const auto at = [&](Real v) -> std::array<Real, 2> {
    if (smallIsY) {
      return {Guard([&] { return boost::math::ibetac(b, a, v, Policy()); }, status),
              Guard([&] { return boost::math::ibeta(b, a, v, Policy()); }, status)};
    }
    return {Guard([&] { return boost::math::ibeta(a, b, v, Policy()); }, status),
            Guard([&] { return boost::math::ibetac(a, b, v, Policy()); }, status)};
  };
  const Real near = 1 - (1 - small);
  const Real xs = smallIsY ? 1 - near : near;
  const Real ys = smallIsY ? near : 1 - near;
  const Real shift = smallIsY ? near - small : small - near;  // x - x'
  if (shift == 0 || !(std::fabs(shift) * std::max(a / xs, b / ys) <= 1e-9L)) return at(small);
  const std::array<Real, 2> t = at(near);
  const Real density = Guard(
      [&] {
        return smallIsY ? boost::math::ibeta_derivative(b, a, near, Policy())
                        : boost::math::ibeta_derivative(a, b, near, Policy());
      },
      status);
  return {t[0] + density * shift, t[1] - density * shift};
}

// One tail of the central beta at X, the upper one where upper.
Real CentralBetaTail(Real a, Real b, Real x, bool upper, Convergence* status) {
  if (RoundedComplement(a, b)) {
    return ExactComplementTails(a, b, std::min(x, 1 - x), x > 0.5L, status)[upper ? 1 : 0];
  }
  return Guard(
      [&] {
        return upper ? boost::math::ibetac(a, b, x, Policy())
                     : boost::math::ibeta(a, b, x, Policy());
      },
      status);
}

// The central F's tails through the beta's, x = DF1 F / (DF1 F + DF2) and
// y = DF2 / (DF1 F + DF2) each formed from F, where RoundedComplement holds.
std::array<Real, 2> CentralFTails(Real f, double df1, double df2, Convergence* status) {
  const Real sum = Real(df1) * f + Real(df2);
  const Real x = Real(df1) * f / sum;
  const Real y = Real(df2) / sum;
  return ExactComplementTails(Real(df1) / 2, Real(df2) / 2, std::min(x, y), y < x, status);
}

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
  if (BeyondNcp(ncp, status)) return t;
  if (LargeShapes(a, b)) return Shown(LargeBetaRaw(x, a, b, ncp, status), status);
  if (ncp == 0 && RoundedComplement(a, b)) {
    return Shown(ExactComplementTails(a, b, std::min(x, 1 - x), x > 0.5, status), status);
  }
  if (ncp == 0) {
    t.lower = Positive(
        Guard([&] { return boost::math::ibeta(Real(a), Real(b), Real(x), Policy()); }, status),
        status);
    t.upper = Positive(
        Guard([&] { return boost::math::ibetac(Real(a), Real(b), Real(x), Policy()); }, status),
        status);
    return t;
  }
  return NoncentralBetaTails(a, b, ncp, x, status);
}

double AccurateBetaQuantile(double p, double a, double b, double ncp, Convergence* status) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (BeyondNcp(ncp, status)) return 0;
  if (LargeShapes(a, b)) {
    // From the normal value, the root of the smaller tail.
    const Real guess = NoncentralBetaNormalValue(p, a, b, ncp);
    const auto at = [&](Real x, Convergence* s) {
      const LargeMixture m = LargeBetaAt(x, a, b, ncp, s);
      return std::pair{m, m.power / (x * (1 - x))};
    };
    Real root;
    if (LargeMixtureNewton(at, p, guess, 0, 1, &root, status)) return Positive(root, status);
    const auto tails = [&](Real x, Convergence* s) { return LargeBetaRaw(x, a, b, ncp, s); };
    const auto residual = [&](Real x) { return SmallerTailResidual(tails, x, p); };
    root = accurate_detail::RefineRoot(residual, guess, 0, 1, status);
    Shown(LargeBetaRaw(root, a, b, ncp, status), status);
    return Positive(root, status);
  }
  if (ncp != 0 && !OwnMixture(a, b, ncp) && std::min(a, b) >= kNewtonShape) {
    Real root;
    if (NewtonQuantile(NoncentralBeta(a, b, ncp), p, NoncentralBetaNormalValue(p, a, b, ncp), 1,
                       &root, status)) {
      return Positive(root, status);
    }
  }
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
    if (!OwnMixture(a, b, ncp)) {
      Guard([&] { return boost::math::cdf(centre, Real(0.5)); }, &probe);
    }
    if (!OwnMixture(a, b, ncp) && !probe.limitReached) {
      // At a second shape below kSmallShape the mass lies next to 1, and
      // the root often above the largest double below 1, which one tail
      // there tells: Boost's search took 10 ms to come so close to 1 (A
      // 0.058, B 1.1e-236, NCP 82586, P 1.2e-94).
      if (b < kSmallShape) {
        Convergence top;
        const Real x = std::nextafter(1.0, 0.0);
        const Real tail =
            p <= 0.5
                ? NoncentralLowerTail(centre, x, &top)
                : Guard([&] { return boost::math::cdf(boost::math::complement(centre, x)); }, &top);
        if (!top.limitReached && (p <= 0.5 ? tail < p : tail > Real(1 - p))) return 1;
      }
      guess = QuantileOf(NoncentralBeta(a, b, ncp), p, &trial);
    } else {
      // At an NCP from 2 on, the central inverse at the Poisson mode's first
      // shape a + NCP / 2, nearer the root than that at a (A 2.6e-79,
      // B 1.5e-135, NCP 31545, P 5e-324: 0.9729; the bracket's growth from
      // the start at a took most of 9 ms).
      const Real shape = ncp >= kSmallNcp ? Real(a) + std::floor(Real(ncp) / 2) : Real(a);
      const Real tiny = ncp >= kNewtonNcp ? TinySecondShapeStart(p, a, b, ncp) : 0;
      guess =
          tiny > 0
              ? tiny
              : Guard(
                    [&] {
                      return p <= 0.5
                                 ? boost::math::ibeta_inv(shape, Real(b), Real(p), Policy())
                                 : boost::math::ibetac_inv(shape, Real(b), Real(1 - p), Policy());
                    },
                    &trial);
    }
  }
  // The lower tail is at least its j = 0 term, e^-c I_x(a, b), which at a
  // first shape below kSmallShape falls only as x^A towards x = 0: where
  // that term alone at the least double reaches P, the root lies
  // below the doubles (A 9.2e-14, B 7.3e-14, NCP 1158, P 7.6e-293, where
  // the search took 2.7 ms to give up).
  Convergence floorTerm;
  if (ncp != 0 && a < kSmallShape && p <= 0.5 &&
      Guard(
          [&] {
            return std::exp(-Real(ncp) / 2) *
                   boost::math::ibeta(Real(a), Real(b), Real(accurate_detail::kLeastNormal),
                                      Policy());
          },
          &floorTerm) >= p) {
    if (status != nullptr) status->limitReached = true;
    return 0;
  }
  if ((ncp >= kHugeOtherNewtonNcp && HugeOther(a, b, ncp)) ||
      (ncp >= kNewtonNcp && a < kSmallShape)) {
    const auto at = [&](Real x, Convergence* s) {
      return MixtureNewtonPoint(a, b, ncp, x, 1 - x, 1, p, s);
    };
    Real root;
    if (guess > 0 && guess < 1 && LargeMixtureNewton(at, p, guess, 0, 1, &root, status, 1e-15L)) {
      return Positive(root, status);
    }
  }
  // So may one below 1/2 at a first shape below kSmallShape, where the mass
  // lies next to 1 (A 2.4e-211, B 0.0079, NCP 6281, P 0.463: 1 - x about
  // 9e-39).
  const bool nearOne = (p > 0.5 || (ncp != 0 && a < kSmallShape)) && !(guess < kNearOne);
  if (!(guess > 0 && guess < 1)) guess = 0.5L;
  // A start below the doubles (Boost's central inverse gave 3e-2342 for A
  // 0.5, B 2, P 1e-15, where the root is near 1e-31) would leave the
  // bracket hundreds of decades to climb; a root down there is not shown.
  guess = std::max(guess, Real(accurate_detail::kLeastNormal));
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
                   if (ncp == 0) return CentralBetaTail(a, b, x, false, &evaluation);
                   if (OwnMixture(a, b, ncp)) {
                     return MixtureTail(a, b, ncp, x, 1 - x, false, &evaluation);
                   }
                   return NoncentralLowerTail(dist, x, &evaluation);
                 },
                 &evaluation)) -
             p;
    }
    return Real(1 - p) - checked(Guard(
                             [&] {
                               if (ncp == 0) return CentralBetaTail(a, b, x, true, &evaluation);
                               if (OwnMixture(a, b, ncp)) {
                                 return MixtureTail(a, b, ncp, x, 1 - x, true, &evaluation);
                               }
                               return boost::math::cdf(boost::math::complement(dist, x));
                             },
                             &evaluation));
  };
  try {
    // A root above the largest double below 1 shows as 1 to every digit,
    // but lies closer to 1 than a long double can tell (A 0.5, B 0.5, NCP 1,
    // P 1 - 1e-12: 1 - x about 1e-24), where the tails have no digits left.
    // So it does at a second shape far below 1, whose mass lies next to 1
    // (A and B 1e-200 and less, NCP 3e4, P 0.06, where the search through
    // the mixture took 18 ms to give up).
    if ((nearOne || (OwnMixture(a, b, ncp) && b < kSmallShape)) &&
        residual(std::nextafter(1.0, 0.0)) < 0) {
      return 1;
    }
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
  if (BeyondNcp(ncp, status)) return t;
  if (LargeShapes(Real(df1) / 2, Real(df2) / 2)) {
    return Shown(LargeFRaw(f, df1, df2, ncp, status), status);
  }
  if (ncp == 0 && RoundedComplement(Real(df1) / 2, Real(df2) / 2)) {
    return Shown(CentralFTails(f, df1, df2, status), status);
  }
  if (ncp == 0) return TailsOf(FisherF(df1, df2), f, status);
  if (HugeOther(Real(df1) / 2, Real(df2) / 2, ncp)) return MixtureFTails(f, df1, df2, ncp, status);
  const NoncentralF dist(df1, df2, ncp);
  t.lower = Positive(NoncentralFLowerTail(dist, f, status), status);
  t.upper = Positive(
      Guard([&] { return boost::math::cdf(boost::math::complement(dist, f)); }, status), status);
  return t;
}

double AccurateFQuantile(double p, double df1, double df2, double ncp, Convergence* status) {
  if (p <= 0) return 0;
  if (BeyondNcp(ncp, status)) return 0;
  if (LargeShapes(Real(df1) / 2, Real(df2) / 2)) {
    // From the normal value, the root of the smaller tail.
    const Real guess = NoncentralFNormalValue(p, df1, df2, ncp);
    const auto at = [&](Real f, Convergence* s) {
      const LargeMixture m = LargeFAt(f, df1, df2, ncp, s);
      return std::pair{m, m.power / f};
    };
    Real root;
    if (LargeMixtureNewton(at, p, guess, 0, std::numeric_limits<Real>::infinity(), &root, status)) {
      return Positive(root, status);
    }
    const auto tails = [&](Real f, Convergence* s) { return LargeFRaw(f, df1, df2, ncp, s); };
    const auto residual = [&](Real f) { return SmallerTailResidual(tails, f, p); };
    root = accurate_detail::RefineRoot(residual, guess, 0, std::numeric_limits<Real>::infinity(),
                                       status);
    Shown(LargeFRaw(root, df1, df2, ncp, status), status);
    return Positive(root, status);
  }
  if (ncp != 0 && HugeOther(Real(df1) / 2, Real(df2) / 2, ncp)) {
    return MixtureFQuantile(p, df1, df2, ncp, status);
  }
  if (ncp != 0 && std::min(df1, df2) / 2 >= kNewtonShape) {
    // The start from the beta's normal value x at a = DF1 / 2, b = DF2 / 2:
    // F = b x / (a (1 - x)), positive where F's own normal value is not
    // (DF2 60: a spread of 0.18).
    const Real x = NoncentralBetaNormalValue(p, df1 / 2, df2 / 2, ncp);
    Real root;
    if (x > 0 && x < 1 &&
        NewtonQuantile(NoncentralF(df1, df2, ncp), p, Real(df2) * x / (Real(df1) * (1 - x)),
                       std::numeric_limits<Real>::infinity(), &root, status)) {
      return Positive(root, status);
    }
  }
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
  const bool rounded = ncp == 0 && RoundedComplement(Real(df1) / 2, Real(df2) / 2);
  const auto residual = [&](Real f) -> Real {
    if (rounded) {
      const std::array<Real, 2> t = CentralFTails(f, df1, df2, status);
      return p <= 0.5 ? t[0] - p : Real(1 - p) - t[1];
    }
    if (p <= 0.5) {
      return Guard(
                 [&] {
                   return ncp == 0 ? boost::math::cdf(central, f)
                                   : NoncentralFLowerTail(dist, f, status);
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
  if (AccurateTails t; accurate_detail::BetaInDouble(a, b, ncp, 1e4) &&
                       accurate_detail::BetaTailsInDouble(value, a, b, t)) {
    return accurate_detail::DoubleTails(t);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Tails(AccurateBetaTails(value, a, b, ncp, &status), status);
  });
}

namespace {
// The largest shapes the full-accuracy mode promises.
constexpr double kShapeReach = 1e15;
}  // namespace

EntryOutcome AccurateInverseBetaEntry(InputVector& x) {
  const double a = x(1);
  const double b = x(2);
  const double ncp = x(3);
  const double p = x(4);
  if (!(a > 0 && b > 0 && ncp >= 0 && p >= 0 && p <= 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= NCP, 0 <= P <= 1");
  }
  if (double q; accurate_detail::BetaInDouble(a, b, ncp, 1e6) &&
                accurate_detail::BetaQuantileInDouble(p, a, b, q)) {
    return accurate_detail::DoubleQuantile(q, 0.0, 1.0);
  }
  // Beyond shapes of 1e15 Boost's inverse met no end (A 3, B 1e105, P 0.95
  // ran for minutes); such shapes lie beyond what the mode promises.
  if (a > kShapeReach || b > kShapeReach) {
    Convergence beyond;
    beyond.limitReached = true;
    EntryOutcome out;
    out.Value(0, 0.0, 0.0, 1.0, beyond);
    return out;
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
  if (AccurateTails t; accurate_detail::FInDouble(df1, df2, ncp, 1e4) &&
                       accurate_detail::FTailsInDouble(f, df1, df2, t)) {
    return accurate_detail::DoubleTails(t);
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
  if (double q; accurate_detail::FInDouble(df1, df2, ncp, 1e6) &&
                accurate_detail::FQuantileInDouble(p, df1, df2, q)) {
    return accurate_detail::DoubleQuantile(q, 0.0, kInfinity);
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
