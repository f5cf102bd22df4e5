// The reference values.  Every function here works in cpp_bin_float_50 (about
// 50 significant digits); the quadratures and root searches stop at errors
// near 1e-20, far below the 1e-12 and more that the table reports, and the
// self-check (probcalc-accuracy --self-check) compares them with closed forms.
#include "tools/accuracy/reference.h"

#include <algorithm>
#include <boost/math/distributions.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/core/row_table.h"
#include "tools/accuracy/accurate_reference.h"
#include "tools/accuracy/correlation_reference.h"

namespace probcalc::accuracy {

namespace {

namespace bm = boost::math;
namespace bq = boost::math::quadrature;

Real Phi(const Real& x) {
  return bm::erfc(-x / bm::constants::root_two<Real>()) / 2;
}

// The noncentral t at NCP and T both far out, where Boost's series cannot
// take the noncentrality: the probability is E[Phi(T s - NCP)] over
// s = sqrt(chi-square(DF) / DF), and for |T| this large Phi is a step at
// s = NCP / T to within E[Z^2] f'(s) / (2 T^2), below 0.25 (DF + 1) / T^2
// (f the density of s). Used where that is below 1e-14.
bool NoncentralTFarReach(const Real& df, const Real& ncp, const Real& t) {
  return abs(ncp) > 1e6 && abs(t) > 1e8 && 0.25 * (df + 1) / (t * t) < 1e-14;
}
std::array<Real, 3> NoncentralTFar(const Real& df, const Real& ncp, const Real& t) {
  if ((ncp > 0) != (t > 0)) {
    // T s - NCP keeps the sign of T, |T s - NCP| >= |NCP| > 1e6.
    return t > 0 ? std::array<Real, 3>{1, 0, 0} : std::array<Real, 3>{0, 1, 0};
  }
  const bm::chi_squared_distribution<Real> chi(df);
  const Real at = df * (ncp / t) * (ncp / t);
  // T > 0: the cdf is P(s >= NCP / T); T < 0: P(s <= NCP / T).
  const Real above = bm::cdf(bm::complement(chi, at));
  const Real below = bm::cdf(chi, at);
  return t > 0 ? std::array<Real, 3>{above, below, 0} : std::array<Real, 3>{below, above, 0};
}

Real InversePhi(const Real& p) {
  return -bm::constants::root_two<Real>() * bm::erfc_inv(2 * p);
}

// The relative tolerance of the tanh-sinh quadratures: far below the 1e-12
// and more that the table reports, and cheap enough for the root searches.
const Real& QuadratureTolerance() {
  static const Real tolerance("1e-22");
  return tolerance;
}

// One integrator per thread: it keeps its abscissas.  (Not const: this
// Boost's const integrate does not resolve its overloads.)
bq::tanh_sinh<Real>& TanhSinh() {
  thread_local bq::tanh_sinh<Real> integrator(12);
  return integrator;
}

// ---------------------------------------------------------------------------
// A root of an increasing function by TOMS 748, started from the value the
// calculator showed: the bracket widens around it until it holds the root.

template <typename F>
Real IncreasingRoot(F f, Real guess, const Real& lo, const Real& hi) {
  if (!(guess > lo && guess < hi)) guess = (lo + hi) / 2;
  Real step = std::max(Real("1e-6"), abs(guess) * Real("1e-6"));
  Real a = guess;
  Real b = guess;
  Real fa = f(a);
  Real fb = fa;
  for (int i = 0; fa > 0 && i < 200; ++i) {
    b = a;
    fb = fa;
    a = std::max(guess - step, (lo + a) / 2);
    fa = f(a);
    step *= 4;
  }
  step = std::max(Real("1e-6"), abs(guess) * Real("1e-6"));
  for (int i = 0; fb < 0 && i < 200; ++i) {
    a = b;
    fa = fb;
    b = std::min(guess + step, (hi + b) / 2);
    fb = f(b);
    step *= 4;
  }
  if (fa > 0 || fb < 0) throw std::runtime_error("the root search found no bracket");
  if (fa == 0) return a;
  if (fb == 0) return b;
  std::uintmax_t iterations = 200;
  const auto [left, right] =
      bm::tools::toms748_solve(f, a, b, fa, fb, bm::tools::eps_tolerance<Real>(56), iterations);
  return (left + right) / 2;
}

// ---------------------------------------------------------------------------
// The range of k standard normal values: P(W <= w) =
// k * integral of phi(z) (Phi(z) - Phi(z - w))^(k - 1) dz, by the
// trapezoid rule, which converges geometrically for this smooth, rapidly
// decaying integrand.  The nodes lie symmetric about w / 2, so that
// Phi(z - w) = 1 - Phi(w - z) is the Phi of a mirrored node, and Phi moves
// from node to node by its Taylor series, whose terms are Hermite
// polynomials times the density.

const Real& RangeStep() {
  static const Real step("0.1");
  return step;
}

// Phi and phi at z0 + j h, j = 0 .. n - 1.
void NormalGrid(const Real& z0, const Real& h, int n, std::vector<Real>& cdf,
                std::vector<Real>& density) {
  cdf.resize(static_cast<std::size_t>(n));
  density.resize(static_cast<std::size_t>(n));
  static const Real negligible("1e-45");
  Real z = z0;
  Real d = exp(-z * z / 2) / bm::constants::root_two_pi<Real>();
  Real p = Phi(z);
  // phi(z + h) / phi(z) = exp(-z h - h^2 / 2), itself multiplied by
  // exp(-h^2) from one node to the next.
  Real ratio = exp(-z * h - h * h / 2);
  const Real ratioStep = exp(-h * h);
  for (int j = 0; j < n; ++j) {
    cdf[static_cast<std::size_t>(j)] = p;
    density[static_cast<std::size_t>(j)] = d;
    // Phi(z + h) - Phi(z) = phi(z) * sum over m >= 0 of
    // (-1)^m He_m(z) h^(m + 1) / (m + 1)!.
    Real previous = 0;  // He_(m-1)
    Real hermite = 1;   // He_m
    Real power = h;     // h^(m+1) / (m+1)!
    Real sum = 0;
    for (int m = 0; m < 80; ++m) {
      const Real term = power * hermite;
      sum += (m % 2 == 0) ? term : Real(-term);
      if (m > 4 && abs(term) < negligible) break;
      const Real next = z * hermite - m * previous;
      previous = hermite;
      hermite = next;
      power = power * h / (m + 2);
    }
    p += d * sum;
    z += h;
    d *= ratio;
    ratio *= ratioStep;
  }
}

Real RangeCdf(const Real& w, int k) {
  if (w <= 0) return 0;
  // The range exceeds w only if one of the k values lies beyond w / 2:
  // P(W > w) <= 2 k Phi(-w / 2), below 1e-30 from w = 24 on.
  if (w >= 24) return 1;
  // Beyond 11 from the ends the integrand is below 1e-27.
  const Real& h = RangeStep();
  const int half = static_cast<int>(ceil((w / 2 + 11) / h).convert_to<double>());
  const int n = 2 * half + 1;
  thread_local std::vector<Real> cdf;
  thread_local std::vector<Real> density;
  NormalGrid(w / 2 - half * h, h, n, cdf, density);
  Real sum = 0;
  for (int j = 0; j < n; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const Real difference = cdf[at] - (1 - cdf[static_cast<std::size_t>(n - 1 - j)]);
    if (difference > 0) sum += density[at] * pow(difference, k - 1);
  }
  return k * sum * h;
}

// ---------------------------------------------------------------------------
// Hotelling's form of the density of the sample correlation coefficient:
// f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2)) (1 - rho^2)^((n-1)/2)
//        (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n) 2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2),
// the hypergeometric function by its series (correlation_reference.h).

using correlation::Hypergeometric2F1Half;

// The inverse binomial at a non-whole N, where the row's distribution
// function is the regularized incomplete beta F(k) = I_{1-p}(N - k, k + 1)
// (its upper tail I_p(k + 1, N - k)), and 1 from k >= N on.  The count shown
// is taken as right when it is the answer for some probability within
// `slack` of Prob, as at a whole N; otherwise the answer by bisection.
Real NonWholeBinomialCount(const Real& n, const Real& p, const Real& prob, const Real& slack,
                           const Real& shown) {
  const auto reaches = [&](const Real& k, const Real& level) {
    if (k < 0) return false;
    if (k >= n || level <= 0) return true;
    if (level >= 1) return false;
    if (level <= Real(0.5)) return bm::ibetac(k + 1, n - k, p) >= level;
    return bm::ibeta(k + 1, n - k, p) <= 1 - level;
  };
  const Real top = ceil(n);
  if (prob >= 1) return top;
  if (shown == floor(shown) && shown >= 0 && shown <= top && reaches(shown, prob - slack) &&
      !reaches(shown - 1, prob + slack))
    return shown;
  // The answer lies in (lo, hi].
  Real lo = -1;
  Real hi = top;
  while (hi - lo > 1) {
    const Real mid = floor((lo + hi) / 2);
    (reaches(mid, prob) ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace

constexpr double kBetaHugeB = 1e250;

bool BetaQuantileInClosedForm(const Real& a, const Real& b, const Real& ncp, const Real& p,
                              Real& q) {
  static const Real tiny("1e-50");
  if (!(p > 0 && p < 1)) return false;
  if (ncp == 0) {
    // I_x(a, b) = x^a / (a B(a, b)) (1 + O(b x)): only where b x is below
    // 1e-50, and not where B(a, b) underflows (huge shapes).
    const Real complete = bm::beta(a, b);
    if (!(complete > 0)) return false;
    const Real x = pow(p * a * complete, 1 / a);
    if (!(x * (1 + b) < tiny)) return false;
    q = x;
    return true;
  }
  // Only at tiny shapes, where the mass lies next to 0 and 1.
  if (!(std::min(a, b) < Real("1e-30"))) return false;
  try {
    if (!(1 - bm::ibeta_inv(a, b, p) < tiny)) return false;
  } catch (const std::exception&) {
    return false;
  }
  q = 1;
  return true;
}

Real GammaQuantileAt(const Real& a, const Real& p) {
  if (a <= kGammaExpansionShape) return bm::gamma_p_inv(a, p);
  // The Cornish-Fisher expansion of the gamma quantile about the normal
  // one, from its skewness 2 / sqrt(a) and excess kurtosis 6 / a:
  //   v = a + z sqrt(a) + (z^2 - 1) / 3 + (z^3 - 7 z) / (36 sqrt(a)) + O(z^4 / a).
  // Beyond 1e34 the terms left out are below 1e-50 of v for every z of a
  // probability a double holds (|z| < 40).
  const Real z = InversePhi(p);
  const Real root = sqrt(a);
  return a + z * root + (z * z - 1) / 3 + (z * z * z - 7 * z) / (36 * root);
}

Real BivariateNormalCdf(const Real& h, const Real& k, const Real& r) {
  // Sheppard's formula: Phi2(h, k; r) = Phi(h) Phi(k) +
  // (1 / 2 pi) integral from 0 to asin r of
  // exp(-(h^2 + k^2 - 2 h k sin t) / (2 cos^2 t)) dt.
  const Real base = Phi(h) * Phi(k);
  if (r == 0) return base;
  const Real top = asin(r);
  const auto integrand = [&](const Real& t) -> Real {
    const Real c = cos(t);
    if (c <= 0) return Real(0);
    return exp(-(h * h + k * k - 2 * h * k * sin(t)) / (2 * c * c));
  };
  const Real lo = top < 0 ? top : Real(0);
  const Real hi = top < 0 ? Real(0) : top;
  Real integral = TanhSinh().integrate(integrand, lo, hi, QuadratureTolerance());
  if (top < 0) integral = -integral;
  return base + integral / bm::constants::two_pi<Real>();
}

Real CorrelationCdf(const Real& r, const Real& n, const Real& rho) {
  if (r <= -1) return 0;
  if (r >= 1) return 1;
  const Real logConstant = log(n - 2) + bm::lgamma(n - 1) - bm::lgamma(n - Real(0.5)) -
                           log(bm::constants::root_two_pi<Real>()) +
                           (n - 1) / 2 * log1p(-rho * rho);
  const Real c = n - Real(0.5);
  // The density with 1 - r and 1 + r given apart, so that the quadrature
  // near the ends keeps their digits.
  const auto density = [&](const Real& x, const Real& oneMinus, const Real& onePlus) -> Real {
    const Real rr = rho * x;
    return exp(logConstant + (n - 4) / 2 * log(oneMinus * onePlus) + (Real(1.5) - n) * log1p(-rr)) *
           Hypergeometric2F1Half(c, (1 + rr) / 2);
  };
  // Break points around the peak at rho, about (1 - rho^2) / sqrt(n) wide,
  // so that each piece is smooth at its scale.
  const Real width = std::max(Real("1e-3"), (1 - rho * rho) / sqrt(n));
  std::vector<Real> points{Real(-1)};
  for (int j = -7; j <= 7; ++j) {
    const Real offset = j == 0 ? Real(0) : Real(j < 0 ? -1 : 1) * width * pow(Real(2), abs(j) - 1);
    const Real p = rho + offset;
    if (p > points.back() && p < r) points.push_back(p);
  }
  points.push_back(r);
  Real sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Real a = points[i];
    const Real b = points[i + 1];
    // The two-argument integrand also gets a - x in the left half of
    // [a, b] (b - x in the right half): on the piece that starts at -1 it
    // gives 1 + x with all its digits where x is within rounding of -1.
    const auto piece = [&](const Real& x, const Real& complement) -> Real {
      const Real onePlus = (a == -1 && complement < 0) ? Real(-complement) : Real(1 + x);
      return density(x, 1 - x, onePlus);
    };
    sum += TanhSinh().integrate(piece, a, b, QuadratureTolerance());
  }
  return sum;
}

Real CorrelationCdfByMixture(const Real& r, const Real& n, const Real& rho) {
  // Given the x values, the t statistic of the regression slope,
  // r sqrt(n - 2) / sqrt(1 - r^2), is noncentral t on n - 2 degrees of
  // freedom with noncentrality rho / sqrt(1 - rho^2) * S, S^2 a chi-square
  // on n - 1: average its distribution function over S^2 by probability.
  const Real t = r * sqrt(n - 2) / sqrt(1 - r * r);
  const Real c = rho / sqrt(1 - rho * rho);
  const bm::chi_squared_distribution<Real> chi(n - 1);
  static const Real edge("1e-40");
  const auto g = [&](const Real& u, const Real&) -> Real {
    // Within 1e-40 of the ends the probability is held at the edge value:
    // the mass there is below anything the check reports.
    const Real s2 = bm::quantile(chi, std::clamp(u, edge, Real(1 - edge)));
    return bm::cdf(bm::non_central_t_distribution<Real>(n - 2, c * sqrt(s2)), t);
  };
  return TanhSinh().integrate(g, Real(0), Real(1), Real("1e-22"));
}

Real StudentizedRangeCdf(const Real& q, int k, const Real& nu) {
  // P(Q <= q) = integral over s of f_nu(s) P(W <= q s), with S^2 a
  // chi-square on nu degrees of freedom divided by nu:
  // f_nu(s) = nu^(nu/2) / (Gamma(nu/2) 2^(nu/2 - 1)) s^(nu - 1) exp(-nu s^2 / 2).
  if (q <= 0) return 0;
  const Real logConstant = nu / 2 * log(nu) - bm::lgamma(nu / 2) - (nu / 2 - 1) * log(Real(2));
  const auto integrand = [&](const Real& s) -> Real {
    if (s <= 0) return Real(0);
    const Real logDensity = logConstant + (nu - 1) * log(s) - nu * s * s / 2;
    if (logDensity < -250) return Real(0);
    return exp(logDensity) * RangeCdf(q * s, k);
  };
  // Pieces: around the density's peak in steps of its width, and where
  // q s crosses the rise of P(W <= w), so that each piece is smooth at its
  // scale for the 20-point Gauss-Legendre rule.
  const Real mode = nu > 1 ? sqrt((nu - 1) / nu) : Real(0);
  const Real sd = 1 / sqrt(2 * nu);
  std::vector<Real> points{Real(0)};
  for (int j = -7; j <= 8; ++j) {
    const Real offset = j == 0 ? Real(0) : Real(j < 0 ? -1 : 1) * sd * pow(Real(2), abs(j) - 1);
    points.push_back(mode + offset);
  }
  for (double w : {0.25, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 12.0})
    points.push_back(Real(w) / q);
  std::sort(points.begin(), points.end());
  const Real last = mode + 128 * sd;
  Real sum = 0;
  Real from = 0;
  for (const Real& to : points) {
    if (to <= from || to > last) continue;
    sum += bq::gauss<Real, 20>::integrate(integrand, from, to);
    from = to;
  }
  sum += bq::gauss<Real, 20>::integrate(integrand, from, last);
  return sum;
}

std::array<Real, 3> Reference(int row, const EntryInputs& in, const std::array<double, 3>& shown) {
  const Real x1 = in[0];
  const Real x2 = in[1];
  const Real x3 = in[2];
  const Real x4 = in[3];
  std::array<Real, 3> out{};
  switch (static_cast<Row>(row)) {
    case Row::Beta: {  // Beta: A, B, NCP, X
      if (x2 > kBetaHugeB) {
        // Beyond B 1e250 Boost's 50-digit incomplete beta is not to be
        // trusted; the full-accuracy table's reference sums the mixture of
        // central tails there (accurate_reference.h).
        const std::array<Real, 3> tails = AccurateReference(row, in);
        out = {tails[0], tails[1], 0};
        break;
      }
      const Real p = x3 == 0 ? bm::ibeta(x1, x2, x4)
                             : bm::cdf(bm::non_central_beta_distribution<Real>(x1, x2, x3), x4);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseBeta: {  // Inverse Beta: A, B, NCP, P
      Real q;
      if (x4 == 0 || x4 == 1) {
        q = x4;
      } else if (BetaQuantileInClosedForm(x1, x2, x3, x4, q)) {
      } else if (x3 == 0) {
        q = bm::ibeta_inv(x1, x2, x4);
      } else {
        q = bm::quantile(bm::non_central_beta_distribution<Real>(x1, x2, x3), x4);
      }
      out = {q, 0, 0};
      break;
    }
    case Row::Binomial: {  // Binomial: N, P, X (not truncated)
      const auto cdf = [&](const Real& count) -> Real {
        if (count < 0) return 0;
        if (count >= x1) return 1;
        return bm::ibetac(count + 1, x1 - count, x2);
      };
      const Real c = cdf(x3);
      const Real c2 = cdf(x3 - 1);
      out = {c - c2, c, 1 - c};
      break;
    }
    case Row::InverseBinomial: {  // Inverse Binomial: N, P, Prob
      // The smallest count whose cumulative probability reaches Prob.  A
      // count is taken as right when it is that count for some probability
      // within a relative 1e-9 of Prob (of 1 - Prob above 1/2): where Prob
      // falls on a step of the distribution, the doubles read from the boxes
      // decide between two counts, and the row's own tolerance may too.
      const Real slack = Real("1e-9") * std::min(x3, Real(1 - x3));
      const Real shownCount = shown[0];
      // At a whole N whose answer is a large count the terms summed one by
      // one below would take minutes; there the same incomplete beta finds
      // it by bisection (at a whole N it is the binomial distribution
      // function itself).
      const bool largeCount = x1 > 1e6 && x1 * x2 > 1e5;
      if (x1 != floor(x1) || largeCount) {
        const Real count = NonWholeBinomialCount(x1, x2, x3, slack, shownCount);
        // N - X is not whole there, and its box shows it as a whole number:
        // either neighbour of it is right.
        const Real rest = x1 - count;
        const Real shownRest = shown[1];
        const bool neighbour = shownRest == floor(rest) || shownRest == ceil(rest);
        // Otherwise the true rest itself, as the cross-check sizes it (a count
        // of N rounded up beside a rest of N - 0 is off by more than N).
        out = {count, neighbour ? shownRest : rest, 0};
        break;
      }
      const auto quantile = [&](const Real& prob) {
        if (prob >= 1) return x1;
        Real count = 0;
        if (prob > 0) {
          const Real q = 1 - x2;
          // (1 - P)^N by its logarithm: 1 - P itself keeps no digit of a P
          // below 1e-50.
          Real term = exp(x1 * boost::math::log1p(-x2));
          Real sum = term;
          while (sum < prob && count < x1) {
            count += 1;
            term = term * x2 / q * (x1 - count + 1) / count;
            sum += term;
          }
        }
        return count;
      };
      const Real low = quantile(x3 - slack);
      const Real high = quantile(x3 + slack);
      const Real count = shownCount >= low && shownCount <= high ? shownCount : quantile(x3);
      out = {count, x1 - count, 0};
      break;
    }
    case Row::BivariateNormal:  // Bivariate Normal: h, k, r
      out = {BivariateNormalCdf(x1, x2, x3), 0, 0};
      break;
    case Row::ChiSquare: {  // Chi-Square: DF, NCP, X
      const Real p = x2 == 0 ? bm::gamma_p(x1 / 2, x3 / 2)
                             : bm::cdf(bm::non_central_chi_squared_distribution<Real>(x1, x2), x3);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseChiSquare: {  // Inverse Chi-Square: DF, NCP, P
      Real q = 0;
      if (x3 > 0) {
        q = x2 == 0 ? 2 * bm::gamma_p_inv(x1 / 2, x3)
                    : bm::quantile(bm::non_central_chi_squared_distribution<Real>(x1, x2), x3);
      }
      out = {q, 0, 0};
      break;
    }
    case Row::Correlation: {  // Correlation: N, Rho, R
      const Real p = CorrelationCdf(x3, x1, x2);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::F: {  // F: DF1, DF2, NCP, F
      const Real p = x3 == 0 ? bm::cdf(bm::fisher_f_distribution<Real>(x1, x2), x4)
                             : bm::cdf(bm::non_central_f_distribution<Real>(x1, x2, x3), x4);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseF: {  // Inverse F: DF1, DF2, NCP, P
      Real q = 0;
      if (x4 > 0) {
        q = x3 == 0 ? bm::quantile(bm::fisher_f_distribution<Real>(x1, x2), x4)
                    : bm::quantile(bm::non_central_f_distribution<Real>(x1, x2, x3), x4);
      }
      out = {q, 0, 0};
      break;
    }
    case Row::Gamma: {  // Gamma: shape A, scale B, X
      const Real p = bm::gamma_p(x1, x3 / x2);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseGamma:  // Inverse Gamma: shape A, scale B, P
      out = {x3 == 0 ? Real(0) : Real(GammaQuantileAt(x1, x3) * x2), 0, 0};
      break;
    case Row::Normal: {  // Normal: mean, sigma, X
      const Real z = (x3 - x1) / x2;
      const Real p = Phi(z);
      out = {z, p, 1 - p};
      break;
    }
    case Row::InverseNormal: {  // Inverse Normal: mean, sigma, P
      const Real z = InversePhi(x3);
      out = {z, z * x2 + x1, 0};
      break;
    }
    case Row::T: {  // T: DF, NCP, T
      if (x2 > 1e3) {
        // Boost's 50-digit noncentral t takes minutes above NCP 1e3: the
        // full-accuracy table's reference there, its mean over the chi
        // scale by tanh-sinh (accurate_reference.h).
        const std::array<Real, 3> tails = AccurateReference(row, in);
        out = {tails[0], tails[1], 0};
        break;
      }
      if (NoncentralTFarReach(x1, x2, x3)) {
        out = NoncentralTFar(x1, x2, x3);
        break;
      }
      const Real p = x2 == 0 ? bm::cdf(bm::students_t_distribution<Real>(x1), x3)
                             : bm::cdf(bm::non_central_t_distribution<Real>(x1, x2), x3);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseT: {  // Inverse T: DF, NCP, P
      const Real q = x2 == 0 ? bm::quantile(bm::students_t_distribution<Real>(x1), x3)
                             : bm::quantile(bm::non_central_t_distribution<Real>(x1, x2), x3);
      out = {q, 0, 0};
      break;
    }
    case Row::Hypergeometric: {  // Hypergeometric: X, N, R (sample), M (marked)
      const auto n = [](const Real& v) { return static_cast<unsigned>(v.convert_to<double>()); };
      const bm::hypergeometric_distribution<Real> dist(n(x4), n(x3), n(x2));
      const Real lo = std::max(Real(0), x3 + x4 - x2);
      const Real c = bm::cdf(dist, n(x1));
      const Real c2 = x1 - 1 < lo ? Real(0) : Real(bm::cdf(dist, n(x1 - 1)));
      out = {c - c2, c, 1 - c};
      break;
    }
    case Row::NegativeBinomial: {  // Negative Binomial: R, P, X
      const bm::negative_binomial_distribution<Real> dist(x1, x2);
      const Real c = bm::cdf(dist, x3);
      const Real c2 = x3 < 1 ? Real(0) : Real(bm::cdf(dist, x3 - 1));
      out = {c - c2, c, 1 - c};
      break;
    }
    case Row::Poisson: {  // Poisson: mean, X
      const bm::poisson_distribution<Real> dist(x1);
      const Real c = bm::cdf(dist, x2);
      const Real c2 = x2 < 1 ? Real(0) : Real(bm::cdf(dist, x2 - 1));
      out = {c - c2, c, 1 - c};
      break;
    }
    case Row::Weibull: {  // Weibull: rate Lambda, shape Gamma, T
      const bm::weibull_distribution<Real> dist(x2, 1 / x1);
      out = {bm::cdf(dist, x3), bm::cdf(bm::complement(dist, x3)), 0};
      break;
    }
    case Row::InverseWeibull:  // Inverse Weibull: rate Lambda, shape Gamma, P
      out = {bm::quantile(bm::weibull_distribution<Real>(x2, 1 / x1), x3), 0, 0};
      break;
    case Row::StudentizedRange: {  // Studentized Range: DF, K, R
      const Real p = StudentizedRangeCdf(x3, static_cast<int>(in[1]), x1);
      out = {p, 1 - p, 0};
      break;
    }
    case Row::InverseStudentizedRange: {  // Inverse Studentized Range: DF, K, P
      const int k = static_cast<int>(in[1]);
      const auto f = [&](const Real& q) -> Real { return StudentizedRangeCdf(q, k, x1) - x3; };
      out = {IncreasingRoot(f, Real(shown[0]), Real(0), Real(1e6)), 0, 0};
      break;
    }
    case Row::InverseCorrelation: {  // Inverse Correlation: N, Rho, P
      Real r;
      if (x3 == 0) {
        r = -1;
      } else if (x3 == 1) {
        r = 1;
      } else if (x2 == 0) {
        r = correlation::Rho0Quantile(x3, x1);
      } else if (in[0] < 4 && std::fabs(in[1]) >= 0.999999) {
        // With so few pairs and |Rho| this near 1 the density's series
        // converges too slowly next to the end where Rho r nears 1 for the
        // pieces of CorrelationCdf; the pieces that follow the peak
        // (correlation_reference.h) keep away from it.  The mass on the side
        // of P, so that a P near 1 keeps the digits of 1 - P.
        const bool lower = x3 <= Real(0.5);
        const auto f = [&](const Real& at) -> Real {
          return lower ? Real(correlation::CorrelationIntegral(Real(-1), at, x1, x2) - x3)
                       : Real(1 - x3 - correlation::CorrelationIntegral(at, Real(1), x1, x2));
        };
        r = IncreasingRoot(f, Real(shown[0]), Real(-1), Real(1));
      } else {
        const auto f = [&](const Real& at) -> Real { return CorrelationCdf(at, x1, x2) - x3; };
        r = IncreasingRoot(f, Real(shown[0]), Real(-1), Real(1));
      }
      out = {r, 0, 0};
      break;
    }
    default:
      throw std::runtime_error("no such row");
  }
  return out;
}

std::string_view ReferenceName(int row) {
  switch (static_cast<Row>(row)) {
    case Row::Beta:
      return "Boost ibeta; non_central_beta_distribution";
    case Row::InverseBeta:
      return "Boost ibeta_inv; non_central_beta_distribution quantile";
    case Row::Binomial:
      return "Boost ibetac";
    case Row::InverseBinomial:
      return "binomial terms summed in 50 digits; Boost ibetac at a non-whole N";
    case Row::BivariateNormal:
      return "Sheppard's integral, tanh-sinh";
    case Row::ChiSquare:
      return "Boost gamma_p; non_central_chi_squared_distribution";
    case Row::InverseChiSquare:
      return "Boost gamma_p_inv; non_central_chi_squared_distribution quantile";
    case Row::Correlation:
      return "Hotelling's density, tanh-sinh";
    case Row::F:
      return "Boost fisher_f_distribution; non_central_f_distribution";
    case Row::InverseF:
      return "Boost fisher_f / non_central_f_distribution quantile";
    case Row::Gamma:
      return "Boost gamma_p";
    case Row::InverseGamma:
      return "Boost gamma_p_inv";
    case Row::Normal:
      return "Boost erfc";
    case Row::InverseNormal:
      return "Boost erfc_inv";
    case Row::T:
      return "Boost students_t_distribution; non_central_t_distribution; beyond NCP 1e6 and T "
             "1e8, a chi-square tail at DF (NCP / T)^2";
    case Row::InverseT:
      return "Boost students_t / non_central_t_distribution quantile";
    case Row::Hypergeometric:
      return "Boost hypergeometric_distribution";
    case Row::NegativeBinomial:
      return "Boost negative_binomial_distribution";
    case Row::Poisson:
      return "Boost poisson_distribution";
    case Row::Weibull:
      return "Boost weibull_distribution";
    case Row::InverseWeibull:
      return "Boost weibull_distribution quantile";
    case Row::StudentizedRange:
      return "range integral (trapezoid) within Gauss-Legendre over s";
    case Row::InverseStudentizedRange:
      return "root of the row 22 reference, TOMS 748";
    case Row::InverseCorrelation:
      return "root of the row 8 reference, TOMS 748";
    default:
      return "";
  }
}

}  // namespace probcalc::accuracy
