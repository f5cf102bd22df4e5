// An independent reference for the studentized range distribution, by
// composite 20-point Gauss-Legendre quadrature of
//   P(Q > q) = integral of f_S(s) P(W > q s) ds,
//   P(W > w) = k * integral of phi(z) (Phi(z)^(k-1) - (Phi(z) - Phi(z - w))^(k-1)) dz,
// with the exact normal distribution.  Accurate to about 1e-9 for the inputs
// the tests use (DF from 1 up, K up to 200, q up to about 20).
#ifndef PROBCALC_TESTS_STUDENTIZED_RANGE_REFERENCE_H
#define PROBCALC_TESTS_STUDENTIZED_RANGE_REFERENCE_H

#include <algorithm>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>

namespace probcalc::reference {

inline double Phi(double z) {
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

inline double phi(double z) {
  return std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
}

template <class F>
double Integrate(F f, double a, double b, int pieces) {
  double sum = 0;
  const double width = (b - a) / pieces;
  for (int i = 0; i < pieces; ++i) {
    sum += boost::math::quadrature::gauss<double, 20>::integrate(f, a + i * width,
                                                                 a + (i + 1) * width);
  }
  return sum;
}

// P(W > w) for the range W of k standard normals.
inline double RangeTail(double w, int k) {
  if (w <= 0) return 1;
  auto f = [&](double z) {
    const double below = Phi(z);
    const double inside = below - Phi(z - w);
    return k * phi(z) * (std::pow(below, k - 1) - std::pow(inside, k - 1));
  };
  return Integrate(f, -10.0, 10.0 + w, static_cast<int>(std::ceil((20 + w) * 2)));
}

// The density of S, with S^2 chi-square on nu degrees of freedom over nu.
inline double ScaleDensity(double s, double nu) {
  if (s <= 0) return 0;
  return std::exp(std::log(2.0) + nu / 2 * std::log(nu / 2) - std::lgamma(nu / 2) +
                  (nu - 1) * std::log(s) - nu * s * s / 2);
}

// P(Q > q) for k means and nu degrees of freedom (nu = infinity: P(W > q)).
inline double StudentizedRangeTail(double q, int k, double nu) {
  if (std::isinf(nu)) return RangeTail(q, k);
  const double spread = 1 / std::sqrt(2 * nu);
  auto f = [&](double s) { return ScaleDensity(s, nu) * RangeTail(q * s, k); };
  return Integrate(f, std::max(0.0, 1 - 12 * spread), 1 + 12 * spread, 24);
}

}  // namespace probcalc::reference

#endif  // PROBCALC_TESTS_STUDENTIZED_RANGE_REFERENCE_H
