// Accurate Poisson, negative binomial and hypergeometric distributions
// (rows 17, 18 and 19).
//
// Poisson with mean mu at the count X: Prob(x <= X) = Q(X + 1, mu) and
// Prob(x > X) = P(X + 1, mu), each computed as itself by the incomplete gamma
// in long double (Boost.Math's, DiDonato and Morris, ACM TOMS 12 (1986)
// 377-393; Temme's expansion from counts of 1e5 on, accurate_gamma.cpp).
// Prob(x = X) is Loader's saddle-point form below: Boost's gamma_p_derivative
// forms its prefix with an absolute error of about 1e-19 times the count in
// the exponent (5.7e-11 relative at a mean of 1e9).
//
// Negative binomial, counting the failures before the R-th success as row 18
// does: Prob(x <= X) = I_p(R, X + 1) and Prob(x > X) = 1 - I_p(R, X + 1) (ibeta,
// ibetac), Prob(x = X) = p / (R + X) ibeta_derivative(R, X + 1, p) (the
// identities of Boost's negative_binomial_distribution); where both R and
// X + 1 exceed kShapeReach, the large-shape expansion (beta_large_shapes.h).
//
// Hypergeometric, X marked items in a sample of R from N items of which M are
// marked: Boost's hypergeometric_distribution takes 32-bit counts and sums
// its terms in the working precision, so here the point probability is
// Loader's saddle-point form (C. Loader, "Fast and accurate computation of
// binomial probabilities", 2000), the ratio of three binomial probabilities
// at p = R / N, each exp(stirlerr and bd0 terms) with no cancelling
// logarithms of factorials, in long double.  The tail that lies on the far
// side of the mode from X is summed from X by the ratio of neighbouring terms
// until the terms no longer count; the other is its complement.  Where that
// sum would need more than a bound of terms (populations of about 1e11 and
// more near the mode, a standard deviation of tens of thousands) the tail
// is the Euler-Maclaurin form of the sum,
//   sum over k > X of f(k) = integral from X + 1/2 of f + f'(X + 1/2) / 24
//                            - 7 f'''(X + 1/2) / 5760 + ...,
// with f the point probability continued to real k (the same saddle-point
// form) and its derivatives from f' = f g, f''' = f (g^3 + 3 g g' + g''),
// g = d ln f / dk = psi(M - k + 1) + psi(R - k + 1) - psi(k + 1)
// - psi(N - M - R + k + 1).  Each derivative is about 1 / sd of the one
// before, so at a standard deviation of thousands the next term lies below
// 1e-16 of the tail; the integral is Gauss-Kronrod over pieces of a few
// standard deviations until a piece no longer counts.
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/polygamma.hpp>
#include <boost/math/special_functions/trigamma.hpp>
#include <cmath>
#include <cstdint>

#include "numeric/accurate.h"
#include "numeric/accurate_double.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::Real;

// Terms a hypergeometric tail may sum: a few milliseconds.
constexpr std::int64_t kHypergeometricTermBound = 400'000;

// From this standard deviation on, the tails are the Euler-Maclaurin form
// (summed, they would take some 10 sd terms).
constexpr Real kIntegralSd = 1e4L;

constexpr Real kLnSqrtTwoPi = 0.918938533204672741780329736405617639861L;
constexpr Real kLnTwoPi = 1.83787706640934548356065947281123527972L;

// stirlerr(n) = ln(n!) - ln(sqrt(2 pi n) (n / e)^n), n > 0.
Real StirlingError(Real n) {
  if (n <= 35) return std::lgamma(n + 1) - (n + 0.5L) * std::log(n) + n - kLnSqrtTwoPi;
  constexpr Real s0 = 1.0L / 12;
  constexpr Real s1 = 1.0L / 360;
  constexpr Real s2 = 1.0L / 1260;
  constexpr Real s3 = 1.0L / 1680;
  constexpr Real s4 = 1.0L / 1188;
  constexpr Real s5 = 691.0L / 360360;
  const Real nn = n * n;
  if (n > 4000) return (s0 - (s1 - s2 / nn) / nn) / n;
  return (s0 - (s1 - (s2 - (s3 - (s4 - s5 / nn) / nn) / nn) / nn) / nn) / n;
}

// bd0(x, np) = x ln(x / np) + np - x, without cancellation near x = np.
Real Deviance(Real x, Real np) {
  if (std::fabs(x - np) < 0.1L * (x + np)) {
    Real v = (x - np) / (x + np);
    Real s = (x - np) * v;
    Real ej = 2 * x * v;
    v = v * v;
    for (int j = 1; j < 2000; ++j) {
      ej *= v;
      const Real s1 = s + ej / (2 * j + 1);
      if (s1 == s) return s1;
      s = s1;
    }
    return s;
  }
  return x * std::log(x / np) + np - x;
}

// The binomial probability of x in n trials at p (q = 1 - p), 0 <= x <= n.
Real BinomialTerm(Real x, Real n, Real p, Real q) {
  if (n == 0) return 1;
  if (x == 0) return std::exp(p < 0.1L ? -Deviance(n, n * q) - n * p : n * std::log(q));
  if (x == n) return std::exp(q < 0.1L ? -Deviance(n, n * p) - n * q : n * std::log(p));
  const Real lc = StirlingError(n) - StirlingError(x) - StirlingError(n - x) - Deviance(x, n * p) -
                  Deviance(n - x, n * q);
  const Real lf = kLnTwoPi + std::log(x) + std::log1p(-x / n);
  return std::exp(lc - 0.5L * lf);
}

// Prob(x = k) of the hypergeometric (sample r of n, m marked).
Real HypergeometricTerm(Real k, Real n, Real r, Real m) {
  const Real p = r / n;
  const Real q = (n - r) / n;
  return BinomialTerm(k, m, p, q) * BinomialTerm(r - k, n - m, p, q) / BinomialTerm(r, n, p, q);
}

// The hypergeometric tail beyond X + 1/2 (upward, or downward below X + 1/2)
// as integral and Euler-Maclaurin corrections; the support ends lie
// thousands of standard deviations away, where nothing counts.
Real HypergeometricTailByIntegral(Real at, Real n, Real r, Real m, Real sd, bool upward,
                                  Convergence* status) {
  const Real rest = n - m - r;
  const auto f = [&](Real k) { return HypergeometricTerm(k, n, r, m); };
  const Real u = at + 0.5L;
  // Pieces of four standard deviations outward from u.
  const Real piece = 4 * sd;
  Real integral = 0;
  Real from = u;
  bool ended = false;
  for (int i = 0; i < 64 && !ended; ++i) {
    const Real to = upward ? from + piece : from - piece;
    Real error = 0;
    const Real part = boost::math::quadrature::gauss_kronrod<Real, 31>::integrate(
        f, std::min(from, to), std::max(from, to), 8, 1e-17L, &error);
    if (!std::isfinite(static_cast<double>(part))) break;
    integral += part;
    ended = part <= 1e-21L * integral;
    from = to;
  }
  if (!ended && status != nullptr) status->limitReached = true;
  using boost::math::digamma;
  using boost::math::polygamma;
  using boost::math::trigamma;
  const Policy pol;
  const Real g = digamma(m - u + 1, pol) + digamma(r - u + 1, pol) - digamma(u + 1, pol) -
                 digamma(rest + u + 1, pol);
  const Real g1 = -trigamma(m - u + 1, pol) - trigamma(r - u + 1, pol) - trigamma(u + 1, pol) -
                  trigamma(rest + u + 1, pol);
  const Real g2 = polygamma(2, m - u + 1, pol) + polygamma(2, r - u + 1, pol) -
                  polygamma(2, u + 1, pol) - polygamma(2, rest + u + 1, pol);
  const Real fu = f(u);
  const Real d1 = fu * g;
  const Real d3 = fu * (g * g * g + 3 * g * g1 + g2);
  // Upward u is the sum's lower end; downward its upper end.
  const Real sign = upward ? 1 : -1;
  return integral + sign * (d1 / 24 - 7 * d3 / 5760);
}

}  // namespace

AccurateMasses AccuratePoisson(double x, double mean, Convergence* status) {
  AccurateMasses out;
  const AccurateTails t = accurate_detail::GammaTailsOf(Real(x) + 1, mean, status);
  out.lower = t.upper;
  out.upper = t.lower;
  // Loader's form of e^-mu mu^X / X!: exp(-stirlerr(X) - bd0(X, mu)) / sqrt(2 pi X).
  const Real rx = x;
  const Real rmean = mean;
  const Real point = x == 0 ? std::exp(-rmean)
                            : std::exp(-StirlingError(rx) - Deviance(rx, rmean)) /
                                  std::sqrt(2 * boost::math::constants::pi<Real>() * rx);
  out.point = Positive(point, status);
  return out;
}

AccurateMasses AccurateNegBinomial(double x, double r, double p, Convergence* status) {
  AccurateMasses out;
  const Real b = Real(x) + 1;
  if (accurate_detail::BothShapesLarge(r, b)) {
    // The large-shape expansion, lambda = R - (R + X + 1) p without rounding;
    // Prob(x = X) = x^a y^b / B(a, b) / ((R + X) (1 - p)).
    const auto rp = accurate_detail::ExactProduct(r, p);
    const auto xp = accurate_detail::ExactProduct(x, p);
    const Real lambda = accurate_detail::ExactSum({r, -rp[0], -xp[0], -rp[1], -xp[1], -p});
    const AccurateTails t = accurate_detail::LargeShapeTailsOf(r, b, lambda, status);
    out.lower = t.lower;
    out.upper = t.upper;
    out.point = Positive(accurate_detail::LargeShapePowerTermsOf(r, b, lambda, status) /
                             ((Real(r) + x) * (1 - Real(p))),
                         status);
    return out;
  }
  out.lower = Positive(
      Guard([&] { return boost::math::ibeta(Real(r), b, Real(p), Policy()); }, status), status);
  out.upper = Positive(
      Guard([&] { return boost::math::ibetac(Real(r), b, Real(p), Policy()); }, status), status);
  const Real d =
      Guard([&] { return boost::math::ibeta_derivative(Real(r), b, Real(p), Policy()); }, status);
  out.point = Positive(Real(p) / (Real(r) + x) * d, status);
  return out;
}

AccurateMasses AccurateHypergeometric(double x, double n, double r, double m, Convergence* status) {
  AccurateMasses out;
  const Real rn = n;
  const Real rr = r;
  const Real rm = m;
  const Real lo = std::max(Real(0), rr + rm - rn);
  const Real hi = std::min(rm, rr);
  const Real at = x;
  out.point = Positive(HypergeometricTerm(at, rn, rr, rm), status);
  const Real mode = std::floor((rr + 1) * (rm + 1) / (rn + 2));
  const Real rest = rn - rm - rr;  // n - m - r, so that n - m - r + k >= 0 on the support
  const Real sd =
      std::sqrt(rr * (rm / rn) * ((rn - rm) / rn) * ((rn - rr) / std::max(rn - 1, Real(1))));
  if (sd >= kIntegralSd && at < hi) {
    const bool upward = at >= mode;
    const Real tail = HypergeometricTailByIntegral(at, rn, rr, rm, sd, upward, status);
    (upward ? out.upper : out.lower) = Positive(tail, status);
    (upward ? out.lower : out.upper) = static_cast<double>(1 - tail);
    return out;
  }
  std::int64_t terms = 0;
  if (at < mode) {
    // Downward from X: term(k - 1) = term(k) k (n - m - r + k) / ((m - k + 1) (r - k + 1)).
    Real term = out.point;
    Real sum = term;
    for (Real k = at; k > lo; k -= 1) {
      term *= k * (rest + k) / ((rm - k + 1) * (rr - k + 1));
      sum += term;
      if (term <= sum * 1e-22L) break;
      if (++terms > kHypergeometricTermBound) {
        if (status != nullptr) status->limitReached = true;
        break;
      }
    }
    out.lower = Positive(sum, status);
    out.upper = static_cast<double>(1 - sum);
    return out;
  }
  if (at >= hi) {
    out.lower = 1;
    return out;
  }
  // Upward from X + 1: term(k + 1) = term(k) (m - k) (r - k) / ((k + 1) (n - m - r + k + 1)).
  Real term = HypergeometricTerm(at + 1, rn, rr, rm);
  Real sum = term;
  for (Real k = at + 1; k < hi; k += 1) {
    term *= (rm - k) * (rr - k) / ((k + 1) * (rest + k + 1));
    sum += term;
    if (term <= sum * 1e-22L) break;
    if (++terms > kHypergeometricTermBound) {
      if (status != nullptr) status->limitReached = true;
      break;
    }
  }
  out.upper = Positive(sum, status);
  out.lower = static_cast<double>(1 - sum);
  return out;
}

EntryOutcome AccuratePoissonEntry(InputVector& x) {
  x(2) = std::floor(x(2));
  const double lambda = x(1);
  const double count = x(2);
  if (!(0 < lambda && 0 <= count)) return EntryOutcome::Rejected("0 < Mean, 0 <= X");
  if (AccurateMasses m; accurate_detail::PoissonInDouble(lambda, count) &&
                        accurate_detail::PoissonMassesInDouble(count, lambda, m)) {
    return accurate_detail::DoubleMasses(m);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Masses(AccuratePoisson(count, lambda, &status), status);
  });
}

EntryOutcome AccurateNegativeBinomialEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(3) = std::floor(x(3));
  const double r = x(1);
  const double p = x(2);
  const double count = x(3);
  if (!(1 <= r && 0 < p && p < 1 && 0 <= count && count <= r)) {
    return EntryOutcome::Rejected("1 <= R, 0 < P < 1, 0 <= X <= R");
  }
  if (AccurateMasses m; accurate_detail::NegBinomialInDouble(r, p) &&
                        accurate_detail::NegBinomialMassesInDouble(count, r, p, m)) {
    return accurate_detail::DoubleMasses(m);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Masses(AccurateNegBinomial(count, r, p, &status), status);
  });
}

EntryOutcome AccurateHypergeometricEntry(InputVector& x) {
  for (int k = 1; k <= 4; ++k)
    x(k) = std::floor(x(k));
  const double count = x(1);
  const double n = x(2);
  const double r = x(3);
  const double m = x(4);
  double lo = r - n + m;
  if (lo < 0) lo = 0;
  const double hi = m < r ? m : r;
  if (!(lo <= count && count <= hi && 1 <= n && 1 <= r && r <= n && 1 <= m && m <= n)) {
    return EntryOutcome::Rejected(
        "max(0,R-N+M) <= X <= min(M,R), 1 <= N, 1 <= R <= N, 1 <= M <= N");
  }
  if (AccurateMasses masses;
      accurate_detail::HypergeometricInDouble(n) &&
      accurate_detail::HypergeometricMassesInDouble(count, n, r, m, masses)) {
    return accurate_detail::DoubleMasses(masses);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Masses(AccurateHypergeometric(count, n, r, m, &status), status);
  });
}

}  // namespace probcalc
