// High-precision reference values for the 24 calculations, independent of
// the calculator's numeric library: Boost.Math's distributions over
// boost::multiprecision::cpp_bin_float_50 where Boost has the family, and
// quadratures of the textbook integrals in that precision for the bivariate
// normal, the sample correlation coefficient and the studentized range.
#ifndef PROBCALC_TOOLS_ACCURACY_REFERENCE_H
#define PROBCALC_TOOLS_ACCURACY_REFERENCE_H

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <string_view>

#include "app/core/accuracy_notes.h"

namespace probcalc::accuracy {

using Real = boost::multiprecision::cpp_bin_float_50;

// The true values of the row's results, result 1 first, for the inputs as
// the entry read them; slots the row does not use are 0.  `shown` holds the
// values the calculator showed: the quantiles found by a root search start
// from them.  Throws when the reference cannot be formed.
std::array<Real, 3> Reference(int row, const EntryInputs& x, const std::array<double, 3>& shown);

// What the reference of a row is, for the table.
std::string_view ReferenceName(int row);

// The v with P(a, v) = p (the regularized lower incomplete gamma): Boost's
// gamma_p_inv up to shapes of kGammaExpansionShape, whose 50-digit search
// does not end at shapes of 1e307; beyond it the asymptotic expansion in
// 1 / sqrt(a), which is exact to 50 digits there.
inline constexpr double kGammaExpansionShape = 1e34;
Real GammaQuantileAt(const Real& a, const Real& p);

// The beta quantile (row 2) where Boost's 50-digit search finds none but the
// answer is known in closed form: at NCP 0 a quantile below 1e-50, where
// I_x(a, b) = x^a / (a B(a, b)) (1 + O(x)) gives x = (p a B(a, b))^(1 / a);
// at NCP > 0 a central quantile within 1e-50 of 1, which the noncentral one
// cannot fall below (its mixture's terms I_x(a + j, b) are at most
// I_x(a, b)).  False where neither holds.
bool BetaQuantileInClosedForm(const Real& a, const Real& b, const Real& ncp, const Real& p,
                              Real& q);

// Distribution functions by quadrature, exposed for the self-check.
Real BivariateNormalCdf(const Real& h, const Real& k, const Real& r);
Real CorrelationCdf(const Real& r, const Real& n, const Real& rho);
// The same distribution by a second route, for the self-check only.
Real CorrelationCdfByMixture(const Real& r, const Real& n, const Real& rho);
Real StudentizedRangeCdf(const Real& q, int k, const Real& nu);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_REFERENCE_H
