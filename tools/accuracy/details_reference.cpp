// Writes tests/data/details_reference.tsv: the details of each row's
// distribution (density, moments, median, mode) in cpp_bin_float_50 for the
// test cases of the details, at the point the classic calculation gives (an
// inverse row's quantile).  Boost.Math's distributions and moments where it
// has the family, the point probabilities summed for the medians and modes
// of the counts, and for the sample correlation coefficient and the
// studentized range the accuracy tool's 50-digit cdfs: the density as their
// derivative, the median as their root at 1/2, the mode as the root of the
// density's derivative, the moments from E[g(Q)] = g(lo) + integral of
// g'(q) P(Q > q).
#include <array>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/tools/roots.hpp>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/row_table.h"
#include "tools/accuracy/reference.h"

namespace {

using probcalc::accuracy::Real;
namespace bm = boost::math;

// One output line's label and value, already formatted, so a value that doesn't exist or is
// infinite can stand beside the numbers.
struct Item {
  std::string label;
  std::string text;  // "none", "infinite", a number, or "a and b"
};

// Gives 25 digits after the point, 26 significant ones, about half of what Real carries, so the
// error left by the quadratures and root searches stays mostly below the printed digits.
std::string Num(const Real& v) {
  return v.str(25, std::ios_base::scientific);
}
Item V(const char* label, const Real& v) {
  return {label, Num(v)};
}
Item N(const char* label) {
  return {label, "none"};
}

// The flags m1 to m4 say which moments exist for the parameters at hand. They must be right,
// because Boost by default throws a domain error for a moment that is undefined; the conditional
// operator then never makes that call. The density and mode come in ready made, since their
// special cases differ from family to family. The items stand in the same order as those of
// Discrete and FromDensity.
template <class D>
std::vector<Item> Continuous(const D& d, const Real& x, bool m1, bool m2, bool m3, bool m4,
                             const Item& density, const Item& mode) {
  return {density,
          m1 ? V("mean", bm::mean(d)) : N("mean"),
          m2 ? V("standard deviation", bm::standard_deviation(d)) : N("standard deviation"),
          m3 ? V("skewness", bm::skewness(d)) : N("skewness"),
          m4 ? V("excess kurtosis", bm::kurtosis_excess(d)) : N("excess kurtosis"),
          V("median", bm::quantile(d, Real(0.5))),
          mode};
  (void)x;
}

// Median and mode of a count by its point probabilities from lo on.
template <class D>
std::vector<Item> Discrete(const D& d, const Real& x, Real lo, Real hi) {
  // Running sum of the point probabilities, which is the cdf once term i has been added.
  Real c = 0;
  Real k = lo;
  std::string median;
  std::vector<Real> pmf;
  // Tabulates at most 1000001 counts. hi must not be below lo, since modes.front() further down
  // needs at least one entry.
  for (Real i = lo; i <= hi && i <= lo + 1000000; i += 1)
    pmf.push_back(bm::pdf(d, i));
  Real best = -1;
  for (std::size_t i = 0; i < pmf.size(); ++i)
    best = std::max(best, pmf[i]);
  // Counts whose probability equals the largest to within a relative 1e-30 tie as modes, so
  // rounding in the last digits doesn't break a true tie. For n = 3 and p = 0.5 the probabilities
  // are 1/8, 3/8, 3/8, 1/8, and the modes are 1 and 2.
  std::vector<Real> modes;
  for (std::size_t i = 0; i < pmf.size(); ++i)
    if (pmf[i] > best * (1 - Real(1e-30))) modes.push_back(lo + i);
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    c += pmf[i];
    // The median is the first count at which the sum reaches 1/2. Where the sum hits 1/2 exactly,
    // each point up to the next count is a median, so both are named: with n = 3 and p = 0.5 the
    // sum after count 1 is 1/8 + 3/8 = 1/2, giving "1 and 2". The slack of 1e-30 keeps rounding
    // from moving such a case on to the next count.
    if (median.empty() && c >= Real(0.5) - Real(1e-30)) {
      const Real at = lo + i;
      median = abs(c - Real(0.5)) < Real(1e-30) ? Num(at) + " and " + Num(at + 1) : Num(at);
    }
  }
  std::string mode = Num(modes.front());
  if (modes.size() > 1) mode += " and " + Num(modes.back());
  // The Hypergeometric case replaces entries 1 to 4 by index, so this order has to stay as it is.
  return {V("probability", bm::pdf(d, x)),
          V("mean", bm::mean(d)),
          V("standard deviation", bm::standard_deviation(d)),
          V("skewness", bm::skewness(d)),
          V("excess kurtosis", bm::kurtosis_excess(d)),
          {"median", median},
          {"mode", mode}};
  (void)k;
}

// Moments, median and mode from a density on [lo, hi] split at `at`, with
// the cdf from the same density.
struct Density {
  std::function<Real(const Real&)> f;
  std::vector<Real> at;  // sorted break points, lo first, hi last

  // f may use the distance to the nearer end of its piece (tanh-sinh's
  // second argument: a - x left of the middle, b - x right of it).
  std::function<Real(const Real&, const Real&, const Real&)> fNear;

  // Integrates g times the density from the first break point up to `to`, piece by piece; the
  // piece that holds `to` is cut short there. With g = 1 this is the cdf, and it is 0 when `to` is
  // not above the first break point.
  Real Integral(const std::function<Real(const Real&)>& g, const Real& to) const {
    bm::quadrature::tanh_sinh<Real> rule;
    Real sum = 0;
    for (std::size_t i = 1; i < at.size() && at[i - 1] < to; ++i) {
      const Real a = at[i - 1];
      const Real b = std::min(at[i], to);
      const auto h = [&](const Real& t, const Real& tc) {
        if (!fNear) return g(t) * f(t);
        // Near an end, 1 - t or 1 + t would lose most of its digits to cancellation, while tc
        // holds the distance itself. It can stand in only where the piece really ends at 1 or -1;
        // at an inner break point tc measures the distance to that point, so the plain subtraction
        // is used, and nothing cancels there.
        const Real below = tc > 0 && b == 1 ? tc : 1 - t;
        const Real above = tc < 0 && a == -1 ? -tc : 1 + t;
        return g(t) * fNear(t, below, above);
      };
      sum += rule.integrate(h, a, b, Real(1e-32));
    }
    return sum;
  }
};

std::vector<Item> FromDensity(const Density& d, const Real& x, const Item& density,
                              const Item& mode) {
  const Real hi = d.at.back();
  const Real total = d.Integral([](const Real&) { return Real(1); }, hi);
  // A total away from 1 means the pieces or the density formula don't resolve the distribution. It
  // is only reported on standard error; the items are still computed and returned.
  if (abs(total - 1) > Real(1e-30)) std::cerr << "density integrates to " << total << '\n';
  const Real mean = d.Integral([](const Real& t) { return t; }, hi);
  // Central moments are integrated directly about the mean instead of being formed from raw ones,
  // which avoids the cancellation a narrow distribution would suffer. Only entries 2 to 4 are
  // filled.
  std::array<Real, 5> c{};
  for (int j = 2; j <= 4; ++j)
    c[static_cast<std::size_t>(j)] =
        d.Integral([&](const Real& t) { return pow(t - mean, j); }, hi);
  bm::tools::eps_tolerance<Real> tol(120);
  std::uintmax_t it = 300;
  // The cdf minus 1/2 runs from about -1/2 to about 1/2 over this bracket, which gives the solver
  // its sign change. The ends are moved inward by 1e-40, still distinct from -1 and 1 at 50
  // digits. Each step is a whole integration, and the search stops at 120 matching bits, some 36
  // digits.
  const auto m = bm::tools::toms748_solve(
      [&](const Real& t) { return d.Integral([](const Real&) { return Real(1); }, t) - 0.5; },
      d.at.front() + Real(1e-40), hi - Real(1e-40), tol, it);
  return {density,
          V("mean", mean),
          V("standard deviation", sqrt(c[2])),
          V("skewness", c[3] / pow(c[2], Real(1.5))),
          V("excess kurtosis", c[4] / (c[2] * c[2]) - 3),
          V("median", (m.first + m.second) / 2),
          mode};
  (void)x;
}

// The sample correlation coefficient's density by the hypergeometric
// series of Hotelling's form:
// f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2))
//        (1 - rho^2)^((n-1)/2) (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n)
//        2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2).
Real CorrelationDensity(const Real& r, const Real& below, const Real& above, const Real& n,
                        const Real& rho) {
  // below is 1 - r and above is 1 + r, passed separately so that a caller who knows the small one
  // precisely can hand it in. At or beyond an end their logarithms would not be finite, so the
  // function returns zero first.
  if (!(below > 0 && above > 0)) return Real(0);
  const Real z = (1 + rho * r) / 2;
  // Each term of the series comes from the one before by the ratio of its coefficients. All are
  // positive for r and rho inside (-1, 1), so nothing cancels. The ratio tends to z, so the sum
  // converges slowly as rho * r nears 1, and the loop limit caps the work there.
  Real term = 1, sum = 1;
  for (int j = 0; j < 100000; ++j) {
    term *= (Real(0.5) + j) * (Real(0.5) + j) / ((n - Real(0.5) + j) * (j + 1)) * z;
    sum += term;
    if (term < sum * Real(1e-52)) break;
  }
  // The factors are added as logarithms and exponentiated once: for large n the gamma functions
  // and powers would separately reach extreme sizes although their product is moderate.
  const Real logC = log(n - 2) + boost::math::lgamma(n - 1) -
                    log(sqrt(2 * boost::math::constants::pi<Real>())) -
                    boost::math::lgamma(n - Real(0.5));
  return exp(logC + (n - 1) / 2 * log1p(-rho * rho) + (n - 4) / 2 * (log(below) + log(above)) +
             (Real(1.5) - n) * log1p(-rho * r)) *
         sum;
}

// The range of k standard normals: P(W <= w) = k integral of
// phi(z) (Phi(z + w) - Phi(z))^(k - 1), in 20-point Gauss-Legendre pieces.
Real NormalCdf50(const Real& x) {
  // Going through erfc keeps full relative precision in the lower tail, which RangeCdf50 relies on
  // when it subtracts two small tails.
  return boost::math::erfc(-x / boost::math::constants::root_two<Real>()) / 2;
}
Real RangeCdf50(const Real& w, int k) {
  if (w <= 0) return 0;
  // z is the smallest of the k values, and the other k - 1 must lie within w above it. For z >= 0
  // both probabilities are near 1, so by symmetry the difference is taken between the lower tails
  // at -z and -z - w, which keeps its digits.
  const auto g = [&](const Real& z) {
    const Real between =
        z >= 0 ? NormalCdf50(-z) - NormalCdf50(-z - w) : NormalCdf50(z + w) - NormalCdf50(z);
    return exp(-z * z / 2) / sqrt(2 * boost::math::constants::pi<Real>()) * pow(between, k - 1);
  };
  Real sum = 0;
  // phi(z) takes z past 12 out; the difference of Phi takes z below -w - 12.
  for (Real a = -w - 12; a < 12; a += Real(0.5))
    sum += bm::quadrature::gauss<Real, 20>::integrate(g, a, a + Real(0.5));
  return k * sum;
}

// Takes the inputs in the row's own order, with the point of evaluation already in its slot even
// for an inverse row, and returns seven items in a fixed order. A row without a case here gives an
// empty list, for which main writes nothing.
std::vector<Item> Reference(probcalc::Row row, const std::array<double, 4>& in) {
  using probcalc::Row;
  const Real x0 = in[0], x1 = in[1], x2 = in[2], x3 = in[3];
  const auto modeOf = [](auto& d) { return V("mode", bm::mode(d)); };
  switch (row) {
    case Row::Beta: {
      // A zero third parameter selects the central family, which has closed forms. With both
      // shapes below 1 the density rises towards both ends, so 0 and 1 are named; with both equal
      // to 1 it is flat and has no mode. Shapes 1 and 3 give a falling density and mode 0, shapes
      // 3 and 1 a rising one and mode 1.
      if (x2 == 0) {
        bm::beta_distribution<Real> d(x0, x1);
        // The mode where the density has an interior maximum; an end where
        // it falls or rises throughout.
        Item mode = x0 > 1 && x1 > 1     ? modeOf(d)
                    : x0 < 1 && x1 < 1   ? Item{"mode", Num(0) + " and " + Num(1)}
                    : x0 == 1 && x1 == 1 ? N("mode")
                                         : V("mode", x0 <= 1 && x1 >= 1 ? 0 : 1);
        return Continuous(d, x3, true, true, true, true, V("density", bm::pdf(d, x3)), mode);
      }
      bm::non_central_beta_distribution<Real> d(x0, x1, x2);
      // Moments by tanh-sinh of the density in 50 digits.
      bm::quadrature::tanh_sinh<Real> rule;
      std::array<Real, 5> raw{};
      for (int j = 0; j <= 4; ++j)
        raw[static_cast<std::size_t>(j)] =
            rule.integrate([&](const Real& t) { return pow(t, j) * bm::pdf(d, t); }, Real(0),
                           Real(1), Real(1e-30));
      // Central moments from the raw ones by expanding (X - mean)^j; for example the third is
      // E[X^3] - 3 mean E[X^2] + 2 mean^3.
      const Real mean = raw[1];
      const Real m2 = raw[2] - mean * mean;
      const Real m3 = raw[3] - 3 * mean * raw[2] + 2 * pow(mean, 3);
      const Real m4 = raw[4] - 4 * mean * raw[3] + 6 * mean * mean * raw[2] - 3 * pow(mean, 4);
      return {V("density", bm::pdf(d, x3)),
              V("mean", mean),
              V("standard deviation", sqrt(m2)),
              V("skewness", m3 / pow(m2, Real(1.5))),
              V("excess kurtosis", m4 / (m2 * m2) - 3),
              V("median", bm::quantile(d, Real(0.5))),
              modeOf(d)};
    }
    case Row::Binomial: {
      bm::binomial_distribution<Real> d(x0, x1);
      // The count is rounded down to a whole number before its probability is taken, and the table
      // runs over the full support 0 to floor(x0).
      return Discrete(d, floor(x2), 0, floor(x0));
    }
    case Row::ChiSquare: {
      if (x1 == 0) {
        bm::chi_squared_distribution<Real> d(x0);
        // Near 0 the density goes as x^(x0/2 - 1), so below 2 degrees of freedom it has a pole at
        // 0. With x0 = 1 the power is -1/2. That point is labelled before Boost is asked for a
        // value.
        const Item density =
            x2 == 0 && x0 < 2 ? Item{"density", "infinite"} : V("density", bm::pdf(d, x2));
        return Continuous(d, x2, true, true, true, true, density,
                          V("mode", x0 > 2 ? x0 - 2 : Real(0)));
      }
      bm::non_central_chi_squared_distribution<Real> d(x0, x1);
      return Continuous(d, x2, true, true, true, true, V("density", bm::pdf(d, x2)), modeOf(d));
    }
    case Row::F: {
      // The j-th moment of F exists only when the denominator's degrees of freedom exceed 2j, in
      // the noncentral family as well. With x1 = 6 the mean and standard deviation are given, and
      // skewness and kurtosis are "none".
      const bool m1 = x1 > 2, m2 = x1 > 4, m3 = x1 > 6, m4 = x1 > 8;
      if (x2 == 0) {
        bm::fisher_f_distribution<Real> d(x0, x1);
        return Continuous(d, x3, m1, m2, m3, m4, V("density", bm::pdf(d, x3)),
                          V("mode", x0 > 2 ? (x0 - 2) / x0 * x1 / (x1 + 2) : Real(0)));
      }
      bm::non_central_f_distribution<Real> d(x0, x1, x2);
      return Continuous(d, x3, m1, m2, m3, m4, V("density", bm::pdf(d, x3)), modeOf(d));
    }
    case Row::Gamma: {
      // x0 is the shape and x1 the scale, so the mode is (shape - 1) * scale: shape 2.5 and scale
      // 1.5 give 2.25. Below shape 1 the density falls from 0 on.
      bm::gamma_distribution<Real> d(x0, x1);
      return Continuous(d, x2, true, true, true, true, V("density", bm::pdf(d, x2)),
                        V("mode", x0 >= 1 ? (x0 - 1) * x1 : Real(0)));
    }
    case Row::Normal: {
      // The sign of the second input is dropped, because Boost accepts only a positive standard
      // deviation.
      bm::normal_distribution<Real> d(x0, abs(x1));
      return Continuous(d, x2, true, true, true, true, V("density", bm::pdf(d, x2)), modeOf(d));
    }
    case Row::T: {
      // Student's t has a j-th moment only for more than j degrees of freedom, whatever the
      // noncentrality.
      const bool m1 = x0 > 1, m2 = x0 > 2, m3 = x0 > 3, m4 = x0 > 4;
      if (x1 == 0) {
        bm::students_t_distribution<Real> d(x0);
        return Continuous(d, x2, m1, m2, m3, m4, V("density", bm::pdf(d, x2)), V("mode", 0));
      }
      bm::non_central_t_distribution<Real> d(x0, x1);
      return Continuous(d, x2, m1, m2, m3, m4, V("density", bm::pdf(d, x2)), modeOf(d));
    }
    case Row::Hypergeometric: {
      bm::hypergeometric_distribution<Real> d(
          static_cast<unsigned>(in[3]), static_cast<unsigned>(in[2]), static_cast<unsigned>(in[1]));
      // The support starts above 0 when the two groups together exceed the total: with in[1] = 10,
      // in[2] = 6 and in[3] = 7 at least 6 - 10 + 7 = 3 must overlap, and at most 6 can.
      const Real lo = std::max(0.0, in[2] - in[1] + in[3]);
      const Real hi = std::min(in[3], in[2]);
      // Boost's hypergeometric takes whole counts: its moments in closed
      // form from the counts.
      std::vector<Item> items = Discrete(d, x0, lo, hi);
      // The products below multiply several counts together, so they are formed in Real, where
      // they can't overflow as integers would. The divisors n - 2 and n - 3 need a total above 3.
      const Real n = x1, r = x2, m = x3;
      const Real p = m / n;
      const Real mean = r * p;
      const Real var = r * p * (1 - p) * (n - r) / (n - 1);
      const Real skew =
          (n - 2 * m) * sqrt(n - 1) * (n - 2 * r) / (sqrt(r * m * (n - m) * (n - r)) * (n - 2));
      const Real kurt = ((n - 1) * n * n * (n * (n + 1) - 6 * m * (n - m) - 6 * r * (n - r)) +
                         6 * r * m * (n - m) * (n - r) * (5 * n - 6)) /
                        (r * m * (n - m) * (n - r) * (n - 2) * (n - 3));
      items[1] = V("mean", mean);
      items[2] = V("standard deviation", sqrt(var));
      items[3] = V("skewness", skew);
      items[4] = V("excess kurtosis", kurt);
      return items;
    }
    case Row::NegativeBinomial: {
      // The support has no upper end, so the table stops at 100000. The median and mode come from
      // that range, while the moments come from Boost's formulas and don't depend on the cut.
      bm::negative_binomial_distribution<Real> d(x0, x1);
      return Discrete(d, x2, 0, 100000);
    }
    case Row::Poisson: {
      bm::poisson_distribution<Real> d(x0);
      // Forty standard deviations about the mean hold every term that
      // counts.
      const Real reach = 40 * sqrt(x0) + 100;
      // For a mean of 1e7 the reach is about 126591, so some 253000 counts are tabulated, well
      // within the limit in Discrete.
      return Discrete(d, x1, std::max(Real(0), floor(x0 - reach)), floor(x0 + reach));
    }
    case Row::Weibull: {
      // Boost takes shape and scale, while x0 is the reciprocal of the scale; hence the division
      // by x0 in the mode. With x0 = 2 and x1 = 2 it is sqrt(1/2) / 2, about 0.354.
      bm::weibull_distribution<Real> d(x1, 1 / x0);
      return Continuous(d, x2, true, true, true, true, V("density", bm::pdf(d, x2)),
                        V("mode", x1 > 1 ? pow((x1 - 1) / x1, 1 / x1) / x0 : Real(0)));
    }
    case Row::Correlation: {
      Density d;
      // Both functions hold x0 and x1 by reference, so d must not outlive this call.
      d.f = [&](const Real& r) { return CorrelationDensity(r, 1 - r, 1 + r, x0, x1); };
      d.fNear = [&](const Real& r, const Real& below, const Real& above) {
        return CorrelationDensity(r, below, above, x0, x1);
      };
      // Roughly the standard deviation of r, used to set break points that crowd around the peak
      // at rho; without them a narrow peak could slip between the quadrature nodes. For n = 10 and
      // rho = 0 it is 1/3, giving the points -1, -2/3, -1/3, 0, 1/3, 2/3, 1. The test on p drops
      // those outside and keeps the list strictly rising.
      const Real spread = std::min(0.5, (1 - in[1] * in[1]) / std::sqrt(in[0] - 1));
      d.at = {Real(-1)};
      for (int j : {-32, -16, -8, -4, -2, -1, 0, 1, 2, 4, 8, 16, 32}) {
        const Real p = x1 + j * spread;
        if (p > d.at.back() && p < 1) d.at.push_back(p);
      }
      d.at.push_back(Real(1));
      // Below n = 4 the power (n - 4)/2 of 1 - r^2 is negative, so the density is unbounded at
      // both ends, and both are reported as modes.
      const bool pole = x0 < 4;
      const Item density = abs(x2) >= 1 && pole
                               ? Item{"density", "infinite"}
                               : V("density", CorrelationDensity(x2, 1 - x2, 1 + x2, x0, x1));
      Item mode{"mode", Num(-1) + " and " + Num(1)};
      if (!pole) {
        // The root of the density's slope by central differences.
        const Real h = Real(1e-20);
        // The difference isn't divided by 2h, since only its sign and root matter. The solver
        // needs it to change sign between -0.999 and 0.999.
        const auto slope = [&](const Real& r) {
          return CorrelationDensity(r + h, 1 - r - h, 1 + r + h, x0, x1) -
                 CorrelationDensity(r - h, 1 - r + h, 1 + r - h, x0, x1);
        };
        bm::tools::eps_tolerance<Real> tol(100);
        std::uintmax_t it = 300;
        const auto root = bm::tools::toms748_solve(slope, Real(-0.999), Real(0.999), tol, it);
        mode = V("mode", (root.first + root.second) / 2);
      }
      return FromDensity(d, x2, density, mode);
    }
    case Row::StudentizedRange: {
      // The density and its slope as differences of the accuracy tool's
      // cdf; the moments as E[W^m] E[S^-m], E[W^m] = integral of
      // m w^(m-1) P(W > w), E[S^-m] in closed form.
      const int k = static_cast<int>(in[1]);
      // The difference quotients may step to or below 0, where the range has no probability.
      const auto cdf = [&](const Real& q) {
        if (q <= 0) return Real(0);
        return probcalc::accuracy::StudentizedRangeCdf(q, k, x0);
      };
      // The step balances two errors: the truncation goes as h squared, near 1e-30, and noise of
      // 1e-30 in the cdf is magnified to about 1e-15 by the division.
      const Real h = Real(1e-15);
      const auto density = [&](const Real& q) { return (cdf(q + h) - cdf(q - h)) / (2 * h); };
      // One pass over w for the four moments; past w = 14 the range of at
      // most 200 normals has no mass left that counts here.
      std::array<Real, 5> w{};
      const auto& nodes = bm::quadrature::gauss<Real, 20>::abscissa();
      const auto& weights = bm::quadrature::gauss<Real, 20>::weights();
      for (Real a = 0; a < 14; a += Real(0.5)) {
        const Real mid = a + Real(0.25);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
          // Boost stores only the positive half of the symmetric nodes, so each is used with both
          // signs. That makes 28 pieces of 20 nodes, 560 evaluations of RangeCdf50, each shared by
          // the four moments.
          for (const int sign : {-1, 1}) {
            const Real t = mid + sign * Real(0.25) * nodes[i];
            const Real tail = Real(0.25) * weights[i] * (1 - RangeCdf50(t, k));
            for (int m = 1; m <= 4; ++m)
              w[static_cast<std::size_t>(m)] += m * pow(t, m - 1) * tail;
          }
        }
      }
      std::array<Real, 5> raw{};
      raw[0] = 1;
      // The range and the scale estimate are independent, so the moments multiply. E[S^-m] is
      // finite only for m below the degrees of freedom; higher entries stay 0 and are printed as
      // "none" below. For x0 = 4 and m = 2 it is 2 * Gamma(1) / Gamma(2) = 2.
      for (int m = 1; m <= 4 && m < x0; ++m) {
        const Real inverse = exp(m * log(x0 / 2) / 2 + boost::math::lgamma((x0 - m) / 2) -
                                 boost::math::lgamma(x0 / 2));
        raw[static_cast<std::size_t>(m)] = w[static_cast<std::size_t>(m)] * inverse;
      }
      const Real mean = raw[1];
      const Real m2 = raw[2] - mean * mean;
      const Real m3 = raw[3] - 3 * mean * raw[2] + 2 * pow(mean, 3);
      const Real m4 = raw[4] - 4 * mean * raw[3] + 6 * mean * mean * raw[2] - 3 * pow(mean, 4);
      // The cdf holds some 30 digits: the searches stop well above that.
      bm::tools::eps_tolerance<Real> tol(60);
      std::uintmax_t it = 100;
      const auto median = bm::tools::toms748_solve(
          [&](const Real& q) { return cdf(q) - Real(0.5); }, Real(0.5), Real(20), tol, it);
      const Real med = (median.first + median.second) / 2;
      // A second difference divides noise by the step squared, so this step is far wider than h.
      // The division is left out, as only the root counts, and the search asks for just 45 bits.
      // It runs below the median because the distribution is skewed to the right.
      const Real g = Real(1e-8);
      const auto slope = [&](const Real& q) { return cdf(q + g) - 2 * cdf(q) + cdf(q - g); };
      std::uintmax_t it2 = 100;
      bm::tools::eps_tolerance<Real> tol2(45);
      const auto mode = bm::tools::toms748_solve(slope, med / 4, med, tol2, it2);
      const bool m1 = x0 > 1, v = x0 > 2, sk = x0 > 3, ku = x0 > 4;
      return {V("density", density(x2)),
              m1 ? V("mean", mean) : N("mean"),
              v ? V("standard deviation", sqrt(m2)) : N("standard deviation"),
              sk ? V("skewness", m3 / pow(m2, Real(1.5))) : N("skewness"),
              ku ? V("excess kurtosis", m4 / (m2 * m2) - 3) : N("excess kurtosis"),
              V("median", med),
              V("mode", (mode.first + mode.second) / 2)};
    }
    default:
      break;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: probcalc-details-reference OUTPUT.tsv [ENTRY [INPUT1]]\n";
    return 64;
  }
  // Each case: the entry and its input texts (empty: the start texts).
  const std::vector<std::pair<int, std::array<std::string, 4>>> extra = {
      {15, {"3", "0", "1.5", ""}},
      {15, {"4", "0", "1.5", ""}},
      {15, {"5", "0", "1.5", ""}},
      {15, {"10", "1.5", "2", ""}},
      {15, {"6", "1", "0.5", ""}},
      {9, {"3", "6", "0", "2"}},
      {9, {"3", "8", "0", "2"}},
      {9, {"3", "10", "0", "2"}},
      {9, {"4", "12", "2", "1.5"}},
      {6, {"1", "0", "0", ""}},
      {6, {"4", "3", "5", ""}},
      {1, {"2", "3", "1.5", "0.4"}},
      {8, {"3", "0.2", "0.5", ""}},
      {8, {"1000", "0.2", "0.25", ""}},
      {8, {"10", "0", "0.3", ""}},
      {22, {"20", "3", "3", ""}},
      {19, {"4", "2", "", ""}},
      {19, {"3.5", "2", "", ""}},
      {11, {"2.5", "1.5", "2", ""}},
      {20, {"1.5", "2.5", "0.4", ""}},
      // The slowest inputs found for the details.
      {17, {"1000", "1e5", "2000", "5e4"}},
      {17, {"1000", "1e5", "5e4", "2000"}},
      {19, {"1e7", "1e7", "", ""}},
      {15, {"10", "100", "100", ""}},
      {8, {"200", "0.95", "0.95", ""}},
      {8, {"20", "0.99", "0.95", ""}},
      {8, {"300", "0.5", "0.5", ""}},
      {22, {"1", "200", "5", ""}},
      {1, {"2", "3", "100", "0.9"}},
      {1, {"2", "3", "1e4", "0.99"}},
  };
  probcalc::Calculator calculator;
  calculator.StartUp();
  std::vector<std::pair<int, std::array<std::string, 4>>> cases;
  // Entries are numbered from 1. Each one's start texts come first, then the extra cases.
  for (int i = 1; i <= probcalc::kEntryCount; ++i)
    cases.push_back({i, calculator.Catalogue()[i].InputText});
  for (auto c : extra)
    cases.push_back(c);
  // Opening truncates the file, so a run limited to one entry leaves only that entry's lines in
  // it.
  std::ofstream out(argv[1]);
  out << "# entry\tinput 1\tinput 2\tinput 3\tinput 4\tlabel\treference (cpp_bin_float_50)\n";
  for (const auto& [index, texts] : cases) {
    // Both filters compare text, not value: 1e5 on the command line doesn't select a case written
    // as 100000.
    if (argc >= 3 && std::to_string(index) != argv[2]) continue;
    if (argc == 4 && texts[0] != argv[3]) continue;
    calculator.Select(index);
    if (calculator.Calculate(texts).kind != probcalc::CalculationReport::Kind::Accepted) {
      std::cerr << "case not accepted: " << index << '\n';
      return 1;
    }
    const probcalc::RowRecord& record = *probcalc::RecordAt(index);
    std::array<double, 4> x = calculator.AcceptedInputs(index);
    const std::array<double, 3> results = calculator.AcceptedResults(index);
    // An inverse row takes a probability and returns the point. Putting that quantile in the
    // probability's slot, whose number counts from 1, turns the inputs into those of the forward
    // row, which Reference expects.
    if (record.inverse()) {
      x[static_cast<std::size_t>(record.probabilityInput - 1)] =
          record.row == probcalc::Row::InverseNormal ? results[1] : results[0];
    }
    std::vector<Item> items;
    if (record.inverseOf == probcalc::Row::BivariateNormal) {
      // The standard bivariate normal density at (h, k) with correlation r, which must lie
      // strictly inside (-1, 1) so that s is positive. At h = k = 0 and r = 0.6, s is 0.64 and the
      // density 1 / (2 pi * 0.8), about 0.1989.
      const Real h = x[0], k = x[1], r = x[2];
      const Real s = 1 - r * r;
      items = {V("density", exp(-(h * h - 2 * r * h * k + k * k) / (2 * s)) /
                                (2 * boost::math::constants::pi<Real>() * sqrt(s))),
               V("r", r)};
    } else {
      items = Reference(record.inverseOf, x);
    }
    for (const Item& item : items) {
      // Each line carries all four input texts, empty ones too, so the columns stay fixed at
      // seven.
      out << index;
      for (const std::string& t : texts)
        out << '\t' << t;
      out << '\t' << item.label << '\t' << item.text << '\n';
    }
    // Cases can take long, so each finished one is written out at once and survives an interrupted
    // run.
    out.flush();
    std::cerr << index << " done\n";
  }
  return 0;
}
