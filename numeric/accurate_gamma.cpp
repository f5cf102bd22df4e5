// Accurate gamma and chi-square distributions, central and noncentral
// (rows 6, 7, 11 and 12).
//
// Method: Boost.Math in long double.  The gamma distribution with shape A and
// scale B is the regularised incomplete gamma function, P(A, X / B) below and
// Q(A, X / B) above, each computed as itself (Boost's gamma_p and gamma_q:
// series, continued fraction, Temme's uniform asymptotic expansion for large
// shapes; DiDonato and Morris, ACM TOMS 12 (1986) 377-393).  Its quantile is
// gamma_p_inv or, from P = 1/2 up, gamma_q_inv of 1 - P (DiDonato and Morris's
// starting values refined by Halley steps).  The central chi-square is the
// gamma with shape DF / 2 and scale 2.  The noncentral chi-square is Boost's
// non_central_chi_squared_distribution: the Poisson mixture with mean NCP / 2
// (Ding, Applied Statistics 41 (1992) 478-482, below NCP 200; Benton and
// Krishnamoorthy, CSDA 43 (2003) 249-267, summing outward from the Poisson
// mode, above), its upper tail summed as a tail; its quantile is a root search
// on the tail that is the smaller.
//
// From DF 1e11 on the noncentral chi-square is its Poisson mixture of
// those tails (Boost's series fails in places there), and from a Poisson
// mean of 100 on the mixture's sum is an integral over the index under
// Gauss-Legendre (DF 1e12, NCP 1e5: 120 central tails instead of 5000; the
// quantile in about 1 ms instead of 40-70 ms).  From DF 1e8 on the mixture
// replaces Boost's series at every NCP: below a Poisson mean of 100 its
// central tails' logs are interpolated in the index.  Far below the mean at
// few DF, where Boost's series underflows, the lower tail is the mixture
// summed from j = 0.
//
// Where Boost falls short: from X = 1000 on with X above the shape it sums
// the asymptotic series in 1 / X, which for shapes of 1e14 and more does
// not converge in its million terms (shape 5e14 at 5.00000005e14).  From
// shape 1e5 on, within 30 % of the shape, the smaller tail is therefore
// Temme's uniform expansion itself (Boost's igamma_temme_large for 64-bit
// long double; N. M. Temme, "The asymptotic expansion of the incomplete
// gamma functions", SIAM J. Math. Anal. 10 (1979) 757-766), the larger one
// its complement; farther out both tails are beyond the double range.  In
// long double the expansion's erfc argument keeps its digits down to tails
// of 1e-300.  The quantile there is Newton's iteration on the smaller tail
// from the Wilson-Hilferty start.
//
// X / B is formed in long double, whose eleven extra bits keep the rounding
// of the quotient below what the shown digits see even where the density is
// steep (shape 1e15).
#include <array>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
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

using NoncentralChiSquare = boost::math::non_central_chi_squared_distribution<Real, Policy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

static_assert(std::numeric_limits<Real>::digits == 64, "Temme's expansion is taken for 64 bits");

// From this shape on, within kTemmeSpread of it, the tails come from
// Temme's expansion.
constexpr Real kTemmeShape = 1e5L;
constexpr Real kTemmeSpread = 0.3L;

bool InTemmeRegion(Real a, Real v) {
  return a >= kTemmeShape && std::fabs((v - a) / a) < kTemmeSpread;
}

// The smaller of P(a, v) and Q(a, v) (Q from v = a on) by Temme's expansion.
Real SmallerTailByTemme(Real a, Real v, Convergence* status) {
  return Guard(
      [&] {
        return boost::math::detail::igamma_temme_large(
            a, v, Policy(), static_cast<const boost::integral_constant<int, 64>*>(nullptr));
      },
      status);
}

// The v with P(a, v) = p (from the complement 1 - p above 1/2) for a shape
// in Temme's region: Newton's iteration on the smaller tail.
Real GammaQuantileByNewton(Real a, double p, Convergence* status) {
  const Real z = AccurateNormalQuantile(p);
  const Real c = 1 / (9 * a);
  const Real root = 1 - c + z * std::sqrt(c);
  Real v = a * root * root * root;
  for (int i = 0; i < 40; ++i) {
    if (!InTemmeRegion(a, v)) break;
    const Real s = SmallerTailByTemme(a, v, status);
    // The residual P(a, v) - p, formed from the tail that keeps its digits.
    Real residual;
    if (p <= 0.5) {
      residual = v < a ? s - p : (1 - s) - p;
    } else {
      residual = (Real(1 - p)) - (v >= a ? s : 1 - s);
    }
    const Real density =
        Guard([&] { return boost::math::gamma_p_derivative(a, v, Policy()); }, status);
    if (!(density > 0)) break;
    const Real step = residual / density;
    v -= step;
    if (std::fabs(step) <= 1e-19L * v) return v;
  }
  if (status != nullptr) status->limitReached = true;
  return v;
}

}  // namespace

namespace accurate_detail {

// P(a, v) and Q(a, v) for v >= 0.
AccurateTails GammaTailsOf(Real a, Real v, Convergence* status) {
  AccurateTails t;
  if (v == 0) {
    t.upper = 1;
    return t;
  }
  if (InTemmeRegion(a, v)) {
    const Real s = SmallerTailByTemme(a, v, status);
    t.lower = Positive(v >= a ? 1 - s : s, status);
    t.upper = Positive(v >= a ? s : 1 - s, status);
    return t;
  }
  t.lower = Positive(Guard([&] { return boost::math::gamma_p(a, v, Policy()); }, status), status);
  t.upper = Positive(Guard([&] { return boost::math::gamma_q(a, v, Policy()); }, status), status);
  return t;
}

}  // namespace accurate_detail

namespace {

using accurate_detail::GammaTailsOf;

// The v with P(a, v) = p, for 0 < p < 1.
Real GammaQuantileOf(Real a, double p, Convergence* status) {
  if (a >= kTemmeShape) return GammaQuantileByNewton(a, p, status);
  if (p <= 0.5)
    return Guard([&] { return boost::math::gamma_p_inv(a, Real(p), Policy()); }, status);
  return Guard([&] { return boost::math::gamma_q_inv(a, Real(1 - p), Policy()); }, status);
}

// A quantile at 0 < P: 0 or a subnormal is a quantile below what the double
// shows with its digits.
double QuantileValue(Real v, Convergence* status) {
  return Positive(v, status);
}

}  // namespace

AccurateTails AccurateGammaTails(double x, double shape, double scale, Convergence* status) {
  return GammaTailsOf(shape, Real(x) / scale, status);
}

double AccurateGammaQuantile(double p, double shape, double scale, Convergence* status) {
  if (p <= 0) return 0;
  return QuantileValue(GammaQuantileOf(shape, p, status) * scale, status);
}

namespace {

// From this DF on Boost's noncentral chi-square series fails in places
// (DF 1e12, NCP 10, one standard deviation above the mean), and its quantile
// search runs on it: the mixture is summed here instead.
constexpr Real kMixtureDf = 1e11L;

// The terms of the mixture summed at most.  At NCP 1e5 the weights that
// count span about 5000 terms; a sum that needs more than this (NCP 1e9: a
// second of Temme expansions) gives no value.
constexpr int kTerms = 20000;

// From this Poisson mean on the mixture's sum is an integral over j.
constexpr Real kIntegralMean = 100;

// Below this ratio of NCP to DF the mixture is its mean's Taylor expansion.
constexpr Real kTaylorSpread = 1e-10L;

// Both tails of the noncentral chi-square as the Poisson mixture
//   sum over j of e^-c c^j / j! P(DF / 2 + j, x / 2),  c = NCP / 2,
// (the upper tail with Q), summed from the Poisson mode outward until the
// weights no longer count, each central tail by GammaTailsOf (Temme's
// expansion at these shapes).
AccurateTails NoncentralChiSquareByMixture(Real x, Real df, Real ncp, Convergence* status) {
  const Real c = ncp / 2;
  const Real a = df / 2;
  if (c < kTaylorSpread * a) {
    // The Poisson weights span a few sqrt(c) around c, across which the
    // central tails f(j) = P(a + j, x / 2) change by a relative c z^2 / a at
    // most (z the tail's normal deviate, below 40): the mixture's mean
    // E f(J) = f(c) + c f''(c) / 2 + ..., the second derivative from the
    // central difference over sqrt(c), leaves out a relative (c z^2 / a)^2,
    // below 1e-13 here.  Three evaluations instead of tens of thousands
    // (DF 1e30, NCP 1e8).
    const Real v = x / 2;
    const Real h = std::max(std::sqrt(c), Real(1));
    const AccurateTails mid = GammaTailsOf(a + c, v, status);
    const AccurateTails below = GammaTailsOf(a + c - h, v, status);
    const AccurateTails above = GammaTailsOf(a + c + h, v, status);
    const Real weight = c / (2 * h * h);
    AccurateTails t;
    t.lower = Positive(
        Real(mid.lower) + weight * (Real(above.lower) - 2 * Real(mid.lower) + Real(below.lower)),
        status);
    t.upper = Positive(
        Real(mid.upper) + weight * (Real(above.upper) - 2 * Real(mid.upper) + Real(below.upper)),
        status);
    return t;
  }
  // The weights that count lie within about ten standard deviations,
  // sqrt(c), of c on either side.
  if (21 * std::sqrt(c) + 10 > kTerms) {
    if (status != nullptr) status->limitReached = true;
    return {};
  }
  if (c >= kIntegralMean) {
    // The weights and the central tails are smooth in j, so the sum over
    // the integers is the integral over j (the Poisson summation formula
    // leaves out exp(-2 pi^2 c), below 1e-800 here): Gauss-Legendre on
    // panels of 6 sqrt(c) across 12 standard deviations either side, with
    // the weights' continuous extension exp(j ln c - c - ln Gamma(j + 1)).
    // Some 120 central tails instead of thousands.
    const Real sd = std::sqrt(c);
    const Real logC = std::log(c);
    Real lower = 0;
    Real upper = 0;
    Real total = 0;
    const auto& nodes = boost::math::quadrature::gauss<Real, 30>::abscissa();
    const auto& weights = boost::math::quadrature::gauss<Real, 30>::weights();
    for (int panel = -2; panel < 2; ++panel) {
      const Real centre = c + (6 * panel + 3) * sd;
      const Real half = 3 * sd;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (int side : {-1, 1}) {
          if (nodes[i] == 0 && side > 0) continue;
          const Real j = centre + side * half * nodes[i];
          const Real w = weights[i] * half * std::exp(j * logC - c - std::lgamma(j + 1));
          const AccurateTails t = GammaTailsOf(a + j, x / 2, status);
          lower += w * t.lower;
          upper += w * t.upper;
          total += w;
        }
      }
    }
    // The weights' integral is 1 but for the rounding of their logs.
    AccurateTails t;
    t.lower = Positive(lower / total, status);
    t.upper = Positive(upper / total, status);
    return t;
  }
  const Real mode = std::floor(c);
  const Real logC = std::log(c);
  const auto weight = [&](Real j) { return std::exp(j * logC - c - std::lgamma(j + 1)); };
  {
    // The weights that count lie within 12 sqrt(c) + 12 of c (those beyond
    // sum to below 1e-26).  Across them, at these shapes (a from 5e7 on),
    // the central tails' normal deviate changes by a few hundredths at
    // most, so the logs of both tails are polynomials in j to far below
    // the digits a double holds: they are interpolated through kNodes
    // Chebyshev points and summed against every weight (DF 1e10, NCP 100:
    // 12 central tails a sum instead of 140, and the quantile in 1 ms
    // instead of 32 ms).
    constexpr int kNodes = 12;
    constexpr Real pi = 3.141592653589793238462643383279502884L;
    const Real spread = 12 * std::sqrt(c) + 12;
    const Real first = std::max(Real(0), std::floor(c - spread));
    const Real last = std::ceil(c + spread);
    const Real middle = (first + last) / 2;
    const Real half = (last - first) / 2;
    std::array<Real, kNodes> at{};
    std::array<Real, kNodes> logLower{};
    std::array<Real, kNodes> logUpper{};
    std::array<Real, kNodes> factor{};
    bool usable = a >= 5e7L && last - first > 2 * kNodes;
    for (int k = 0; usable && k < kNodes; ++k) {
      const Real angle = (2 * k + 1) * pi / (2 * kNodes);
      at[k] = middle - half * std::cos(angle);
      factor[k] = (k % 2 == 0 ? 1 : -1) * std::sin(angle);
      const AccurateTails t = GammaTailsOf(a + at[k], x / 2, status);
      usable = t.lower > 0 && t.upper > 0;
      logLower[k] = std::log(Real(t.lower));
      logUpper[k] = std::log(Real(t.upper));
    }
    if (usable) {
      Real lower = 0;
      Real upper = 0;
      for (Real j = first; j <= last; ++j) {
        Real numeratorLower = 0;
        Real numeratorUpper = 0;
        Real denominator = 0;
        int node = -1;
        for (int k = 0; k < kNodes; ++k) {
          if (j == at[k]) node = k;
          const Real q = factor[k] / (j - at[k]);
          numeratorLower += q * logLower[k];
          numeratorUpper += q * logUpper[k];
          denominator += q;
        }
        const Real w = weight(j);
        lower += w * std::exp(node >= 0 ? logLower[node] : numeratorLower / denominator);
        upper += w * std::exp(node >= 0 ? logUpper[node] : numeratorUpper / denominator);
      }
      AccurateTails t;
      t.lower = Positive(lower, status);
      t.upper = Positive(upper, status);
      return t;
    }
  }
  Real lower = 0;
  Real upper = 0;
  Real total = 0;
  int terms = 0;
  for (int direction : {1, -1}) {
    for (Real j = direction == 1 ? mode : mode - 1; j >= 0; j += direction) {
      if (++terms > kTerms) {
        if (status != nullptr) status->limitReached = true;
        return {};
      }
      const Real w = weight(j);
      const AccurateTails t = GammaTailsOf(df / 2 + j, x / 2, status);
      lower += w * t.lower;
      upper += w * t.upper;
      total += w;
      if (w < 1e-22L * total && std::fabs(j - c) > 1) break;
    }
  }
  AccurateTails t;
  t.lower = Positive(lower, status);
  t.upper = Positive(upper, status);
  return t;
}

// A quantile at P below e^-c by this factor in the log is the root of the
// term j = 0 (the others add below 1e-20 of it).
constexpr Real kFarBelowMean = 46;

// The terms of the mixture from j = 0 (each ratio c x / ((j + 1) (DF + 2 j
// + 2)) to the one before) peak within some 100 terms and then fall: the
// sum from zero is short.  Elsewhere a lower tail that Boost's series loses
// lies far below 1e-300 (DF 1, NCP 1e5, X 5e4), where a sum from zero would
// take tens of milliseconds to say so.
bool SumFromZeroIsShort(Real x, Real df, Real ncp) {
  const Real cv = ncp * x / 4;
  return cv < 1e4L && cv < 100 * (df / 2 + 1);
}

// P(X <= x) as the mixture summed from j = 0 up, for x below the mean,
// until the terms no longer count; each P(DF / 2 + j, x / 2) in long double,
// whose range holds the terms of tails down to 1e-300 and below.
Real LowerTailFromZero(Real x, Real df, Real ncp, Convergence* status) {
  return Guard(
      [&] {
        const Real c = ncp / 2;
        const Real logC = std::log(c);
        Real sum = 0;
        Real last = 0;
        for (int j = 0; j < kTerms; ++j) {
          const Real term = std::exp(j * logC - c - std::lgamma(Real(j + 1))) *
                            boost::math::gamma_p(df / 2 + j, x / 2, Policy());
          sum += term;
          // The terms rise to one peak and fall: past it, once they no
          // longer count.
          if (term < last && term < 1e-22L * sum) return sum;
          // Each term is at most c v / ((j + 1) (DF / 2 + j + 1)) times the
          // one before (P(a + 1, v) <= v / (a + 1) P(a, v)): once that is
          // below 1/2 the rest sums to at most this term.  This also ends a
          // sum whose terms all underflow (DF 1914, NCP 3e-5, X 1e-243, a
          // tail far below the least double) at once instead of after every
          // term.
          const Real ratio = c * (x / 2) / ((j + 1) * (df / 2 + j + 1));
          if (ratio < 0.5L && term <= 1e-22L * sum) return sum;
          last = term;
        }
        errno = EDOM;
        return sum;
      },
      status);
}

// Beyond this noncentrality Boost's series no longer shrinks term by term
// and runs through its million terms at every evaluation (NCP 6e9: over a
// second for one distribution function, far longer for a quantile search).
// Below that its cost grows as the square root of the noncentrality, some
// 5 ms a distribution function at NCP 1e9: beyond 3e8, far past the
// noncentralities the row promises, the row reports at once instead.
constexpr double kSeriesNcpReach = 3e8;

// The quantile search on that series takes a dozen or more of its
// distribution functions (DF 1e4, P 1e-300: 3 ms at NCP 1e6, 14 ms at
// 1e7, 0.4 s at 1e9): beyond this noncentrality it reports at once.
constexpr double kQuantileSeriesNcpReach = 1e6;

// From this DF on, where the mixture's sum is an integral (a Poisson mean
// of 100 and more within the term limit), it replaces Boost's series: at DF
// 1e10 and NCP 1e5 the series' far tails are off by a relative 8e-10
// (7.2690732194e-300 where the mixture, summed term by term or as an
// integral, gives 7.2690732200e-300), and its quantile took 14 ms.  The
// central tails' deviate changes by at most 1.2 standard deviations of the
// Poisson weights across them there, well inside the integral's range.
constexpr Real kIntegralDf = 1e8L;

bool ByMixture(Real df, Real ncp) {
  if (df >= kMixtureDf) return true;
  const Real c = ncp / 2;
  // Below a Poisson mean of kIntegralMean the mixture's interpolated sum
  // (Boost's series at DF 1e10, NCP 100: its quantile took 32 ms).
  return df >= kIntegralDf && 21 * std::sqrt(c) + 10 <= kTerms;
}

}  // namespace

AccurateTails AccurateChiSquareTails(double x, double df, double ncp, Convergence* status) {
  if (ncp > kSeriesNcpReach) {
    if (status != nullptr) status->limitReached = true;
    return {};
  }
  if (ncp == 0) return GammaTailsOf(Real(df) / 2, Real(x) / 2, status);
  AccurateTails t;
  if (x == 0) {
    t.upper = 1;
    return t;
  }
  if (ByMixture(df, ncp)) return NoncentralChiSquareByMixture(x, df, ncp, status);
  const NoncentralChiSquare dist(df, ncp);
  Convergence boost;
  const Real lower = Guard([&] { return boost::math::cdf(dist, Real(x)); }, &boost);
  if (!(lower >= accurate_detail::kLeastNormal) && x < df + ncp && SumFromZeroIsShort(x, df, ncp)) {
    // Boost sums outward from the Poisson mode, whose terms underflow far
    // below the mean (DF 1, NCP 300, X 3e-70: 0 where the tail is 1e-100):
    // the mixture from j = 0, where the terms fall at once.
    t.lower = Positive(LowerTailFromZero(x, df, ncp, status), status);
  } else {
    t.lower = Positive(lower, status);
    if (boost.limitReached && status != nullptr) status->limitReached = true;
  }
  t.upper = Positive(
      Guard([&] { return boost::math::cdf(boost::math::complement(dist, Real(x))); }, status),
      status);
  return t;
}

double AccurateChiSquareQuantile(double p, double df, double ncp, Convergence* status) {
  if (p <= 0) return 0;
  if (ncp > kSeriesNcpReach) {
    if (status != nullptr) status->limitReached = true;
    return 0;
  }
  if (ncp == 0) return QuantileValue(2 * GammaQuantileOf(Real(df) / 2, p, status), status);
  const NoncentralChiSquare dist(df, ncp);
  Convergence trial;
  Real q = 0;
  const bool mixture = ByMixture(df, ncp);
  if (!mixture && ncp > kQuantileSeriesNcpReach) {
    if (status != nullptr) status->limitReached = true;
    return 0;
  }
  const Real c = Real(ncp) / 2;
  if (!mixture && p <= 0.5 && std::log(Real(p)) < -c - kFarBelowMean) {
    // P far below e^-c, the weight of j = 0: where that term's root x is so
    // small that the next term is below a thousandth of it (c x / (DF + 2)),
    // the root lies where Boost's series underflows (DF 1, NCP 300, P
    // 1e-100: 3.05e-70), and that root is the start.
    Convergence scratch;
    const Real guess = 2 * Guard(
                               [&] {
                                 return boost::math::gamma_p_inv(
                                     Real(df) / 2, std::exp(std::log(Real(p)) + c), Policy());
                               },
                               &scratch);
    if (c * guess / (Real(df) + 2) < 1e-3L) {
      const auto residual = [&](Real v) -> Real {
        return Real(AccurateChiSquareTails(static_cast<double>(v), df, ncp, &scratch).lower) - p;
      };
      q = accurate_detail::RefineRoot(residual, guess, 0, std::numeric_limits<Real>::infinity(),
                                      status, 1e-3L);
      AccurateChiSquareTails(static_cast<double>(q), df, ncp, status);
      return QuantileValue(q, status);
    }
  }
  if (!mixture) {
    q = p <= 0.5
            ? Guard([&] { return boost::math::quantile(dist, Real(p)); }, &trial)
            : Guard(
                  [&] { return boost::math::quantile(boost::math::complement(dist, Real(1 - p))); },
                  &trial);
  }
  if (mixture || trial.limitReached) {
    // Boost's search gives up or runs on a failing series: the root from
    // the normal approximation, closed on the smaller tail.
    const Real mean = Real(df) + ncp;
    const Real sd = std::sqrt(2 * (Real(df) + 2 * Real(ncp)));
    const Real guess = std::max(mean + AccurateNormalQuantile(p) * sd, mean * 1e-3L);
    Convergence scratch;
    const auto residual = [&](Real v) -> Real {
      // The mixture at v itself, so that the root search does not meet the
      // steps of a double.
      const AccurateTails t =
          mixture ? NoncentralChiSquareByMixture(v, df, ncp, &scratch)
                  : AccurateChiSquareTails(static_cast<double>(v), df, ncp, &scratch);
      return p <= 0.5 ? Real(t.lower) - p : Real(1 - p) - Real(t.upper);
    };
    // The first bracket step a twentieth of a standard deviation: the
    // normal start is off by a few of them in the far tails.
    const Real firstStep = std::max(Real(1e-9L), sd / guess / 20);
    q = accurate_detail::RefineRoot(residual, guess, 0, std::numeric_limits<Real>::infinity(),
                                    status, firstStep);
    AccurateChiSquareTails(static_cast<double>(q), df, ncp, status);
  }
  return QuantileValue(q, status);
}

EntryOutcome AccurateChiSquareEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double value = x(3);
  if (!(1 <= df && 0 <= ncp && 0 <= value)) {
    return EntryOutcome::Rejected("1 <= DF, 0 <= NCP, 0 <= X");
  }
  if (AccurateTails t; accurate_detail::ChiSquareInDouble(df, ncp, 2e4) &&
                       accurate_detail::ChiSquareTailsInDouble(value, df, t)) [[likely]] {
    return accurate_detail::DoubleTails(t);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const AccurateTails t = AccurateChiSquareTails(value, df, ncp, &status);
    return accurate_detail::Tails(t, status);
  });
}

EntryOutcome AccurateInverseChiSquareEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double p = x(3);
  if (!(1 <= df && 0 <= ncp && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF, 0 <= NCP, 0 <= P < 1");
  }
  if (double q; accurate_detail::ChiSquareInDouble(df, ncp, 2e6) &&
                accurate_detail::ChiSquareQuantileInDouble(p, df, q)) {
    return accurate_detail::DoubleQuantile(q, 0.0, kInfinity);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double q = AccurateChiSquareQuantile(p, df, ncp, &status);
    EntryOutcome out;
    out.Value(0, q, 0.0, kInfinity, status);
    return out;
  });
}

EntryOutcome AccurateGammaEntry(InputVector& x) {
  const double shape = x(1);
  const double scale = x(2);
  const double value = x(3);
  if (!(0 < shape && 0 < scale && 0 <= value)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= X");
  }
  if (AccurateTails t; accurate_detail::GammaInDouble(shape, 1e4) &&
                       accurate_detail::GammaTailsInDouble(value, shape, scale, t)) {
    return accurate_detail::DoubleTails(t);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const AccurateTails t = AccurateGammaTails(value, shape, scale, &status);
    return accurate_detail::Tails(t, status);
  });
}

EntryOutcome AccurateInverseGammaEntry(InputVector& x) {
  const double shape = x(1);
  const double scale = x(2);
  const double p = x(3);
  if (!(0 < shape && 0 < scale && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= P < 1");
  }
  if (double q; accurate_detail::GammaInDouble(shape, 1e6) &&
                accurate_detail::GammaQuantileInDouble(p, shape, scale, q)) {
    return accurate_detail::DoubleQuantile(q, 0.0, kInfinity);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double q = AccurateGammaQuantile(p, shape, scale, &status);
    EntryOutcome out;
    out.Value(0, q, 0.0, kInfinity, status);
    return out;
  });
}

}  // namespace probcalc
