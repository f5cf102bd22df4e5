// The regularised incomplete beta function I_x(a, b) and its complement
// where both shapes are large (from about 1e3 on; the accurate rows use it
// where both exceed kShapeReach), and the power term x^a y^b / B(a, b).
//
// Method: Temme's uniform asymptotic expansion of the incomplete beta
// function (N. M. Temme, "Incomplete Laplace integrals: uniform asymptotic
// expansion with application to the incomplete beta function", SIAM J. Math.
// Anal. 18 (1987) 1638-1663), in the form of DiDonato and Morris's BASYM
// (A. R. DiDonato and A. H. Morris, "Algorithm 708: significant digit
// computation of the incomplete beta function ratios", ACM TOMS 18 (1992)
// 360-373).  With y = 1 - x and
//   lambda = a y - b x = a - (a + b) x,
//   f = a phi(-lambda / a) + b phi(lambda / b),  phi(t) = t - ln(1 + t),
// for lambda >= 0 (x at most the mean a / (a + b)) the smaller tail is
//   I_x(a, b) = e^-bcorr(a, b) (erfc(sqrt f) / 2
//               + 2/sqrt(pi) e^-f sum_{n >= 1} d_n w0^n J_n),
// where w0 is 1 / sqrt(a (1 + b / a)) for the smaller shape a (roles
// swapped otherwise), the J_n are the incomplete Laplace integrals built up
// from exp(f) erfc(sqrt f) by their two-step recurrence, the d_n come from
// the power series of the saddle point's transformation, and bcorr is the
// Stirling remainder of ln B(a, b).  The terms fall as (w0 sqrt f)^n; the
// sum stops at the precision of T.  For lambda < 0 the same expansion at
// (b, a, -lambda) gives the upper tail.  The larger tail, at least about 1/2,
// is 1 minus the smaller, which loses nothing.
//
// Boost's incomplete beta forms (x (a + b) / a)^a as a power of a rounded
// ratio, and at shapes of 1e12 that costs it eight digits.  Here everything
// hangs on lambda, which the caller forms from the inputs without rounding
// (ExactSum below); the erfc argument then keeps the digits of T, and
// the value its relative accuracy down to the least normal number.
//
// A template on the floating type: the rows use long double; the accuracy
// tool evaluates the same expansion in 50 digits as a check on its
// references.
#ifndef PROBCALC_NUMERIC_BETA_LARGE_SHAPES_H
#define PROBCALC_NUMERIC_BETA_LARGE_SHAPES_H

#include <array>
#include <boost/math/constants/constants.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/log1p.hpp>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

namespace probcalc::accurate_detail {

// The sum of doubles, each exact, to about twice the precision of a double
// (Ogita, Rump and Oishi's Sum2: SIAM J. Sci. Comput. 26 (2005) 1955-1988),
// rounded to long double.
inline long double ExactSum(std::initializer_list<double> terms) {
  double s = 0;
  double c = 0;
  for (const double t : terms) {
    const double sum = s + t;
    const double back = sum - s;
    c += (s - (sum - back)) + (t - back);
    s = sum;
  }
  return static_cast<long double>(s) + static_cast<long double>(c);
}

// The product u v of two doubles as an exact pair {high, low}.
inline std::array<double, 2> ExactProduct(double u, double v) {
  const double high = u * v;
  return {high, std::fma(u, v, -high)};
}

template <typename T>
struct LargeShapeTerms {
  // f = a phi(-lambda / a) + b phi(lambda / b).
  T f;
  // The Stirling remainder of ln B(a, b).
  T correction;
};

// ln Gamma(z) - ((z - 1/2) ln z - z + ln(2 pi) / 2), z >= 1e3.
template <typename T>
T StirlingRemainder(const T& z) {
  const T r = 1 / (z * z);
  return (T(1) / 12 -
          r * (T(1) / 360 - r * (T(1) / 1260 - r * (T(1) / 1680 - r * (T(1) / 1188))))) /
         z;
}

template <typename T, typename Policy>
LargeShapeTerms<T> TermsOf(const T& a, const T& b, const T& lambda, const Policy& pol) {
  const T f = -(a * boost::math::log1pmx(T(-lambda / a), pol) +
                b * boost::math::log1pmx(T(lambda / b), pol));
  return {f, StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(T(a + b))};
}

// x^a y^b / B(a, b) = sqrt(a b / (2 pi (a + b))) exp(-f - bcorr(a, b)).
template <typename T, typename Policy = boost::math::policies::policy<>>
T LargeShapePowerTerms(const T& a, const T& b, const T& lambda, const Policy& pol = Policy()) {
  using std::exp;
  using std::sqrt;
  const LargeShapeTerms<T> t = TermsOf(a, b, lambda, pol);
  return sqrt(a * b / (2 * boost::math::constants::pi<T>() * (a + b))) * exp(-t.f - t.correction);
}

// I_x(a, b) for lambda = a y - b x >= 0, the expansion above.
template <typename T, typename Policy>
T LargeShapeLowerTail(const T& a, const T& b, const T& lambda, const Policy& pol) {
  using std::exp;
  using std::fabs;
  using std::sqrt;
  constexpr int kTerms = 20;  // even
  const T e0 = 2 / boost::math::constants::root_pi<T>();
  const T e1 = 1 / (2 * boost::math::constants::root_two<T>());
  const LargeShapeTerms<T> terms = TermsOf(a, b, lambda, pol);
  const T f = terms.f;
  const T t = exp(-f);
  const T z0 = sqrt(f);
  const T erfcValue = boost::math::erfc(z0, pol);
  const T leading = erfcValue / 2;
  if (!(t > 0)) return leading * exp(-terms.correction);
  const T z = z0 / e1 / 2;
  const T z2 = 2 * f;
  T h;
  T r0;
  T r1;
  T w0;
  if (a < b) {
    h = a / b;
    r1 = (b - a) / b;
    w0 = 1 / sqrt(a * (1 + h));
  } else {
    h = b / a;
    r1 = (b - a) / a;
    w0 = 1 / sqrt(b * (1 + h));
  }
  r0 = 1 / (1 + h);
  // The series coefficients: a0 of the transformation, b0 its powers,
  // c and d of the expansion, numbered from 1.
  std::array<T, kTerms + 2> a0{};
  std::array<T, kTerms + 2> b0{};
  std::array<T, kTerms + 2> c{};
  std::array<T, kTerms + 2> d{};
  a0[1] = 2 * r1 / 3;
  c[1] = -a0[1] / 2;
  d[1] = -c[1];
  // J_0 and J_1 scaled by 1 / e0 e^-f.
  T j0 = exp(f) * erfcValue / (2 * e0);
  const T first = j0;
  T j1 = e1;
  T rest = d[1] * w0 * j1;
  T s = 1;
  const T h2 = h * h;
  T hn = 1;
  T w = w0;
  T znm1 = z;
  T zn = z2;
  const T eps = std::numeric_limits<T>::epsilon();
  for (int n = 2; n <= kTerms; n += 2) {
    hn *= h2;
    a0[static_cast<std::size_t>(n)] = 2 * r0 * (1 + h * hn) / (n + 2);
    s += hn;
    a0[static_cast<std::size_t>(n + 1)] = 2 * r1 * s / (n + 3);
    for (int i = n; i <= n + 1; ++i) {
      const T r = -T(i + 1) / 2;
      b0[1] = r * a0[1];
      for (int m = 2; m <= i; ++m) {
        T bsum = 0;
        for (int j = 1; j < m; ++j) {
          bsum += (j * r - (m - j)) * a0[static_cast<std::size_t>(j)] *
                  b0[static_cast<std::size_t>(m - j)];
        }
        b0[static_cast<std::size_t>(m)] = r * a0[static_cast<std::size_t>(m)] + bsum / m;
      }
      c[static_cast<std::size_t>(i)] = b0[static_cast<std::size_t>(i)] / (i + 1);
      T dsum = 0;
      for (int j = 1; j < i; ++j) {
        dsum += d[static_cast<std::size_t>(i - j)] * c[static_cast<std::size_t>(j)];
      }
      d[static_cast<std::size_t>(i)] = -(dsum + c[static_cast<std::size_t>(i)]);
    }
    j0 = e1 * znm1 + (n - 1) * j0;
    j1 = e1 * zn + n * j1;
    znm1 *= z2;
    zn *= z2;
    w *= w0;
    const T t0 = d[static_cast<std::size_t>(n)] * w * j0;
    w *= w0;
    const T t1 = d[static_cast<std::size_t>(n + 1)] * w * j1;
    rest += t0 + t1;
    if (fabs(t0) + fabs(t1) <= eps * (first + rest)) break;
  }
  return (leading + e0 * t * rest) * exp(-terms.correction);
}

// {I_x(a, b), 1 - I_x(a, b)} for lambda = a y - b x, each tail as itself:
// the smaller by the expansion, the larger as 1 minus it.
template <typename T, typename Policy = boost::math::policies::policy<>>
std::array<T, 2> LargeShapeTails(const T& a, const T& b, const T& lambda,
                                 const Policy& pol = Policy()) {
  if (lambda >= 0) {
    const T lower = LargeShapeLowerTail(a, b, lambda, pol);
    return {lower, 1 - lower};
  }
  const T upper = LargeShapeLowerTail(b, a, T(-lambda), pol);
  return {1 - upper, upper};
}

}  // namespace probcalc::accurate_detail

#endif  // PROBCALC_NUMERIC_BETA_LARGE_SHAPES_H
