// The densities and point probabilities that come from Boost.Math, in the
// rows' parameterisation: the gamma with shape and scale, the Weibull in
// rate form (Boost's scale is 1 / lambda), the negative binomial counting
// failures before the R-th success, and the noncentral beta, F and
// chi-square with Poisson weights of lambda / 2, which is Boost's own
// convention.
#include <algorithm>
// Boost 1.74's F quantile leaves a variable that GCC cannot see set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
#pragma GCC diagnostic pop
#include <cmath>

#include "app/core/plot_densities.h"

namespace probcalc::plot {

namespace {

namespace bm = boost::math;

// Errors give NaN or infinity instead of throwing, so that a pole of a
// density is a value to cut, not an exception; double is not promoted to
// long double, which keeps a redraw fast.
using Policy = bm::policies::policy<bm::policies::domain_error<bm::policies::ignore_error>,
                                    bm::policies::pole_error<bm::policies::ignore_error>,
                                    bm::policies::overflow_error<bm::policies::ignore_error>,
                                    bm::policies::evaluation_error<bm::policies::ignore_error>,
                                    bm::policies::promote_double<false>>;

// Boost gives the ends of a support as the largest double for an infinite
// one and as the smallest positive double for one open at 0.
double Bound(double v) {
  if (v == std::numeric_limits<double>::min()) return 0.0;
  if (v <= -std::numeric_limits<double>::max()) return -kInf;
  if (v >= std::numeric_limits<double>::max()) return kInf;
  return v;
}

// A quantile from Boost's root finders, which check their bracket under
// Boost's default policy whatever the distribution's: where the parameters
// are too extreme for the search to start (a beta with A = 1e300) they
// throw.  Such a quantile is NaN here, so that the range cannot be found
// and the row cannot be drawn; nothing else is caught.
template <class Quantile>
double SearchedQuantile(const Quantile& quantile) {
  try {
    return static_cast<double>(quantile());
  } catch (const bm::evaluation_error&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

template <class Dist>
Distribution FromBoost(const Dist& dist) {
  Distribution c;
  const auto support = bm::support(dist);
  c.lo = Bound(static_cast<double>(support.first));
  c.hi = Bound(static_cast<double>(support.second));
  c.pdf = [dist, lo = c.lo, hi = c.hi](double v) {
    if (!(v >= lo && v <= hi)) return 0.0;
    const double f = bm::pdf(dist, v);
    return std::isnan(f) ? 0.0 : f;
  };
  c.lower = [dist](double p) { return SearchedQuantile([&] { return bm::quantile(dist, p); }); };
  c.upper = [dist](double p) {
    return SearchedQuantile([&] { return bm::quantile(bm::complement(dist, p)); });
  };
  return c;
}

// Boost's noncentral series start at the largest Poisson weight, whose
// index (about lambda or lambda / 2) it keeps in an int, rounded under its
// default policy, which throws past the int range.  The noncentral t's
// weights are those of ncp^2 / 2.
bool SeriesFits(double lambda) {
  return std::fabs(lambda) < std::numeric_limits<int>::max();
}

template <class Central, class Noncentral, class... Args>
std::optional<Continuous> CentralOrNot(double ncp, double lambda, Args... args) {
  if (ncp == 0.0) return FromBoost(Central(args...));
  if (!SeriesFits(lambda)) return std::nullopt;
  return FromBoost(Noncentral(args..., ncp));
}

}  // namespace

std::optional<Continuous> BetaDensity(double a, double b, double ncp) {
  return CentralOrNot<bm::beta_distribution<double, Policy>,
                      bm::non_central_beta_distribution<double, Policy>>(ncp, ncp, a, b);
}

std::optional<Continuous> ChiSquareDensity(double df, double ncp) {
  return CentralOrNot<bm::chi_squared_distribution<double, Policy>,
                      bm::non_central_chi_squared_distribution<double, Policy>>(ncp, ncp, df);
}

std::optional<Continuous> FDensity(double df1, double df2, double ncp) {
  return CentralOrNot<bm::fisher_f_distribution<double, Policy>,
                      bm::non_central_f_distribution<double, Policy>>(ncp, ncp, df1, df2);
}

std::optional<Continuous> TDensity(double df, double ncp) {
  return CentralOrNot<bm::students_t_distribution<double, Policy>,
                      bm::non_central_t_distribution<double, Policy>>(ncp, ncp * ncp, df);
}

Continuous GammaDensity(double shape, double scale) {
  return FromBoost(bm::gamma_distribution<double, Policy>(shape, scale));
}

Continuous NormalDensity(double mean, double sigma) {
  return FromBoost(bm::normal_distribution<double, Policy>(mean, sigma));
}

Continuous WeibullDensity(double lambda, double gamma) {
  return FromBoost(bm::weibull_distribution<double, Policy>(gamma, 1.0 / lambda));
}

Discrete BinomialCounts(double n, double p) {
  return FromBoost(bm::binomial_distribution<double, Policy>(n, p));
}

std::optional<Discrete> HypergeometricCounts(double population, double sample, double marked) {
  // Boost counts the items of a hypergeometric population in unsigned.
  constexpr double kLargest = std::numeric_limits<unsigned>::max();
  if (!(population >= 0.0 && population <= kLargest && sample >= 0.0 && sample <= population &&
        marked >= 0.0 && marked <= population))
    return std::nullopt;
  return FromBoost(bm::hypergeometric_distribution<double, Policy>(
      static_cast<unsigned>(marked), static_cast<unsigned>(sample),
      static_cast<unsigned>(population)));
}

Discrete NegativeBinomialCounts(double r, double p) {
  return FromBoost(bm::negative_binomial_distribution<double, Policy>(r, p));
}

std::optional<Discrete> PoissonCounts(double mean) {
  // Boost's quantile search steps through whole counts, which a double
  // near 2^52 no longer tells apart: from a mean of about 4e15 it does not
  // end, and at 1e15 it takes most of a second.
  constexpr double kLargestMean = 1125899906842624.0;  // 2^50
  if (!(mean <= kLargestMean)) return std::nullopt;
  return FromBoost(bm::poisson_distribution<double, Policy>(mean));
}

}  // namespace probcalc::plot
