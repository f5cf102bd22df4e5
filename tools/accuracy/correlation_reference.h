// Hotelling's form of the density of the sample correlation coefficient in
// 50 digits, shared by the references of the accuracy tool and of the test
// data:
// f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2)) (1 - rho^2)^((n-1)/2)
//        (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n) 2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2),
// the hypergeometric function by its series, integrated by the tanh-sinh
// rule on pieces about the peak at rho (CorrelationIntegral, the mass on
// [from, to]).  Checked where the data are written: the two tails add up to
// 1, and rho = 0 against Student's t.
#ifndef PROBCALC_TOOLS_ACCURACY_CORRELATION_REFERENCE_H
#define PROBCALC_TOOLS_ACCURACY_CORRELATION_REFERENCE_H

#include <algorithm>
#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace probcalc::accuracy::correlation {

using Real = boost::multiprecision::cpp_bin_float_50;

inline Real Hypergeometric2F1Half(const Real& c, const Real& z) {
  static const Real negligible("1e-30");
  Real term = 1;
  Real sum = 1;
  for (int k = 0; k < 20000000; ++k) {
    const Real a = Real(k) + Real(0.5);
    term = term * a * a / ((c + k) * (k + 1)) * z;
    sum += term;
    if (term < negligible * sum) return sum;
  }
  throw std::runtime_error("the hypergeometric series did not converge");
}

inline Real CorrelationIntegral(const Real& from, const Real& to, const Real& n, const Real& rho) {
  const Real logConstant =
      log(n - 2) + boost::math::lgamma(n - 1) - boost::math::lgamma(n - Real(0.5)) -
      log(boost::math::constants::root_two_pi<Real>()) + (n - 1) / 2 * log1p(-rho * rho);
  const Real c = n - Real(0.5);
  const auto density = [&](const Real& x, const Real& oneMinus, const Real& onePlus) -> Real {
    const Real rr = rho * x;
    return exp(logConstant + (n - 4) / 2 * log(oneMinus * onePlus) + (Real(1.5) - n) * log1p(-rr)) *
           Hypergeometric2F1Half(c, (1 + rr) / 2);
  };
  // Many pairs: the pieces follow the spread itself (the peak is far
  // narrower than 1e-3).
  const Real spread = (1 - rho * rho) / sqrt(n);
  const Real width = n > 1e4 ? spread : std::max(Real("1e-3"), spread);
  std::vector<Real> points{from};
  for (int j = -7; j <= 7; ++j) {
    const Real offset = j == 0 ? Real(0) : Real(j < 0 ? -1 : 1) * width * pow(Real(2), abs(j) - 1);
    const Real p = rho + offset;
    if (p > points.back() && p < to) points.push_back(p);
  }
  points.push_back(to);
  thread_local boost::math::quadrature::tanh_sinh<Real> integrator(12);
  Real sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Real a = points[i];
    const Real b = points[i + 1];
    // Near -1 or 1 the distance to the end comes from the rule's complement.
    const auto piece = [&](const Real& x, const Real& complement) -> Real {
      const Real onePlus = (a == -1 && complement < 0) ? Real(-complement) : Real(1 + x);
      const Real oneMinus = (b == 1 && complement > 0) ? complement : Real(1 - x);
      return density(x, oneMinus, onePlus);
    };
    sum += integrator.integrate(piece, a, b, Real("1e-25"));
  }
  return sum;
}

// At rho = 0 the sample correlation is a t variable in another form,
// r = t / sqrt(n - 2 + t^2) with t on n - 2 degrees of freedom, so that r^2
// has the beta distribution of shapes 1/2 and (n - 2) / 2: the quantile of
// p is -sqrt(y) below 1/2 and sqrt(y) above, y the root of
// I_y(1/2, (n - 2) / 2) = 1 - 2 min(p, 1 - p), taken from the complement so
// that a far tail keeps its digits.  Independent of the density's series
// above, and it ends at any n (the series does not at n of 1e38).
inline Real Rho0Quantile(const Real& p, const Real& n) {
  const bool lower = p <= Real(0.5);
  const Real tail = lower ? p : Real(1 - p);
  const Real r = sqrt(boost::math::ibetac_inv(Real(0.5), (n - 2) / 2, 2 * tail));
  return lower ? Real(-r) : r;
}

}  // namespace probcalc::accuracy::correlation

#endif  // PROBCALC_TOOLS_ACCURACY_CORRELATION_REFERENCE_H
