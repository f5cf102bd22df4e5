// References for the accurate methods, the tests' case tables and the
// cross-check of the parameterisations.  Everything is computed in
// cpp_bin_float_50; each upper tail is Boost's complement (or a sum of its
// own terms), never 1 - P.
#include "tools/accuracy/accurate_reference.h"

#include <algorithm>
#include <boost/math/distributions.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "numeric/accurate.h"
#include "numeric/beta_large_shapes.h"
#include "numeric/numeric.h"
#include "tools/accuracy/correlation_reference.h"
#include "tools/accuracy/reference.h"
#include "tools/accuracy/studentized_range_reference.h"

namespace probcalc::accuracy {

namespace {

namespace bm = boost::math;
namespace bq = boost::math::quadrature;

Real Phi(const Real& x) {
  return bm::erfc(-x / bm::constants::root_two<Real>()) / 2;
}

template <typename Dist>
std::array<Real, 3> Tails(const Dist& dist, const Real& x) {
  return {bm::cdf(dist, x), bm::cdf(bm::complement(dist, x)), 0};
}

// The hypergeometric probability of k (sample r of n, m marked) by log
// gamma functions in 50 digits.
Real HypergeometricTerm(const Real& k, const Real& n, const Real& r, const Real& m) {
  using bm::lgamma;
  return exp(lgamma(m + 1) - lgamma(k + 1) - lgamma(m - k + 1) + lgamma(n - m + 1) -
             lgamma(r - k + 1) - lgamma(n - m - r + k + 1) - lgamma(n + 1) + lgamma(r + 1) +
             lgamma(n - r + 1));
}

// Prob(x = X), Prob(x <= X), Prob(x > X), each tail summed term by term
// from X outward until the terms past the mode no longer count.
std::array<Real, 3> Hypergeometric(const Real& x, const Real& n, const Real& r, const Real& m) {
  const Real lo = std::max(Real(0), r + m - n);
  const Real hi = std::min(m, r);
  const Real mode = floor((r + 1) * (m + 1) / (n + 2));
  static const Real negligible("1e-60");
  const Real point = HypergeometricTerm(x, n, r, m);
  Real lower = point;
  Real term = point;
  for (Real k = x; k > lo; k -= 1) {
    term = term * k * (n - m - r + k) / ((m - k + 1) * (r - k + 1));
    lower += term;
    if (k <= mode && term < negligible * lower) break;
  }
  Real upper = 0;
  if (x < hi) {
    term = HypergeometricTerm(x + 1, n, r, m);
    upper = term;
    for (Real k = x + 1; k < hi; k += 1) {
      term = term * (m - k) * (r - k) / ((k + 1) * (n - m - r + k + 1));
      upper += term;
      if (k >= mode && term < negligible * upper) break;
    }
  }
  return {point, lower, upper};
}

// Where both shapes of an incomplete beta exceed 2e9, Boost's ibeta in 50
// digits takes about a second a call (shapes of 1e12); there the references
// are the large-shape expansion (numeric/beta_large_shapes.h) evaluated in
// 50 digits, whose terms fall by a factor of about 1e-4 each.  The two agree
// to within 1e-42 from shapes of 3e9 to 1e12 (CrossCheckParameterisations).
bool HugeShapes(const Real& a, const Real& b) {
  return std::min(a, b) > 2e9;
}

// I_x(a, b) and its complement, each as itself; lambda = a - (a + b) x.
std::array<Real, 2> BetaTails(const Real& a, const Real& b, const Real& x, const Real& lambda) {
  if (HugeShapes(a, b)) return probcalc::accurate_detail::LargeShapeTails(a, b, lambda);
  return {bm::ibeta(a, b, x), bm::ibetac(a, b, x)};
}

std::array<Real, 2> BetaTails(const Real& a, const Real& b, const Real& x) {
  return BetaTails(a, b, x, a - (a + b) * x);
}

// The Poisson mixture of BetaTails with weights e^-c c^j / j!, c = NCP / 2,
// at two shapes above 2e9: sum over j of the tails at a + j, where lambda
// grows by y; summed from the mode outward while the weights count.
std::array<Real, 2> MixtureTails(const Real& a, const Real& b, const Real& x, const Real& lambda,
                                 const Real& y, const Real& ncp) {
  if (ncp == 0) return BetaTails(a, b, x, lambda);
  const Real c = ncp / 2;
  const Real mode = floor(c);
  static const Real negligible("1e-32");
  const Real top = exp(mode * log(c) - c - bm::lgamma(mode + 1));
  std::array<Real, 2> sum = {0, 0};
  const auto add = [&](const Real& j, const Real& w) {
    const std::array<Real, 2> t = BetaTails(a + j, b, x, lambda + j * y);
    sum[0] += w * t[0];
    sum[1] += w * t[1];
  };
  add(mode, top);
  Real w = top;
  for (Real j = mode + 1; w > negligible * top; j += 1) {
    w *= c / j;
    add(j, w);
  }
  w = top;
  for (Real j = mode - 1; j >= 0 && w > negligible * top; j -= 1) {
    w *= (j + 1) / c;
    add(j, w);
  }
  return sum;
}

// The F's tails through the beta's at x = a F / (a F + b), lambda formed
// from F without the rounding of x.
std::array<Real, 2> FTails(const Real& df1, const Real& df2, const Real& f, const Real& ncp = 0) {
  const Real a = df1 / 2;
  const Real b = df2 / 2;
  return MixtureTails(a, b, a * f / (a * f + b), a * b * (1 - f) / (a * f + b), b / (a * f + b),
                      ncp);
}

// The smallest count whose binomial distribution function reaches prob;
// a value within a relative 1e-40 of prob counts as reaching it (prob on a
// step of the distribution).
Real BinomialQuantile(const Real& prob, const Real& n, const Real& p) {
  if (prob <= 0) return 0;
  const Real top = ceil(n);
  if (prob >= 1) return top;
  static const Real slack("1e-40");
  const auto reaches = [&](const Real& k) {
    if (k < 0) return false;
    if (k >= n) return true;
    const std::array<Real, 2> t = BetaTails(k + 1, n - k, p);
    if (prob <= Real(0.5)) return t[1] >= prob * (1 - slack);
    return t[0] <= (1 - prob) * (1 + slack);
  };
  Real lo = -1;
  Real hi = top;
  while (hi - lo > 1) {
    const Real mid = floor((lo + hi) / 2);
    (reaches(mid) ? hi : lo) = mid;
  }
  return hi;
}

// Boost's incomplete gamma in 50 digits overflows its gamma function from
// shapes of about 1e9 on; there the tails are quadratures of the density
// exp((a - 1) ln t - t - ln Gamma(a)), over 60 standard deviations from v
// on the side of the smaller tail.
constexpr double kBoostShapeBound = 1e8;

std::array<Real, 2> GammaTails(const Real& a, const Real& v) {
  if (a <= kBoostShapeBound) return {bm::gamma_p(a, v), bm::gamma_q(a, v)};
  thread_local bq::tanh_sinh<Real> integrator(15);
  const Real lg = bm::lgamma(a);
  const auto density = [&](const Real& t) -> Real {
    return t <= 0 ? Real(0) : exp((a - 1) * log(t) - t - lg);
  };
  const Real width = 60 * sqrt(a);
  static const Real tolerance("1e-35");
  if (v <= a) {
    const Real lower = integrator.integrate(density, std::max(Real(0), v - width), v, tolerance);
    return {lower, 1 - lower};
  }
  const Real upper = integrator.integrate(density, v, v + width, tolerance);
  return {1 - upper, upper};
}

// The v with P(a, v) = p, by bisection on GammaTails.
Real GammaQuantile(const Real& a, const Real& p) {
  if (a <= kBoostShapeBound) return bm::gamma_p_inv(a, p);
  // The quadrature's density cancels away its digits at shapes this large.
  if (a > kGammaExpansionShape) return GammaQuantileAt(a, p);
  Real lo = std::max(Real(0), a - 80 * sqrt(a));
  Real hi = a + 80 * sqrt(a);
  for (int i = 0; i < 200 && hi - lo > Real("1e-45") * hi; ++i) {
    const Real mid = (lo + hi) / 2;
    const std::array<Real, 2> t = GammaTails(a, mid);
    const bool below = p <= Real(0.5) ? t[0] < p : t[1] > 1 - p;
    (below ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The noncentral chi-square beyond Boost's 50-digit reach (DF 1e8 and
// above) as its Poisson mixture
//   sum over j of e^-c c^j / j! P(DF / 2 + j, x / 2),  c = NCP / 2,
// over every weight within 40 standard deviations of c: one GammaTails at
// the first shape, the others by the recurrences P(a + 1, v) = P(a, v) -
// d(a), Q(a + 1, v) = Q(a, v) + d(a), d(a) = v^a e^-v / Gamma(a + 1)
// (each a difference of a smaller amount, so that 20000 steps lose no
// digit in 50), and the weights by w(j + 1) = w(j) c / (j + 1).
std::array<Real, 2> NoncentralChiSquareByMixture(const Real& x, const Real& df, const Real& ncp) {
  const Real c = ncp / 2;
  const Real v = x / 2;
  const Real spread = 40 * sqrt(c) + 40;
  const Real first = std::max(Real(0), Real(floor(c - spread)));
  const Real last = c + spread;
  Real a = df / 2 + first;
  std::array<Real, 2> t = GammaTails(a, v);
  const Real logV = log(v);
  Real d = exp(a * logV - v - bm::lgamma(a + 1));
  Real w = exp(first * log(c) - c - bm::lgamma(first + 1));
  Real lower = 0;
  Real upper = 0;
  for (Real j = first; j <= last; ++j) {
    lower += w * t[0];
    upper += w * t[1];
    t[0] -= d;
    t[1] += d;
    a += 1;
    d *= v / a;
    w *= c / (j + 1);
  }
  return {lower, upper};
}

// The root of the increasing f: secant steps from x0 and x1 (f0 = f(x0)),
// each new point passed through inside(from, to), until two points bracket
// the root, then the Illinois method inside the bracket while wide(a, b).
template <typename F, typename Inside, typename Wide>
Real SecantThenIllinois(const F& f, Real x0, Real f0, Real x1, const Inside& inside,
                        const Wide& wide, const char* noBracket) {
  Real f1 = f(x1);
  for (int i = 0; (f0 < 0) == (f1 < 0); ++i) {
    if (i > 200 || !isfinite(f1)) throw std::runtime_error(noBracket);
    const Real slope = (f1 - f0) / (x1 - x0);
    const Real next = inside(x1, slope > 0 ? Real(x1 - Real("1.2") * f1 / slope)
                                           : Real(x1 + (f1 < 0 ? 4 : -4) * abs(x1 - x0)));
    x0 = x1;
    f0 = f1;
    x1 = next;
    f1 = f(x1);
  }
  Real a = f0 < 0 ? x0 : x1;
  Real fa = f0 < 0 ? f0 : f1;
  Real b = f0 < 0 ? x1 : x0;
  Real fb = f0 < 0 ? f1 : f0;
  int side = 0;
  for (int i = 0; i < 200 && wide(a, b); ++i) {
    Real m = a - fa * (b - a) / (fb - fa);
    if (!(m > a && m < b)) m = (a + b) / 2;
    const Real fm = f(m);
    if (fm == 0) return m;
    if (fm < 0) {
      a = m;
      fa = fm;
      if (side < 0) fb /= 2;
      side = -1;
    } else {
      b = m;
      fb = fm;
      if (side > 0) fa /= 2;
      side = 1;
    }
  }
  return (a + b) / 2;
}

// The x > 0 at which the noncentral chi-square's tail on the side of p
// (above 1/2: the upper tail, at 1 - p) has the log of its target, from the
// normal value: secant steps until two points bracket the root, then the
// Illinois method inside the bracket until it is 1e-32 wide.  The 50-digit
// mixture decides every step.
Real NoncentralChiSquareQuantileByMixture(const Real& df, const Real& ncp, const Real& p) {
  const bool lower = p <= Real(0.5);
  const Real target = log(lower ? p : Real(1 - p));
  const auto f = [&](const Real& x) -> Real {
    const std::array<Real, 2> t = NoncentralChiSquareByMixture(x, df, ncp);
    return lower ? Real(log(t[0]) - target) : Real(target - log(t[1]));
  };
  const Real sd = sqrt(2 * (df + 2 * ncp));
  const Real z = -bm::constants::root_two<Real>() * bm::erfc_inv(2 * p);
  Real x0 = std::max(Real(df + ncp + z * sd), Real((df + ncp) / 2));
  const Real f0 = f(x0);
  const Real x1 = x0 + (f0 < 0 ? sd : -sd) / 100;
  return SecantThenIllinois(
      f, x0, f0, x1, [](const Real& from, const Real& to) { return to > 0 ? to : from / 2; },
      [](const Real& a, const Real& b) { return abs(b - a) > Real("1e-32") * b; },
      "the chi-square quantile found no bracket");
}

// The noncentral beta as its Poisson mixture of incomplete betas, each tail
// summed term by term over every weight that counts.
std::array<Real, 3> NoncentralBetaByMixture(const Real& a, const Real& b, const Real& ncp,
                                            const Real& x) {
  const Real c = ncp / 2;
  const int last = static_cast<int>((c + 30 * sqrt(c) + 60).convert_to<double>());
  Real lower = 0;
  Real upper = 0;
  for (int j = 0; j <= last; ++j) {
    const Real w = exp(j * log(c) - c - bm::lgamma(Real(j + 1)));
    lower += w * bm::ibeta(a + j, b, x);
    upper += w * bm::ibetac(a + j, b, x);
  }
  return {lower, upper, 0};
}

// The noncentral beta at large noncentralities, summed without Boost's
// noncentral series: from the Poisson mode outward, the mode's two tails
// and power term from Boost's ibeta, ibetac and ibeta_derivative, their
// neighbours by the recurrences
//   I_x(a + j + 1, b) = I_x(a + j, b) - T_j,
//   T_j = x^(a+j) y^b / ((a + j) B(a + j, b)),  T_(j+1) = T_j x (a + b + j) / (a + j + 1).
// A step's rounding adds to the tail's absolute error only, so that over
// 1e5 steps the sums keep some 40 digits of each tail relative to its mode
// term.  Each direction runs until the weights left, times the largest
// their tails can be there (the tail itself where it falls, 1 where it
// grows), drop below 1e-40 of both sums.
//
// y is 1 - x, given apart where x lies next to 1 (the F's x at a huge DF1 or
// F, y = DF2 / (DF1 F + DF2)): from x = 1/2 on the mode's terms are taken
// from y with the shapes swapped, I_x(a, b) = 1 - I_y(b, a).
std::array<Real, 2> NoncentralBetaByRecurrence(const Real& a, const Real& b, const Real& ncp,
                                               const Real& x, const Real& y) {
  const Real c = ncp / 2;
  const Real mode = floor(c);
  const Real top = exp(mode * log(c) - c - bm::lgamma(mode + 1));
  const bool swapped = x > Real(0.5);
  const Real firstLower = swapped ? bm::ibetac(b, a + mode, y) : bm::ibeta(a + mode, b, x);
  const Real firstUpper = swapped ? bm::ibeta(b, a + mode, y) : bm::ibetac(a + mode, b, x);
  const Real firstT =
      (swapped ? bm::ibeta_derivative(b, a + mode, y) : bm::ibeta_derivative(a + mode, b, x)) * x *
      y / (a + mode);
  static const Real negligible("1e-40");
  Real lower = top * firstLower;
  Real upper = top * firstUpper;
  {
    Real w = top;
    Real l = firstLower;
    Real u = firstUpper;
    Real t = firstT;
    for (Real j = mode + 1;; j += 1) {
      w *= c / j;
      const Real rest = w / (1 - c / (j + 1));
      if (rest * l < negligible * lower && rest < negligible * upper) break;
      l -= t;
      u += t;
      t *= x * (a + b + j - 1) / (a + j);
      lower += w * l;
      upper += w * u;
    }
  }
  {
    Real w = top;
    Real l = firstLower;
    Real u = firstUpper;
    Real t = firstT;
    for (Real j = mode - 1; j >= 0; j -= 1) {
      w *= (j + 1) / c;
      const Real rest = j < c ? w / (1 - j / c) : w;
      if (rest < negligible * lower && rest * u < negligible * upper) break;
      t /= x * (a + b + j) / (a + j + 1);
      l += t;
      u -= t;
      lower += w * l;
      upper += w * u;
    }
  }
  return {lower, upper};
}

std::array<Real, 2> NoncentralBetaByRecurrence(const Real& a, const Real& b, const Real& ncp,
                                               const Real& x) {
  return NoncentralBetaByRecurrence(a, b, ncp, x, 1 - x);
}

// The noncentral F's tails by the recurrence at x = DF1 F / (DF1 F + DF2),
// y = DF2 / (DF1 F + DF2).
std::array<Real, 2> NoncentralFByRecurrence(const Real& df1, const Real& df2, const Real& ncp,
                                            const Real& f) {
  const Real sum = df1 * f + df2;
  return NoncentralBetaByRecurrence(df1 / 2, df2 / 2, ncp, df1 * f / sum, df2 / sum);
}

// From this NCP on, at shapes of 30 and more, the noncentral beta's
// references are NoncentralBetaByRecurrence, not Boost's noncentral series
// (which the rows use there in long double).
const Real kRecurrenceNcp = 1000;

// So they are where one shape is huge and the other small, from an NCP of
// 2 on, where Boost's series loses digits with the larger shape; there the
// F's are taken in F itself (NoncentralFByRecurrence).
const Real kHugeOtherShape = 1e9;
const Real kSmallOtherShape = 1e3;

bool HugeOther(const Real& a, const Real& b, const Real& ncp) {
  return ncp >= 2 && std::max(a, b) >= kHugeOtherShape && std::min(a, b) <= kSmallOtherShape;
}

bool ByRecurrence(const Real& a, const Real& b, const Real& ncp) {
  return HugeOther(a, b, ncp) ||
         (ncp >= kRecurrenceNcp && std::min(a, b) >= 30 && !HugeShapes(a, b));
}

// The v in (lo, hi) where the smaller of tails(v)'s two tails reaches p
// (the lower one for p <= 1/2), by TOMS 748 to some 42 digits: a few tens
// of evaluations where bisection takes 150.
template <typename Tails>
Real Root(const Tails& tails, const Real& p, const Real& lo, const Real& hi) {
  const auto residual = [&](const Real& v) -> Real {
    const std::array<Real, 2> t = tails(v);
    return p <= Real(0.5) ? t[0] - p : (1 - p) - t[1];
  };
  std::uintmax_t iterations = 400;
  const auto [left, right] =
      bm::tools::toms748_solve(residual, lo, hi, residual(lo), residual(hi),
                               bm::tools::eps_tolerance<Real>(140), iterations);
  if (iterations >= 400) throw std::runtime_error("no root");
  return (left + right) / 2;
}

// The root in u = ln x where the smaller of tails(u) reaches p, from start:
// a bracket grown by doubling steps, then Root; the root as x.
template <class Tails>
Real RootInLog(const Tails& tails, const Real& p, const Real& start, const std::string& what) {
  const auto below = [&](const Real& u) {
    const std::array<Real, 2> t = tails(u);
    return p <= Real(0.5) ? t[0] < p : t[1] > 1 - p;
  };
  const bool up = below(start);
  Real lo = start;
  Real hi = start;
  for (Real step = 1;; step *= 2) {
    if (step > 1e4) throw std::runtime_error(what + " found no bracket");
    if (up) {
      lo = hi;
      hi = hi + step;
      if (!below(hi)) break;
    } else {
      hi = lo;
      lo = lo - step;
      if (below(lo)) break;
    }
  }
  return exp(Root(tails, p, lo, hi));
}

// The F where the smaller of NoncentralFByRecurrence's tails reaches p, as
// the root in ln F, from a bracket grown by doubling steps about the mean
// 1 + NCP / DF1: the F's tails keep their digits where its beta's x lies
// within 1e-40 of 1 (DF2 1, P 1 - 2^-53: F near 5e31), which a root in x
// would not.
Real NoncentralFQuantileByRecurrence(const Real& df1, const Real& df2, const Real& ncp,
                                     const Real& p) {
  const auto tails = [&](const Real& u) { return NoncentralFByRecurrence(df1, df2, ncp, exp(u)); };
  return RootInLog(tails, p, log(1 + ncp / df1), "the noncentral F quantile");
}

// The x in (0, 1) where the smaller of the noncentral beta's tails reaches
// p.  The bracket grows from the normal value of the beta at a + NCP / 2 by
// steps of its spread that double, within the support (at a small second
// shape and a large NCP the distribution is far from normal, and its far
// quantiles lie a hundred spreads out); TOMS 748 then closes it.
Real NoncentralBetaQuantileByRecurrence(const Real& a, const Real& b, const Real& ncp,
                                        const Real& p) {
  const auto tails = [&](const Real& v) -> std::array<Real, 2> {
    if (v <= 0) return {0, 1};
    if (v >= 1) return {1, 0};
    return NoncentralBetaByRecurrence(a, b, ncp, v);
  };
  const auto below = [&](const Real& v) {
    const std::array<Real, 2> t = tails(v);
    return p <= Real(0.5) ? t[0] < p : t[1] > 1 - p;
  };
  const Real shifted = a + ncp / 2;
  const Real mean = shifted / (shifted + b);
  const Real slope = b / ((shifted + b) * (shifted + b));
  const Real sd = sqrt(mean * (1 - mean) / (shifted + b) + slope * slope * ncp / 2);
  const Real z = -bm::constants::root_two<Real>() * bm::erfc_inv(2 * p);
  const Real start = std::clamp(Real(mean + z * sd), mean / 2, (1 + mean) / 2);
  const bool up = below(start);
  Real lo = start;
  Real hi = start;
  for (Real step = sd;; step *= 2) {
    if (up) {
      lo = hi;
      hi = std::min(Real(hi + step), Real(1));
      if (hi >= 1 || !below(hi)) break;
    } else {
      hi = lo;
      lo = std::max(Real(lo - step), Real(0));
      if (lo <= 0 || below(lo)) break;
    }
  }
  return Root(tails, p, lo, hi);
}

// The root in (0, 1) of a residual rising in u = ln x, from start: a
// bracket grown by doubling steps (up to u = 0), then TOMS 748; the root as
// x.
template <class Residual>
Real RootInLogBelowOne(const Residual& residual, const Real& start, const std::string& what) {
  Real lo = start;
  Real hi = start;
  const bool up = residual(start) < 0;
  for (Real step = 1;; step *= 2) {
    if (step > 1e4) throw std::runtime_error(what + " found no bracket");
    if (up) {
      lo = hi;
      hi = std::min(Real(hi + step), Real(0));
      if (residual(hi) >= 0) break;
    } else {
      hi = lo;
      lo = lo - step;
      if (residual(lo) <= 0) break;
    }
  }
  std::uintmax_t iterations = 400;
  const auto [left, right] =
      bm::tools::toms748_solve(residual, lo, hi, residual(lo), residual(hi),
                               bm::tools::eps_tolerance<Real>(140), iterations);
  if (iterations >= 400) throw std::runtime_error("no root");
  return exp((left + right) / 2);
}

// The central beta quantile at p <= 1/2 as the root of the log of the lower
// tail in ln x, where Boost's ibeta_inv in 50 digits gives up (A 2, B 1e7,
// P 1e-300: its Halley steps from a start near 1e-157 ran out of
// iterations): from x^a / (a B(a, b)), the tail's first term, a bracket
// grown by doubling steps, then TOMS 748.
Real CentralBetaQuantileInLog(const Real& a, const Real& b, const Real& p) {
  const Real logTarget = log(p);
  const auto residual = [&](const Real& u) -> Real {
    const Real t = bm::ibeta(a, b, exp(u));
    return t > 0 ? Real(log(t) - logTarget) : Real(-1e6);
  };
  const Real start = std::min(
      Real((logTarget + log(a) + bm::lgamma(a) + bm::lgamma(b) - bm::lgamma(a + b)) / a), Real(-1));
  return RootInLogBelowOne(residual, start, "the beta quantile");
}

// The central F quantile as the root of the smaller of FTails' tails in
// ln F, where Boost's quantile in 50 digits gives up (DF1 4, DF2 1395690000,
// P 1e-300: the beta inverse under it ran out of iterations): a bracket
// grown by doubling steps from F = 1, then TOMS 748.
Real CentralFQuantileInLog(const Real& df1, const Real& df2, const Real& p) {
  const auto tails = [&](const Real& u) { return FTails(df1, df2, exp(u)); };
  return RootInLog(tails, p, 0, "the F quantile");
}

// Boost's noncentral beta quantile in 50 digits stops at a false root where
// P lies far below the terms at the Poisson mode (A 3, B 1e10, NCP 1000,
// P 1e-300 gave 2.7e-18, whose lower tail is 2.3e-241, for a root near
// 4.4e-38): each of its quantiles is checked on its own tail, and where
// that misses P (on the lower side) the root is found afresh as that of
// the log of the lower tail in ln x, from a bracket grown by doubling steps.
Real CheckedNoncentralBetaQuantile(const Real& a, const Real& b, const Real& ncp, const Real& p) {
  const bm::non_central_beta_distribution<Real> dist(a, b, ncp);
  const Real q = bm::quantile(dist, p);
  const bool lowerSide = p <= Real(0.5);
  const Real target = lowerSide ? p : Real(1 - p);
  const Real tail = lowerSide ? bm::cdf(dist, q) : bm::cdf(bm::complement(dist, q));
  // Far looser than the quantile's digits, far tighter than a false root.
  static const Real close("1e-9");
  if (abs(tail - target) <= close * target) return q;
  if (!lowerSide) throw std::runtime_error("the noncentral beta quantile missed its tail");
  const Real logTarget = log(target);
  const auto residual = [&](const Real& u) -> Real {
    const Real t = bm::cdf(dist, exp(u));
    return t > 0 ? Real(log(t) - logTarget) : Real(-1e6);
  };
  const Real start = log(q);
  return RootInLogBelowOne(residual, start, "the noncentral beta quantile");
}

// Bivariate normal P(X < h, Y < k; r) as the integral over x below h of
// phi(x) Phi((k - r x) / sqrt(1 - r^2)), a positive integrand that keeps the
// far orthants to their last digits (Sheppard's formula cancels there for
// r < 0), under the adaptive 31-point Gauss-Kronrod rule on pieces about the
// integrand's peak (by a scan in doubles) and about x = k / r where the
// second factor turns.
Real BivariateNormalByNormalMixture(double h, double k, double r) {
  const double s = std::sqrt((1 - r) * (1 + r));
  const double top = std::min(h, 60.0);
  const double bottom = -60;
  if (!(top > bottom)) return 0;
  const auto logf = [&](double x) {
    const double y = (k - r * x) / s;
    const double logPhi = y > -37 ? std::log(0.5 * std::erfc(-y / std::sqrt(2.0)))
                                  : -0.5 * y * y - 0.9189385332046727 - std::log(-y);
    return -0.5 * x * x + logPhi;
  };
  double peakAt = top;
  double peak = -std::numeric_limits<double>::infinity();
  constexpr int kScan = 20000;
  for (int i = 0; i <= kScan; ++i) {
    const double x = bottom + (top - bottom) * i / kScan;
    const double l = logf(x);
    if (l > peak) {
      peak = l;
      peakAt = x;
    }
  }
  std::vector<double> breaks = {bottom, top};
  const double step = (top - bottom) / kScan;
  for (double j : {1.0, 4.0, 16.0, 64.0, 256.0}) {
    breaks.push_back(peakAt - j * step);
    breaks.push_back(peakAt + j * step);
  }
  breaks.push_back(peakAt);
  if (r != 0) {
    const double turn = k / r;
    const double width = s / std::fabs(r);
    for (double j : {-64.0, -16.0, -4.0, -1.0, 0.0, 1.0, 4.0, 16.0, 64.0})
      breaks.push_back(turn + j * width);
  }
  std::sort(breaks.begin(), breaks.end());
  const Real kk = k, rr = r;
  const Real ss = sqrt((1 - rr) * (1 + rr));
  const auto f = [&](const Real& x) -> Real {
    const Real y = (kk - rr * x) / ss;
    return exp(-x * x / 2) / bm::constants::root_two_pi<Real>() *
           bm::erfc(-y / bm::constants::root_two<Real>()) / 2;
  };
  Real sum = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double a = std::max(breaks[i], bottom);
    const double b = std::min(breaks[i + 1], top);
    if (b > a)
      sum += bq::gauss_kronrod<Real, 31>::integrate(f, Real(a), Real(b), 12, Real("1e-30"));
  }
  return sum;
}

using correlation::CorrelationIntegral;

// The correlation quantile: Newton steps on the part of the side of p (the
// lower tail for p <= 1/2, else the upper), bracketed, from Fisher's normal
// approximation; the density is the series' own at r.
Real CorrelationQuantile(const Real& p, const Real& n, const Real& rho) {
  const bool lower = p <= Real(0.5);
  const Real target = lower ? p : 1 - p;
  const auto part = [&](const Real& r) {
    return lower ? CorrelationIntegral(Real(-1), r, n, rho)
                 : CorrelationIntegral(r, Real(1), n, rho);
  };
  const Real zeta = atanh(rho) + rho / (2 * (n - 1));
  const Real scale = 1 / sqrt(std::max(Real(n - 3), Real(0.5)));
  Real lo = -1;
  Real hi = 1;
  Real r = tanh(zeta - bm::constants::root_two<Real>() * bm::erfc_inv(2 * p) * scale);
  for (int step = 0; step < 200; ++step) {
    if (!(r > lo && r < hi)) r = (lo + hi) / 2;
    const Real g = lower ? part(r) - target : target - part(r);  // rises with r
    if (g == 0) return r;
    // The density as the mass of a short interval about r.
    const Real h = std::min(abs(r) * Real("1e-28") + Real("1e-45"), (1 - abs(r)) / 2);
    const Real density = CorrelationIntegral(r - h, r + h, n, rho) / (2 * h);
    (g < 0 ? lo : hi) = r;
    Real next = r - g / density;
    if (abs(next - r) < Real("1e-28") * (abs(r) + Real("1e-300"))) return next;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (hi - lo < Real("1e-40") * (abs(r) + Real("1e-300"))) return next;
    r = next;
  }
  throw std::runtime_error("the correlation quantile did not settle");
}

// Beyond Boost's 50-digit series (NCP above 1e3: minutes; DF above 1e8: no
// value) the noncentral t as the mean over S = sqrt(chi2(DF) / DF) of
// Phi(t S - NCP) (upper: Phi(NCP - t S)): its log integrand scanned for its
// largest value, then tanh-sinh in 50 digits between the points where it has
// fallen by 150, split at the peak and at the knee s = NCP / t.
constexpr double kBoostNcpBound = 1e3;

std::array<Real, 2> NoncentralTByChiScale(const Real& t, const Real& df, const Real& ncp,
                                          int only = -1) {
  const Real a = df / 2;
  const Real norm = log(Real(2)) + a * log(a) - bm::lgamma(a);
  std::array<Real, 2> out;
  for (int side = 0; side < 2; ++side) {
    if (only >= 0 && side != only) continue;
    const Real sign = side == 0 ? 1 : -1;
    // Near s = 1 the chi density's log in u = s - 1, where (DF - 1) ln s
    // and DF s^2 / 2 would cancel to their last digits at DF 1e15 (and
    // tanh-sinh would refine on that noise to its last level).
    const Real normA = norm - a;
    const auto logf = [&](const Real& s) -> Real {
      if (s <= 0) return df == 1 ? norm + log(Phi(-sign * ncp)) : Real(-1e300);
      const Real u = s - 1;
      const Real chi = abs(u) < Real("0.25")
                           ? Real(normA + df * bm::log1pmx(u) - bm::log1p(u) - a * u * u)
                           : Real(norm + (df - 1) * log(s) - a * s * s);
      return chi + log(Phi(sign * (t * s - ncp)));
    };
    // Scan: near 1 on the chi scale's width, then logarithmically.
    std::vector<Real> grid;
    const Real w = 1 / sqrt(2 * df);
    for (int k = -100; k <= 100; ++k)
      grid.push_back(1 + w * k / 5);
    for (int k = -3000; k <= 600; k += 5)
      grid.push_back(pow(Real(10), Real(k) / 100));
    // Where |t| is large the integrand may lie at s of about 1 / |t| (few DF,
    // far lower tails: DF 1, P 1e-300 near t = -6.6e298).
    if (abs(t) > 1) {
      for (int k = -200; k <= 200; ++k)
        grid.push_back(pow(Real(10), Real(k) / 20) / abs(t));
    }
    if (t != 0 && ncp / t > 0) {
      const Real knee = ncp / t;
      const Real kw = 1 / abs(t);
      for (int k = -100; k <= 100; ++k)
        grid.push_back(knee + kw * k / 5);
    }
    std::vector<Real> kept;
    for (const Real& s : grid)
      if (s > 0) kept.push_back(s);
    std::sort(kept.begin(), kept.end());
    Real best = -1e300;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Real v = logf(kept[i]);
      if (v > best) {
        best = v;
        at = i;
      }
    }
    const Real floor = best - 150;
    const auto edge = [&](Real inside, Real outside) {
      for (int i = 0; i < 200; ++i) {
        const Real mid = (inside + outside) / 2;
        (logf(mid) > floor ? inside : outside) = mid;
      }
      return outside;
    };
    std::size_t i = at;
    while (i > 0 && logf(kept[i]) > floor)
      --i;
    const Real lo = i == 0 && logf(kept[0]) > floor ? Real(0) : edge(kept[at], kept[i]);
    std::size_t j = at;
    while (j + 1 < kept.size() && logf(kept[j]) > floor)
      ++j;
    const Real hi = edge(kept[at], kept[j]);
    std::vector<Real> breaks = {lo, kept[at], hi};
    if (t != 0) {
      const Real knee = ncp / t;
      if (knee > lo && knee < hi) breaks.push_back(knee);
    }
    std::sort(breaks.begin(), breaks.end());
    thread_local bq::tanh_sinh<Real> integrator(15);
    Real sum = 0;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
      if (!(breaks[k + 1] > breaks[k])) continue;
      sum += integrator.integrate(
          [&](const Real& s) {
            const Real v = exp(logf(s) - best);
            return isfinite(v) ? v : Real(0);
          },
          breaks[k], breaks[k + 1], Real("1e-40"));
    }
    out[static_cast<std::size_t>(side)] = exp(best) * sum;
  }
  return out;
}

// The t with P(T <= t) = p as a root of the log of NoncentralTByChiScale's
// tail on the side of p, in u = asinh(t) (where a far tail's log is nearly
// straight, whether it falls like a quadratic or like -ln |t|): secant steps
// from (NCP + z) / sqrt(w), z the normal and w the Wilson-Hilferty chi-square
// quantile over DF, until two points bracket the root, then the Illinois
// method inside the bracket, which it never leaves, until the bracket is
// 1e-30 wide.  The 50-digit tails decide every step; the start only sets how
// many there are.  P(T <= 0) = Phi(-NCP) gives the root's sign.
Real NoncentralTQuantileByChiScale(const Real& df, const Real& ncp, const Real& p) {
  const bool lower = p <= Real(0.5);
  const Real target = log(lower ? p : Real(1 - p));
  const auto f = [&](const Real& u) -> Real {
    const std::array<Real, 2> tails = NoncentralTByChiScale(sinh(u), df, ncp, lower ? 0 : 1);
    return lower ? Real(log(tails[0]) - target) : Real(target - log(tails[1]));
  };
  const Real atZero = Phi(-ncp);
  Real lo = -750;
  Real hi = 750;
  if (p < atZero) hi = 0;
  if (p > atZero) lo = 0;
  const Real z = -bm::constants::root_two<Real>() * bm::erfc_inv(2 * p);
  const Real c = 2 / (9 * df);
  const Real root = 1 - c - z * sqrt(c);
  Real x0 = asinh((ncp + z) / sqrt(std::max(Real(root * root * root), Real("1e-100"))));
  if (!(x0 > lo && x0 < hi)) x0 = lo == 0 ? Real(1) : Real(-1);
  const auto inside = [&](const Real& from, const Real& to) -> Real {
    if (to >= hi) return (from + hi) / 2;
    if (to <= lo) return (from + lo) / 2;
    return to;
  };
  const Real f0 = f(x0);
  const Real x1 = inside(x0, x0 + (f0 < 0 ? Real("1e-3") : Real("-1e-3")));
  return sinh(SecantThenIllinois(
      f, x0, f0, x1, inside,
      [](const Real& a, const Real& b) {
        return abs(b - a) > Real("1e-30") * std::max(abs(a), abs(b)) + Real("1e-60");
      },
      "the t quantile found no bracket"));
}

// The root of P(Q <= q) = p (p at most 1/2) or of P(Q > q) = 1 - p, on
// the 50-digit integrals.  The row's own quantile only places the first
// bracket, which the integrals must confirm; the bracket widens a hundred
// times until they do, and the root is then found within it.
Real StudentizedRangeRoot(double p, int k, double df) {
  const bool lower = p <= 0.5;
  const Real target = lower ? Real(p) : 1 - Real(p);
  const auto f = [&](const Real& q) -> Real {
    const double qd = q.convert_to<double>();
    return lower ? studentized_range::StudentizedRange(qd, k, df, false) - target
                 : target - studentized_range::StudentizedRange(qd, k, df, true);
  };
  double guess = AccurateInvStudentizedRange(p, k, df);
  if (!(guess > 0) || !std::isfinite(guess)) guess = 3;
  for (double width = 1e-13; width < 1; width *= 100) {
    const Real a = Real(guess) * (1 - width);
    const Real b = Real(guess) * (1 + width);
    const Real fa = f(a);
    if (fa > 0) continue;
    const Real fb = f(b);
    if (fb < 0) continue;
    if (fa == 0) return a;
    if (fb == 0) return b;
    std::uintmax_t iterations = 12;
    const auto [left, right] =
        bm::tools::toms748_solve(f, a, b, fa, fb, bm::tools::eps_tolerance<Real>(100), iterations);
    return (left + right) / 2;
  }
  throw std::runtime_error("no bracket about the studentized range quantile");
}

}  // namespace

std::array<Real, 3> AccurateReference(int row, const EntryInputs& in) {
  const Real x1 = in[0];
  const Real x2 = in[1];
  const Real x3 = in[2];
  const Real x4 = in[3];
  switch (static_cast<Row>(row)) {
    case Row::BivariateNormal:  // Bivariate Normal: h, k, r
      return {BivariateNormalByNormalMixture(in[0], in[1], in[2]), 0, 0};
    case Row::Correlation: {  // Correlation: N, Rho, R (each tail as itself)
      if (x3 <= -1) return {0, 1, 0};
      if (x3 >= 1) return {1, 0, 0};
      return {CorrelationIntegral(Real(-1), x3, x1, x2), CorrelationIntegral(x3, Real(1), x1, x2),
              0};
    }
    case Row::InverseCorrelation:  // Inverse Correlation: N, Rho, P
      if (x3 == 0) return {-1, 0, 0};
      if (x3 == 1) return {1, 0, 0};
      if (x2 == 0) return {correlation::Rho0Quantile(x3, x1), 0, 0};
      return {CorrelationQuantile(x3, x1, x2), 0, 0};
    case Row::Beta:  // Beta: A, B, NCP, X
      if (x4 == 0) return {0, 1, 0};
      if (x4 == 1) return {1, 0, 0};
      if (x3 == 0 || HugeShapes(x1, x2)) {
        const std::array<Real, 2> t = MixtureTails(x1, x2, x4, x1 - (x1 + x2) * x4, 1 - x4, x3);
        return {t[0], t[1], 0};
      }
      // At a first shape below 1e-3 or an NCP below 2 Boost's series starts
      // or stops next to j = 0, where it loses digits: there the mixture is
      // summed term by term.
      if (x1 < Real("1e-3") || x3 < 2) return NoncentralBetaByMixture(x1, x2, x3, x4);
      if (ByRecurrence(x1, x2, x3)) {
        const std::array<Real, 2> t = NoncentralBetaByRecurrence(x1, x2, x3, x4);
        return {t[0], t[1], 0};
      }
      return Tails(bm::non_central_beta_distribution<Real>(x1, x2, x3), x4);
    case Row::InverseBeta: {  // Inverse Beta: A, B, NCP, P
      if (x4 == 0 || x4 == 1) return {x4, 0, 0};
      if (Real q; BetaQuantileInClosedForm(x1, x2, x3, x4, q)) return {q, 0, 0};
      if (HugeShapes(x1, x2)) {
        const Real shifted = x1 + x3 / 2;
        const Real mean = shifted / (shifted + x2);
        const Real slope = x2 / ((shifted + x2) * (shifted + x2));
        const Real sd = sqrt(mean * (1 - mean) / (shifted + x2) + slope * slope * x3 / 2);
        const auto tails = [&](const Real& v) {
          return MixtureTails(x1, x2, v, x1 - (x1 + x2) * v, 1 - v, x3);
        };
        return {Root(tails, x4, mean - 45 * sd, mean + 45 * sd), 0, 0};
      }
      if (x3 == 0) {
        try {
          return {bm::ibeta_inv(x1, x2, x4), 0, 0};
        } catch (const std::exception&) {
          if (x4 > Real(0.5)) throw;
          return {CentralBetaQuantileInLog(x1, x2, x4), 0, 0};
        }
      }
      // At a first shape below 1e-3 Boost's series loses the terms next to
      // j = 0 (the rows' tails sum the mixture there), and at a second one
      // below it its search in 50 digits finds no root next to 1: from NCP
      // 1e3 on the recurrence, which runs down to j = 0, gives the quantile.
      if ((x1 < Real("1e-3") || x2 < Real("1e-3")) && x3 >= kRecurrenceNcp) {
        return {NoncentralBetaQuantileByRecurrence(x1, x2, x3, x4), 0, 0};
      }
      if (ByRecurrence(x1, x2, x3)) {
        // Far below the Poisson mode's terms (A 3, B 1e10, NCP 100, P
        // 1e-300) the recurrence's bracket from the normal value finds no
        // root, where the checked quantile does.
        try {
          return {NoncentralBetaQuantileByRecurrence(x1, x2, x3, x4), 0, 0};
        } catch (const std::exception&) {
          if (!HugeOther(x1, x2, x3)) throw;
        }
      }
      return {CheckedNoncentralBetaQuantile(x1, x2, x3, x4), 0, 0};
    }
    case Row::Binomial: {  // Binomial: N, P, X as read
      const auto lower = [&](const Real& k) -> Real {
        if (k < 0) return 0;
        if (k >= x1) return 1;
        return BetaTails(k + 1, x1 - k, x2)[1];
      };
      const auto upper = [&](const Real& k) -> Real {
        if (k < 0) return 1;
        if (k >= x1) return 0;
        return BetaTails(k + 1, x1 - k, x2)[0];
      };
      const Real c = lower(x3);
      const Real u = upper(x3);
      // The point probability as the difference on the smaller side.
      const Real point = c < Real(0.5) ? Real(c - lower(x3 - 1)) : Real(upper(x3 - 1) - u);
      return {point, c, u};
    }
    case Row::InverseBinomial: {  // Inverse Binomial: N, P, Prob
      const Real count = BinomialQuantile(x3, x1, x2);
      return {count, x1 - count, 0};
    }
    case Row::ChiSquare:  // Chi-Square: DF, NCP, X
      if (x3 == 0) return {0, 1, 0};
      if (x2 == 0) {
        const std::array<Real, 2> tails = GammaTails(x1 / 2, x3 / 2);
        return {tails[0], tails[1], 0};
      }
      if (x1 >= kBoostShapeBound) {
        const std::array<Real, 2> tails = NoncentralChiSquareByMixture(x3, x1, x2);
        return {tails[0], tails[1], 0};
      }
      return Tails(bm::non_central_chi_squared_distribution<Real>(x1, x2), x3);
    case Row::InverseChiSquare:  // Inverse Chi-Square: DF, NCP, P
      if (x3 == 0) return {0, 0, 0};
      if (x2 != 0 && x1 >= kBoostShapeBound)
        return {NoncentralChiSquareQuantileByMixture(x1, x2, x3), 0, 0};
      if (x2 == 0) return {2 * GammaQuantile(x1 / 2, x3), 0, 0};
      return {bm::quantile(bm::non_central_chi_squared_distribution<Real>(x1, x2), x3), 0, 0};
    case Row::F:  // F: DF1, DF2, NCP, F
      if (x4 == 0) return {0, 1, 0};
      if (HugeShapes(x1 / 2, x2 / 2)) {
        const std::array<Real, 2> t = FTails(x1, x2, x4, x3);
        return {t[0], t[1], 0};
      }
      if (x3 == 0) return Tails(bm::fisher_f_distribution<Real>(x1, x2), x4);
      if (HugeOther(x1 / 2, x2 / 2, x3)) {
        const std::array<Real, 2> t = NoncentralFByRecurrence(x1, x2, x3, x4);
        return {t[0], t[1], 0};
      }
      if (ByRecurrence(x1 / 2, x2 / 2, x3)) {
        const std::array<Real, 2> t =
            NoncentralBetaByRecurrence(x1 / 2, x2 / 2, x3, x1 * x4 / (x1 * x4 + x2));
        return {t[0], t[1], 0};
      }
      return Tails(bm::non_central_f_distribution<Real>(x1, x2, x3), x4);
    case Row::InverseF:  // Inverse F: DF1, DF2, NCP, P
      if (x4 == 0) return {0, 0, 0};
      if (HugeShapes(x1 / 2, x2 / 2)) {
        const Real sd = sqrt(2 / x1 + 2 / x2 + 4 * x3 / (x1 * x1));
        const Real mean = 1 + x3 / x1;
        const auto tails = [&](const Real& v) { return FTails(x1, x2, v, x3); };
        return {Root(tails, x4, mean - 45 * sd, mean + 45 * sd), 0, 0};
      }
      if (x3 == 0) {
        try {
          return {bm::quantile(bm::fisher_f_distribution<Real>(x1, x2), x4), 0, 0};
        } catch (const std::exception&) {
          return {CentralFQuantileInLog(x1, x2, x4), 0, 0};
        }
      }
      if (HugeOther(x1 / 2, x2 / 2, x3)) {
        return {NoncentralFQuantileByRecurrence(x1, x2, x3, x4), 0, 0};
      }
      if (ByRecurrence(x1 / 2, x2 / 2, x3)) {
        // The beta quantile x of the same mixture, F = DF2 x / (DF1 (1 - x)).
        const Real v = NoncentralBetaQuantileByRecurrence(x1 / 2, x2 / 2, x3, x4);
        return {x2 * v / (x1 * (1 - v)), 0, 0};
      }
      {
        // Checked on its tail as the beta's is (CheckedNoncentralBetaQuantile),
        // and where it misses, the beta quantile x of the same mixture,
        // F = DF2 x / (DF1 (1 - x)).
        const bm::non_central_f_distribution<Real> dist(x1, x2, x3);
        const Real q = bm::quantile(dist, x4);
        // Boost's F is its beta quantile x carried to F = (DF2 / DF1) x /
        // (1 - x), where 1 - x near 1e-39 (DF1 2e7, DF2 1, P 1 - 2^-53: F
        // near 5e31) keeps some 11 of the 50 digits: from DF1 F / DF2 of
        // 1e25 on the root is taken in ln F.
        if (x1 * q / x2 > Real("1e25"))
          return {NoncentralFQuantileByRecurrence(x1, x2, x3, x4), 0, 0};
        const bool lowerSide = x4 <= Real(0.5);
        const Real target = lowerSide ? x4 : Real(1 - x4);
        const Real tail = lowerSide ? bm::cdf(dist, q) : bm::cdf(bm::complement(dist, q));
        if (abs(tail - target) <= Real("1e-9") * target) return {q, 0, 0};
        const Real v = CheckedNoncentralBetaQuantile(x1 / 2, x2 / 2, x3, x4);
        return {x2 * v / (x1 * (1 - v)), 0, 0};
      }
    case Row::Gamma: {  // Gamma: shape A, scale B, X
      if (x3 == 0) return {0, 1, 0};
      const std::array<Real, 2> t = GammaTails(x1, x3 / x2);
      return {t[0], t[1], 0};
    }
    case Row::InverseGamma:  // Inverse Gamma: shape A, scale B, P
      if (x3 == 0) return {0, 0, 0};
      return {GammaQuantile(x1, x3) * x2, 0, 0};
    case Row::Normal: {  // Normal: mean, sigma, X
      const Real z = (x3 - x1) / x2;
      return {z, Phi(z), Phi(-z)};
    }
    case Row::InverseNormal: {  // Inverse Normal: mean, sigma, P
      const Real z = -bm::constants::root_two<Real>() * bm::erfc_inv(2 * x3);
      return {z, z * x2 + x1, 0};
    }
    case Row::T:  // T: DF, NCP, T
      if (x2 == 0) return Tails(bm::students_t_distribution<Real>(x1), x3);
      if (x2 > kBoostNcpBound || x1 > kBoostShapeBound) {
        const std::array<Real, 2> tails = NoncentralTByChiScale(x3, x1, x2);
        return {tails[0], tails[1], 0};
      }
      return Tails(bm::non_central_t_distribution<Real>(x1, x2), x3);
    case Row::InverseT:  // Inverse T: DF, NCP, P
      if (x2 == 0) return {bm::quantile(bm::students_t_distribution<Real>(x1), x3), 0, 0};
      // Also the far tails (below 1e-15 on either side), where Boost's
      // 50-digit search has no start near the root (DF 1, P 1e-300: t about
      // -6.6e298).
      if (x2 > kBoostNcpBound || x1 > kBoostShapeBound || x3 < Real("1e-15") ||
          1 - x3 < Real("1e-15"))
        return {NoncentralTQuantileByChiScale(x1, x2, x3), 0, 0};
      return {bm::quantile(bm::non_central_t_distribution<Real>(x1, x2), x3), 0, 0};
    case Row::Hypergeometric:  // Hypergeometric: X, N, R (sample), M (marked)
      return Hypergeometric(x1, x2, x3, x4);
    case Row::NegativeBinomial: {  // Negative Binomial: R, P, X
      if (HugeShapes(x1, x3 + 1)) {
        // Prob(x <= X) = I_p(R, X + 1); the point probability as the
        // difference on the smaller side.
        const std::array<Real, 2> t = BetaTails(x1, x3 + 1, x2);
        const std::array<Real, 2> before = BetaTails(x1, x3, x2);
        const Real point = t[0] < Real(0.5) ? Real(t[0] - before[0]) : Real(before[1] - t[1]);
        return {point, t[0], t[1]};
      }
      const bm::negative_binomial_distribution<Real> dist(x1, x2);
      return {bm::pdf(dist, x3), bm::cdf(dist, x3), bm::cdf(bm::complement(dist, x3))};
    }
    case Row::Poisson: {  // Poisson: mean, X
      if (x2 + 1 > kBoostShapeBound) {
        const std::array<Real, 2> tails = GammaTails(x2 + 1, x1);
        return {exp(-x1 + x2 * log(x1) - bm::lgamma(x2 + 1)), tails[1], tails[0]};
      }
      const bm::poisson_distribution<Real> dist(x1);
      return {bm::pdf(dist, x2), bm::cdf(dist, x2), bm::cdf(bm::complement(dist, x2))};
    }
    case Row::Weibull: {  // Weibull: rate Lambda, shape Gamma, T
      if (x3 == 0) return {0, 1, 0};
      const Real u = pow(x1 * x3, x2);
      return {-expm1(-u), exp(-u), 0};
    }
    case Row::InverseWeibull:  // Inverse Weibull: rate Lambda, shape Gamma, P
      if (x3 == 0) return {0, 0, 0};
      return {pow(-log1p(-x3), 1 / x2) / x1, 0, 0};
    case Row::StudentizedRange: {  // Studentized Range: DF, K, R
      // Each part as its own 50-digit double integral, so that far tails
      // keep their digits.
      const int k = static_cast<int>(in[1]);
      return {studentized_range::StudentizedRange(in[2], k, in[0], false),
              studentized_range::StudentizedRange(in[2], k, in[0], true), 0};
    }
    case Row::InverseStudentizedRange:  // Inverse Studentized Range: DF, K, P
      return {StudentizedRangeRoot(in[2], static_cast<int>(in[1]), in[0]), 0, 0};
    default:
      throw std::runtime_error("no accurate reference for this row");
  }
}

namespace {

struct Case {
  int row;
  EntryInputs x;
  // Why the row cannot give this value (it must then say so), or nullptr.
  const char* known = nullptr;
};

constexpr double kBelowOne = 1 - 0x1p-53;

// Inverse Binomial on the steps of its distribution function: at each N,
// p and k, Prob is F(k) rounded to a double (F(k) itself where it is one: p
// a short binary fraction) and the doubles one unit in the last place
// either side, so that the count is decided where a rounding of F(k) would
// turn it.  Both ways of the row: its sums in double (N p or N (1 - p) up
// to 128) and its search.
std::vector<Case> BinomialSteps() {
  struct Step {
    double n;
    double p;
    double k;
  };
  const Step steps[] = {{5, 0.5, 0},      {5, 0.5, 1},       {5, 0.5, 3},      {5, 0.5, 4},
                        {2, 0.25, 0},     {7, 0.03125, 0},   {53, 0.5, 26},    {60, 0.5, 0},
                        {20, 0.25, 2},    {20, 0.75, 17},    {10, 0.3, 2},     {10, 0.3, 6},
                        {100, 0.1, 5},    {100, 0.9, 93},    {1000, 0.01, 12}, {1e6, 1e-5, 10},
                        {1000, 0.5, 520}, {5000, 0.5, 2400}, {1e9, 0.3, 3e8},  {1e12, 1e-9, 1030}};
  std::vector<Case> cases;
  for (const Step& s : steps) {
    const double f = static_cast<double>(BetaTails(Real(s.k) + 1, Real(s.n) - s.k, Real(s.p))[1]);
    for (double prob : {std::nextafter(f, 0.0), f, std::nextafter(f, 1.0)}) {
      if (prob > 0 && prob < 1) cases.push_back({4, {s.n, s.p, prob, 0}});
    }
  }
  return cases;
}

// The cases of each family's table: far tails, quantiles at P 1e-15, 1e-300
// and 1 - 2^-53, large noncentralities and shapes, huge counts, and the
// row's start values.
const std::map<std::string, std::vector<Case>>& Cases() {
  static const std::map<std::string, std::vector<Case>> cases = {
      {"beta",
       {{1, {2, 3, 0, 0.4}},
        {1, {2, 3, 0, 1e-6}},
        {1, {2, 3, 0, 0.999999}},
        {1, {0.5, 0.5, 0, 1e-300}},
        {1, {1e6, 1e6, 0, 0.5004}},
        {1, {1e15, 1e15, 0, 0.5000001}},
        {1, {1e12, 3e12, 0, 0.24999}},
        {1, {3e9, 1e15, 0, 3.2e-6}},
        {1, {1e12, 3e12, 0, 0.2499935}},
        {1, {3e9, 1e15, 0, 3.0011e-6}},
        {1, {2, 3, 10, 0.2}},
        {1, {2, 3, 50, 0.01}},
        {1, {5, 5, 1e4, 0.9}},
        {1, {2, 3, 1e5, 0.999}},
        {1, {2, 3, 1e5, 0.9999}},
        {2, {2, 3, 0, 0.5}},
        {2, {2, 3, 0, 1e-15}},
        {2, {2, 3, 0, 1e-300}},
        {2, {2, 3, 0, kBelowOne}},
        {2, {0.5, 0.5, 0, 0.3}},
        {2, {1e6, 1e6, 0, 0.975}},
        {2, {2, 3, 20, 0.5}},
        {2, {2, 3, 1e4, 1e-15}},
        {2, {2, 3, 100, kBelowOne}},
        {9, {5, 10, 0, 3}},
        {9, {5, 10, 0, 1e4}},
        {9, {1e6, 1e6, 0, 1.01}},
        {9, {1e15, 1e15, 0, 1.0000001}},
        {9, {1e10, 1e13, 0, 0.999}},
        {9, {1e10, 1e13, 0, 0.99985}},
        {1, {3e9, 5e9, 2, 0.3750163}},
        {2, {1e12, 1e12, 1000, 1e-15}},
        {9, {1e13, 1e13, 100, 1.000001}},
        {10, {1e10, 1e10, 1000, 0.975}},
        {1, {1e12, 1e12, 1e5, 0.5000003}},
        {2, {1e12, 1e12, 1e5, 0.975}},
        {2, {1e12, 1e12, 1e5, 1e-300}},
        {9, {1e13, 1e13, 1e5, 1.00001}},
        {10, {1e13, 1e13, 1e5, 0.95}},
        {10, {1e10, 1e15, 1e5, kBelowOne}},
        {1, {30, 30, 1e5, 0.9994}},
        {1, {1e9, 1e9, 1e5, 0.50001}},
        {2, {1e4, 30, 1e5, 1e-15}},
        {9, {2e4, 60, 1e3, 1.05}},
        {10, {60, 2e9, 1e5, 0.975}},
        {9, {5, 10, 20, 3}},
        {9, {5, 10, 1e4, 100}},
        {9, {5, 10, 1e4, 5000}},
        {10, {5, 10, 0, 0.95}},
        {10, {5, 10, 0, 1e-15}},
        {10, {5, 10, 0, kBelowOne}},
        {10, {5, 10, 0, 1e-300}},
        {10, {5, 10, 20, 0.5}},
        {10, {5, 10, 1e4, 0.999}},
        {10, {1e6, 1e6, 0, 0.5}},
        {10, {1e10, 1e15, 0, 1e-300}},
        {10, {1e15, 1e15, 0, kBelowOne}},
        {2, {1e12, 1e12, 0, 1e-15}},
        {2, {0.5, 3, 0, 1e-15}},
        {10, {1, 1, 1, 0.9999999999}},
        {10, {100, 1, 100, 0.9999999999}},
        {1, {1.5e-18, 1.5e-18, 1.5e-18, 1.5e-18}},
        {1, {1.5e-18, 1.5e-18, 1.5e-18, 0.5}},
        {1, {1e-300, 1e-3, 1e-18, 0.5}},
        {1, {1e-18, 1e-18, 100, 0.999999}},
        {1, {1e-300, 1e-300, 400, 0.3}},
        {1, {0.5, 0.5, 1e-18, 0.999999}},
        {1, {2, 3, 1e-18, 0.2}},
        {1, {1e-5, 2, 1.9, 1e-5}},
        // One shape below 2e9, the other far above it.
        {1, {1.9e9, 1e12, 0, 0.0018963968459926141}},
        {1, {1.9e9, 1e10, 2, 0.15966386561683496}},
        {1, {1e12, 1.9e9, 1000, 0.9981022992032983}},
        {1, {1e8, 1e15, 1e5, 1.0001e-7}},
        {2, {1.9e9, 1e12, 1000, 1e-15}},
        {2, {1e12, 1.9e9, 2, kBelowOne}},
        {9, {3.8e9, 2e12, 0, 1}},
        {10, {3.8e9, 2e12, 1000, 0.975}},
        {10, {2e12, 2e5, 1e5, 1e-300}},
        // Far below the terms at the Poisson mode, where the tails come
        // from those next to j = 0.
        {1, {3, 1e10, 1000, 1e-20}},
        {1, {3, 30, 1000, 1.4e-29}},
        {2, {3, 1e10, 1000, 1e-300}},
        {2, {3, 1e10, 100, 1e-300}},
        {2, {0.5, 1e10, 1000, 1e-300}},
        {9, {6, 2e10, 1000, 1e-30}},
        {10, {6, 2e10, 1000, 1e-300}},
        // A second shape far below 1, whose mass lies next to 1: a root above
        // the largest double below 1.
        {2, {3, 0.00014183, 0.3492, 0.3262}},
        {2, {37, 1e-12, 1.08636, 0.2365}},
        // A first shape far below 1 at a large NCP, where a start at the
        // central inverse at A led the search to a false root.
        {2, {2.4235594171406254e-30, 4.4534926361978702, 33010.897793915712, 0.83213513411735418}},
        {2, {3.5961887449855268e-102, 121020970782.95476, 19.995826669316255, 0.16258537033828868}},
        // The same from NCP 1e3 on, Newton's iteration on the mixture: from
        // B x^s = P where Boost's central inverse at the mode's shape fails
        // (the first), from that inverse (the second), a root next to 1 below
        // P = 1/2, and the upper side.
        {2,
         {1.6794765872509133e-150, 1.0800565118982118e-37, 14655.920553197702,
          3.9171819905544482e-119}},
        {2,
         {2.4158457460423767e-188, 5.8359569076036412e-251, 8809.5635228493938,
          1.1112371663044425e-297}},
        {2,
         {2.3630302783368964e-211, 0.007869737799364878, 6281.4951051729877, 0.46304031836649157}},
        {2, {1e-30, 3, 1e5, 0.975}},
        {2, {5e-4, 1e12, 1e4, 1e-300}},
        // One shape huge, the other small, where Boost's noncentral series
        // lost digits with the larger shape.
        {9, {2, 999099943244324, 5, 8.610603301019805925}},
        {9, {2, 1e12, 5, 8.610603301019805925}},
        {9, {2, 5e14, 5, 8.610603301019805925}},
        {9, {2, 2e12, 2, 2}},
        {10, {2, 999099943244324, 5, 0.95989}},
        {10, {2e9, 1, 2, kBelowOne}},
        {1, {1, 5e14, 5, 1.72212e-14}},
        {1, {1, 1e12, 2, 1.999999999996e-12}},
        {2, {1, 1e12, 2, 0.975}},
        {2, {1e15, 0.5, 1e3, 1e-300}},
        // The same below NCP 1e3, where the quantiles are Newton's iteration
        // through the mixture from NCP 2 on: near P = 1, and a root above the
        // largest double below 1 at P below 1/2 (once not computed).
        {2, {0.29893266211575364, 1839003510276.094, 150.83358128748398, 0.99999999999816291}},
        {10, {1.0974927259021152, 995219277290752.75, 99.187299244922158, 0.9999999999999909}},
        {2, {2705494576132.5894, 0.011934872039590837, 4.1329176143021327, 0.17115339376303029}},
        // Between shapes of 1e7 and 2.5e9 Boost's incomplete beta rounds
        // 1 - x, which the power y^b carries times b.
        {10, {2, 2e9, 2, 0.975}},
        {9, {2, 2e9, 2, 6.4616805282385981}},
        // Whole shapes, one from 1e6 to 2^31, the other below 40, where
        // Boost's central incomplete beta sums the binomial terms from its
        // own rounded 1 - x (and its noncentral series from those): far
        // upper tails, and lower tails near 1, 1e-11 to 6e-11 off.
        {1, {5, 697845000, 0, 3.1387100637490026e-07}},
        {1, {14, 2e9, 0, 7.925918527868437e-08}},
        {1, {2, 697845000, 0, 1.7184965196446305e-07}},
        {1, {39, 2e9, 0, 1.0837193273243399e-07}},
        {1, {5, 9.9e8, 5, 7.089845531436096e-09}},
        {9, {28, 4e9, 0, 11.322741651529046}},
        {9, {4, 1395690000, 0, 59.96222049205708}},
        {9, {78, 4e9, 0, 5.557535614200567}},
        {9, {28, 1395690000, 1.9, 1.0678571428571426}},
        {9, {28, 1.98e9, 0.5, 1.4035263552890664}},
        {2, {2, 1e7, 0, 1e-300}},
        {2, {14, 2e9, 0, 0.999999999999999}},
        {10, {1395690000, 4, 0, 0.999999999999999}},
        {10, {4, 1395690000, 0, 1e-300}},
        // DF2 1 at P 1 - 2^-53, F near 5e31.
        {10, {2e7, 1, 0.5, kBelowOne}},
        {10, {1395690000, 1, 1.9, kBelowOne}}}},
      {"binomial",
       {{3, {10, 0.5, 3}},
        {3, {1000, 0.5, 10}},
        {3, {1000, 0.5, 990}},
        {3, {1e9, 0.3, 3e8}},
        {3, {1e9, 0.3, 2.99e8}},
        {3, {9e15, 0.5, 4.5e15}},
        {3, {5.5, 0.3, 2.5}},
        {3, {5.5, 0.3, 0.5}},
        {3, {5.5, 0.3, 5.5}},
        {3, {1e12, 1e-12, 3}},
        {3, {100, 0.01, 0}},
        {3, {20, 0.3, 20}},
        {4, {5, 0.5, 0.8125}},
        {4, {10, 0.3, 0.5}},
        {4, {1e9, 0.3, 0.5}},
        {4, {1000, 0.5, 1e-15}},
        {4, {1000, 0.5, kBelowOne}},
        {4, {9e15, 0.5, 0.975}},
        {4, {5.5, 0.3, 0.9}},
        {4, {100, 0.5, 0}},
        {4, {100, 0.5, 1}},
        {4, {1e6, 0.001, 1e-300}},
        {3, {1e13, 0.3, 2.9999e12}},
        {4, {1e13, 0.3, 1e-15}},
        {4, {9007199254740994, 0.5, 0.3}},
        {3, {1e13, 0.3, 3.0000005e12}},
        {4, {1e13, 0.3, kBelowOne}},
        // Prob within 5e-17 of the distribution function at 3e12 and at
        // 2999999000000 (decided in 50 digits).
        {4, {1e13, 0.3, 0.50000015603181647}},
        {4, {1e13, 0.3, 0.24507659629302703}},
        // At p 0.5 and an odd N the distribution function at (N - 1) / 2 is
        // exactly 1/2.
        {4, {248329, 0.5, 0.5}},
        {4, {4042011, 0.5, 0.5}}}},
      {"gamma",
       {{6, {2, 0, 200}},
        {6, {10, 0, 0.5}},
        {6, {1e6, 0, 1e6}},
        {6, {1e15, 0, 1.00000001e15}},
        {6, {1, 0, 1e-12}},
        {6, {4, 1e4, 1e4}},
        {6, {10, 1e5, 102000}},
        {6, {3, 50, 200}},
        {6, {3, 50, 1e-3}},
        {6, {10, 2, 8}},
        {6, {1e12, 1e3, 1.000000001e12}},
        {7, {10, 0, 0.9999999999}},
        {7, {10, 0, 1e-15}},
        {7, {10, 0, 1e-300}},
        {7, {10, 0, kBelowOne}},
        {7, {5, 1e4, 0.5}},
        {7, {5, 1e4, 1e-15}},
        {7, {5, 100, kBelowOne}},
        {7, {1e15, 0, 0.5}},
        {7, {10, 2, 0.5}},
        {11, {3, 2, 4}},
        {11, {1e15, 1, 1e15}},
        {11, {0.5, 1, 800}},
        {11, {2, 3, 1e-6}},
        {11, {1e6, 2, 2.002e6}},
        {12, {3, 2, 0.5}},
        {12, {3, 2, 1e-300}},
        {12, {3, 2, kBelowOne}},
        {12, {1e15, 1, 0.3}},
        {12, {0.01, 1, 1e-15}},
        {12, {0.5, 1, 1e-15}},
        {6, {1e10, 0, 9999858578.643763}},
        {6, {1e12, 10, 1000001414223.5624}},
        {6, {1e15, 10, 1000000223606807.8}},
        {7, {1e15, 10, 0.7}},
        {7, {1e10, 100, 0.5}},
        {7, {1e10, 1e5, 1e-300}},
        {6, {1e10, 100, 1e10 + 4e5}},
        {6, {1, 300, 1e-31}},
        {7, {1, 300, 1e-100}},
        {7, {2, 300, 1e-300}},
        {12, {1e12, 1, kBelowOne}}}},
      {"normal",
       {{13, {0, 1, 1.96}},
        {13, {0, 1, 9}},
        {13, {0, 1, -9}},
        {13, {0, 1, 38}},
        {13, {0, 1, -38}},
        {13, {0, 1, 37}},
        {13, {0, 1, -37}},
        {13, {1, -2, 3}},
        {13, {0, 1, 1e-6}},
        {13, {5, 2, 5}},
        {13, {0, 1, -20}},
        {14, {0, 1, 0.975}},
        {14, {0, 1, 1e-15}},
        {14, {0, 1, 1e-300}},
        {14, {0, 1, kBelowOne}},
        {14, {3, -2, 0.1}},
        {14, {0, 1, 0.5000001}},
        {14, {88.15765838548401, 1, 1e-5}},
        {14, {1.1287108761259013, 1, 1e-15}},
        {14, {-3, 1, 1e-300}},
        {14, {26500, 1, 0.999999}}}},
      {"t", {{15, {10, 0, 3}},         {15, {10, 0, 50}},       {15, {10, 0, -50}},
             {15, {300, 0, 1.96}},     {15, {1e15, 0, 3}},      {15, {10, 2, 3}},
             {15, {10, 1e3, 900}},     {15, {10, 5, -3}},       {15, {1e6, 0, 8}},
             {16, {300, 0, 0.975}},    {16, {10, 0, 1e-15}},    {16, {10, 0, 1e-300}},
             {16, {10, 0, kBelowOne}}, {16, {10, 3, 0.5}},      {16, {1e6, 0, 0.975}},
             {16, {10, 100, 0.9}},     {16, {10, 0, 0.5}},      {16, {1, 5, 1e-10}},
             {16, {10, 1000, 0.5}},    {16, {10, 1e4, 1e-5}},   {15, {1e15, 1e5, 1e5}},
             {16, {1e6, 1e5, 0.975}},  {16, {10, 1e5, 0.3}},    {16, {10, 65113, 0.3}},
             {16, {1, 1, 1e-300}},     {16, {1, 30, 1e-300}},   {16, {1.5, 5, 1e-200}},
             {16, {1e3, 1e5, 1e-300}}, {16, {1e7, 1, 1e-5}},    {16, {5, 100, 1.5e-3}},
             {15, {3, 2.9, -1.5e19}},  {15, {2, 3.5, -3.8e28}}, {15, {1, 0.0165, -1.43e57}}}},
      {"discrete",
       {{17, {3, 20, 10, 8}},
        {17, {0, 1000, 100, 100}},
        {17, {1, 1000, 100, 500}},
        {17, {60, 100, 60, 60}},
        {17, {500000, 1e7, 1e6, 5e6}},
        {17, {490000, 1e7, 1e6, 5e6}},
        {17, {98, 100, 99, 99}},
        {17, {20, 1e9, 1000, 1e6}},
        {17, {2.5e10, 1e11, 5e10, 5e10}},
        {17, {24999800000, 1e11, 5e10, 5e10}},
        {17, {25000300000, 1e11, 5e10, 5e10}},
        {17, {2.5e8, 1e11, 5e8, 5e10}},
        {17, {250030000, 1e11, 5e8, 5e10}},
        {18, {10, 0.5, 3}},
        {18, {1000, 0.5, 10}},
        {18, {1000, 0.01, 1000}},
        {18, {1e9, 0.5, 9.9e8}},
        {18, {1e15, 0.5, 1e15}},
        {18, {1e12, 0.6, 666666666667}},
        {18, {1e12, 0.6, 666672000000}},
        {18, {1e9, 0.5, 1e9}},
        {18, {5, 0.9, 5}},
        {19, {10, 3}},
        {19, {10, 60}},
        {19, {1e9, 1000379473}},
        {19, {1e12, 1.000005e12}},
        {19, {1e9, 1e9}},
        {19, {1e9, 9.99e8}},
        {19, {1e15, 1.00000001e15}},
        {19, {0.5, 0}},
        {19, {1e-3, 5}}}},
      {"weibull",
       {{20, {1, 2, 0.5}},
        {20, {1, 1, 700}},
        {20, {2, 1e15, 0.5}},
        {20, {1, 1e15, 1.0000000000000002}},
        {20, {1e-3, 0.5, 1e-300}},
        {20, {3, 0.5, 2}},
        {21, {1, 2, 0.5}},
        {21, {1, 2, 1e-300}},
        {21, {1, 2, kBelowOne}},
        {21, {3, 1e15, 0.5}},
        {21, {2, 0.001, 0.5}},
        {21, {1, 1, 1e-15}}}},
      // The edges of the regions where the entries take Boost's calls in
      // double (numeric/accurate_double.h): just inside and just outside.
      {"double_edges",
       {{1, {1e4, 1e4, 0, 0.501}},      {1, {2e4, 2e4, 0, 0.501}},   {1, {2, 3, 0, 0.9999991}},
        {1, {0.01, 2, 0, 0.3}},         {1, {0.009, 2, 0, 0.3}},     {2, {1e6, 3, 0, 1e-100}},
        {2, {2, 3, 0, 9e-101}},         {2, {2, 3, 0, 1 - 1e-12}},   {3, {1e4, 0.3, 2900, 0}},
        {3, {1e4, 0.999999, 9999, 0}},  {3, {1e4, 1e-6, 1, 0}},      {3, {10.5, 0.3, 3, 0}},
        {6, {2e4, 0, 2.1e4, 0}},        {6, {3e4, 0, 2.9e4, 0}},     {7, {2e6, 0, 1e-300, 0}},
        {9, {1e4, 1e4, 0, 1.05}},       {9, {1e4, 2, 0, 1e3}},       {10, {1e6, 1e6, 0, 1e-100}},
        {10, {3, 7, 0, 1e-100}},        {10, {3, 7, 0, 9e-101}},     {11, {1e4, 0.3, 2900, 0}},
        {11, {0.01, 3, 1e-250, 0}},     {12, {1e6, 7, 1e-300, 0}},   {12, {0.01, 1, 0.5, 0}},
        {13, {5, -2, -60, 0}},          {13, {0, 1, 36, 0}},         {14, {0, 1, 1e-300, 0}},
        {14, {-3, 2, 1e-10, 0}},        {14, {3, 2, 1e-10, 0}},      {15, {1e6, 0, -40, 0}},
        {15, {2, 0, -1e10, 0}},         {16, {2.18, 0, 1e-100, 0}},  {16, {2.18, 0, 3.4e-211, 0}},
        {16, {1e6, 0, 0.975, 0}},       {17, {2, 1e4, 5000, 5}},     {17, {600, 1e4, 3000, 2000}},
        {17, {600, 10001, 3000, 2000}}, {18, {1e4, 0.999999, 3, 0}}, {18, {1e4, 0.5, 1e4, 0}},
        {19, {1e3, 1e3, 0, 0}},         {19, {1e3, 850, 0, 0}},      {19, {1e-3, 0, 0, 0}},
        {13, {0, 1, 35.5, 0}}}},
      {"binomial_steps", BinomialSteps()},
  };
  return cases;
}

// The inputs as the entry reads them.
EntryInputs AsRead(int row, EntryInputs x) {
  const RowRecord& record = *RecordAt(row);
  for (int i = 0; i < 4; ++i) {
    if (record.Truncates(i))
      x[static_cast<std::size_t>(i)] = std::floor(x[static_cast<std::size_t>(i)]);
  }
  return x;
}

int UsedResults(int row) {
  return RecordAt(row)->ResultCount();
}

std::string Text(const Real& v) {
  if (v == 0) return "0";
  return v.str(40, std::ios::scientific);
}

}  // namespace

void WriteAccurateData(const std::string& sourceDir, const std::set<std::string>& families) {
  for (const auto& [family, cases] : Cases()) {
    if (!families.empty() && families.count(family) == 0) continue;
    const std::string path = sourceDir + "/tests/data/accurate_" + family + ".tsv";
    std::ofstream out(path);
    out << "# Accurate mode, " << family
        << ": 50-digit references written by probcalc-accuracy --write-data.\n"
           "# row, the four inputs as typed, the results' true values at the inputs as the\n"
           "# row reads them (\"-\" for an unused result), and where the row cannot give\n"
           "# them (it must say so), why.\n";
    for (const Case& c : cases) {
      const EntryInputs read = AsRead(c.row, c.x);
      std::array<Real, 3> ref{};
      try {
        ref = AccurateReference(c.row, read);
      } catch (const std::exception& e) {
        std::cerr << family << " row " << c.row << ": no reference (" << e.what() << ")\n";
        continue;
      }
      out << c.row;
      for (double v : c.x)
        out << '\t' << ShortestText(v);
      for (int j = 0; j < 3; ++j)
        out << '\t' << (j < UsedResults(c.row) ? Text(ref[static_cast<std::size_t>(j)]) : "-");
      if (c.known != nullptr) out << '\t' << c.known;
      out << '\n';
    }
    std::cerr << "wrote " << path << "\n";
  }
}

namespace {

Real Tolerance() {
  return Real("1e-30");
}

// integral of f from a to b (finite), tanh-sinh.
template <typename F>
Real Integral(F f, const Real& a, const Real& b) {
  static bq::tanh_sinh<Real> integrator(12);
  return integrator.integrate(f, a, b, Tolerance());
}

// integral of f from a to infinity.
template <typename F>
Real IntegralToInfinity(F f, const Real& a) {
  static bq::exp_sinh<Real> integrator(12);
  return integrator.integrate([&](const Real& t) { return f(a + t); }, Tolerance());
}

Real ChiSquareDensity(const Real& v, const Real& df) {
  if (v <= 0) return 0;
  const Real k = df / 2;
  return exp((k - 1) * log(v) - v / 2 - k * log(Real(2)) - bm::lgamma(k));
}

Real PoissonWeight(int j, const Real& c) {
  return exp(-c + j * log(c) - bm::lgamma(Real(j + 1)));
}

}  // namespace

std::vector<std::string> CrossCheckParameterisations() {
  std::vector<std::string> lines;
  Real worst = 0;
  const auto add = [&](const std::string& what, const Real& boost, const Real& independent) {
    const Real difference = abs(boost - independent) / std::max(abs(independent), Real("1e-300"));
    worst = std::max(worst, difference);
    std::ostringstream line;
    line << what << "\t" << boost.str(20) << "\t" << independent.str(20) << "\t"
         << difference.str(3);
    lines.push_back(line.str());
  };
  const auto ref = [](int row, EntryInputs x, int slot) {
    return AccurateReference(row, x)[static_cast<std::size_t>(slot)];
  };
  // Normal: the density integrated from X up gives the upper tail.
  for (double z : {-3.0, 1.5, 9.0}) {
    const Real upper = IntegralToInfinity(
        [](const Real& t) { return exp(-t * t / 2) / bm::constants::root_two_pi<Real>(); }, z);
    add("normal upper tail, z " + ShortestText(z), ref(13, {0, 1, z, 0}, 2), upper);
  }
  // Gamma, shape A and scale B: density x^(A-1) e^(-x/B) / (Gamma(A) B^A).
  for (const auto& [a, b, x] :
       {std::tuple{3.0, 2.0, 4.0}, std::tuple{0.5, 3.0, 0.2}, std::tuple{40.0, 0.5, 25.0}}) {
    const Real ra = a, rb = b;
    const Real lower = Integral(
        [&](const Real& t) {
          return t <= 0 ? Real(0) : exp((ra - 1) * log(t) - t / rb - bm::lgamma(ra) - ra * log(rb));
        },
        0, Real(x));
    add("gamma lower tail, A " + ShortestText(a) + ", B " + ShortestText(b) + ", X " +
            ShortestText(x),
        ref(11, {a, b, x, 0}, 0), lower);
  }
  // Beta and noncentral beta: the Poisson mixture of beta densities with
  // mean NCP / 2, integrated.
  for (const auto& [a, b, ncp, x] :
       {std::tuple{2.0, 3.0, 0.0, 0.4}, std::tuple{2.0, 3.0, 10.0, 0.6},
        std::tuple{0.7, 4.0, 3.0, 0.2}}) {
    const Real ra = a, rb = b, c = Real(ncp) / 2;
    const auto density = [&](const Real& t) -> Real {
      if (t <= 0 || t >= 1) return 0;
      Real sum = 0;
      for (int j = 0; j < 400; ++j) {
        const Real w = ncp == 0 ? Real(j == 0 ? 1 : 0) : PoissonWeight(j, c);
        if (ncp == 0 && j > 0) break;
        sum += w * exp((ra + j - 1) * log(t) + (rb - 1) * log1p(-t) - log(bm::beta(ra + j, rb)));
      }
      return sum;
    };
    add("beta lower tail, A " + ShortestText(a) + ", B " + ShortestText(b) + ", NCP " +
            ShortestText(ncp) + ", X " + ShortestText(x),
        ref(1, {a, b, ncp, x}, 0), Integral(density, 0, Real(x)));
  }
  // Chi-square: the central density integrated; with DF 1 the noncentral
  // one is (Z + sqrt NCP)^2, P = Phi(sqrt x - sqrt NCP) - Phi(-sqrt x - sqrt NCP).
  add("chi-square upper tail, DF 5, X 12", ref(6, {5, 0, 12, 0}, 1),
      IntegralToInfinity([](const Real& t) { return ChiSquareDensity(t, 5); }, 12));
  for (const auto& [ncp, x] : {std::pair{4.0, 2.0}, std::pair{100.0, 90.0}}) {
    const Real s = sqrt(Real(x)), d = sqrt(Real(ncp));
    add("noncentral chi-square, DF 1, NCP " + ShortestText(ncp) + ", X " + ShortestText(x),
        ref(6, {1, ncp, x, 0}, 0), Phi(s - d) - Phi(-s - d));
  }
  // F: (DF1 / DF2)^(DF1/2) f^(DF1/2 - 1) (1 + DF1 f / DF2)^(-(DF1+DF2)/2) / B(DF1/2, DF2/2).
  for (const auto& [d1, d2, f] : {std::tuple{5.0, 10.0, 3.0}, std::tuple{1.0, 4.0, 0.5}}) {
    const Real a = Real(d1) / 2, b = Real(d2) / 2, r = Real(d1) / Real(d2);
    const Real lower = Integral(
        [&](const Real& t) {
          return t <= 0 ? Real(0)
                        : exp(a * log(r) + (a - 1) * log(t) - (a + b) * log1p(r * t) -
                              log(bm::beta(a, b)));
        },
        0, Real(f));
    add("F lower tail, DF1 " + ShortestText(d1) + ", DF2 " + ShortestText(d2) + ", F " +
            ShortestText(f),
        ref(9, {d1, d2, 0, f}, 0), lower);
  }
  // Both shapes beyond 2e9, where the references are the large-shape
  // expansion in 50 digits: Boost's own ibeta in 50 digits (a second a call
  // at the centre at shapes of 1e12) checks them, on the smaller tail.
  for (const auto& [a, b, z] :
       {std::tuple{3e9, 5e9, -30.0}, std::tuple{3e9, 5e9, 0.5}, std::tuple{2.5e9, 1e12, 3.0},
        std::tuple{1e12, 1e12, -10.0}, std::tuple{1e12, 4e12, 37.0}}) {
    const double mean = a / (a + b);
    const double x = mean + z * std::sqrt(mean * (1 - mean) / (a + b));
    const Real ra = a, rb = b, rx = x;
    const bool lower = z < 0;
    add("beta " + std::string(lower ? "lower" : "upper") + " tail, A " + ShortestText(a) + ", B " +
            ShortestText(b) + ", X " + ShortestText(x),
        ref(1, {a, b, 0, x}, lower ? 0 : 1),
        lower ? bm::ibeta(ra, rb, rx) : bm::ibetac(ra, rb, rx));
  }
  // The noncentral beta there, the mixture of those references, against
  // Boost's noncentral beta in 50 digits.
  {
    const double x = 0.375 + 3 * std::sqrt(0.375 * 0.625 / 8e9);
    add("noncentral beta upper tail, A 3e9, B 5e9, NCP 2, X " + ShortestText(x),
        ref(1, {3e9, 5e9, 2, x}, 1),
        bm::cdf(bm::complement(bm::non_central_beta_distribution<Real>(3e9, 5e9, 2), Real(x))));
  }
  // The large-NCP references at shapes from 30 on (the mode's ibeta and the
  // recurrence) against Boost's noncentral series in 50 digits.
  for (const auto& [a, b, ncp, x] :
       {std::array<double, 4>{30, 30, 1e4, 0.9965}, std::array<double, 4>{1e4, 1e4, 1e3, 0.51},
        std::array<double, 4>{1e4, 30, 1e5, 0.99945}}) {
    const bm::non_central_beta_distribution<Real> dist(a, b, ncp);
    add("noncentral beta lower tail, A " + ShortestText(a) + ", B " + ShortestText(b) + ", NCP " +
            ShortestText(ncp) + ", X " + ShortestText(x),
        ref(1, {a, b, ncp, x}, 0), bm::cdf(dist, Real(x)));
    add("noncentral beta upper tail, A " + ShortestText(a) + ", B " + ShortestText(b) + ", NCP " +
            ShortestText(ncp) + ", X " + ShortestText(x),
        ref(1, {a, b, ncp, x}, 1), bm::cdf(bm::complement(dist, Real(x))));
  }
  // Noncentral F through the noncentral chi-square: P(F <= f) = integral
  // over the denominator chi-square of P(chi2'(DF1, NCP) <= f DF1 v / DF2).
  {
    const Real d1 = 5, d2 = 10, ncp = 20, f = 3;
    const Real lower = IntegralToInfinity(
        [&](const Real& v) {
          if (v <= 0) return Real(0);
          return ChiSquareDensity(v, d2) *
                 bm::cdf(bm::non_central_chi_squared_distribution<Real>(d1, ncp), f * d1 * v / d2);
        },
        0);
    add("noncentral F lower tail, DF1 5, DF2 10, NCP 20, F 3", ref(9, {5, 10, 20, 3}, 0), lower);
  }
  // t: the density integrated; noncentral t as the average over the
  // chi-square V of Phi(T sqrt(V / DF) - NCP).
  {
    const Real df = 10;
    const Real upper = IntegralToInfinity(
        [&](const Real& t) {
          return exp(bm::lgamma((df + 1) / 2) - bm::lgamma(df / 2) -
                     log(df * bm::constants::pi<Real>()) / 2 - (df + 1) / 2 * log1p(t * t / df));
        },
        3);
    add("t upper tail, DF 10, T 3", ref(15, {10, 0, 3, 0}, 1), upper);
  }
  for (const auto& [df, ncp, t] : {std::tuple{10.0, 2.0, 3.0}, std::tuple{4.0, 1.0, -0.5}}) {
    const Real rdf = df, rncp = ncp, rt = t;
    const Real lower = IntegralToInfinity(
        [&](const Real& v) {
          if (v <= 0) return Real(0);
          return ChiSquareDensity(v, rdf) * Phi(rt * sqrt(v / rdf) - rncp);
        },
        0);
    add("noncentral t lower tail, DF " + ShortestText(df) + ", NCP " + ShortestText(ncp) + ", T " +
            ShortestText(t),
        ref(15, {df, ncp, t, 0}, 0), lower);
  }
  // Weibull in rate form: density gamma lambda (lambda t)^(gamma-1) e^(-(lambda t)^gamma).
  for (const auto& [lambda, g, t] : {std::tuple{2.0, 1.5, 0.4}, std::tuple{0.5, 0.7, 3.0}}) {
    const Real l = lambda, rg = g;
    const Real lower = Integral(
        [&](const Real& s) {
          return s <= 0 ? Real(0) : rg * l * pow(l * s, rg - 1) * exp(-pow(l * s, rg));
        },
        0, Real(t));
    add("Weibull lower tail, Lambda " + ShortestText(lambda) + ", Gamma " + ShortestText(g) +
            ", T " + ShortestText(t),
        ref(20, {lambda, g, t, 0}, 0), lower);
  }
  // The discrete rows: their terms summed in 50 digits.
  {
    const Real n = 30, p = Real(0.3);
    Real sum = 0;
    for (int k = 0; k <= 7; ++k)
      sum += bm::binomial_coefficient<Real>(30, static_cast<unsigned>(k)) * pow(p, k) *
             pow(1 - p, n - k);
    add("binomial Prob(x <= 7), N 30, p 0.3", ref(3, {30, 0.3, 7, 0}, 1), sum);
  }
  {
    const Real mean = Real(12.5);
    Real sum = 0;
    for (int k = 0; k <= 9; ++k)
      sum += exp(-mean + k * log(mean) - bm::lgamma(Real(k + 1)));
    add("Poisson Prob(x <= 9), mean 12.5", ref(19, {12.5, 9, 0, 0}, 1), sum);
  }
  {
    // Row 18's terms: C(k + R - 1, k) p^R (1 - p)^k.
    const Real r = 7, p = Real(0.4);
    Real sum = 0;
    for (int k = 0; k <= 6; ++k)
      sum += exp(bm::lgamma(k + r) - bm::lgamma(Real(k + 1)) - bm::lgamma(r) + r * log(p) +
                 k * log1p(-p));
    add("negative binomial Prob(x <= 6), R 7, p 0.4", ref(18, {7, 0.4, 6, 0}, 1), sum);
  }
  {
    const bm::hypergeometric_distribution<Real> dist(8, 10, 20);
    add("hypergeometric Prob(x <= 3), N 20, R 10, M 8 (Boost's 32-bit distribution)",
        ref(17, {3, 20, 10, 8}, 1), bm::cdf(dist, 3u));
  }
  lines.push_back("largest relative difference\t" + worst.str(3));
  return lines;
}

}  // namespace probcalc::accuracy
