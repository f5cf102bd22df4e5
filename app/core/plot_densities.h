// The distributions the plot model draws, as the rows parameterise them:
// the densities and point probabilities from Boost.Math (plot_boost.cpp)
// and the three families Boost lacks, written here with their quadrature
// (plot_own_densities.cpp).  Each comes with its quantiles, which the
// layout uses to choose the range drawn.  A family whose parameters Boost
// cannot take gives nullopt: the row cannot be drawn.
#ifndef PROBCALC_APP_CORE_PLOT_DENSITIES_H
#define PROBCALC_APP_CORE_PLOT_DENSITIES_H

#include <functional>
#include <limits>
#include <optional>

namespace probcalc::plot {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A distribution as the picture needs it: its density, or for a count its
// point probabilities (0 off the support), its quantiles of a lower and of
// an upper tail, and its support.
struct Distribution {
  std::function<double(double)> pdf;
  std::function<double(double)> lower;
  std::function<double(double)> upper;
  double lo = -kInf;
  double hi = kInf;
};
using Continuous = Distribution;
using Discrete = Distribution;

// From Boost.Math.  A noncentrality of 0 gives the central family.
std::optional<Continuous> BetaDensity(double a, double b, double ncp);
std::optional<Continuous> ChiSquareDensity(double df, double ncp);
std::optional<Continuous> FDensity(double df1, double df2, double ncp);
std::optional<Continuous> TDensity(double df, double ncp);
Continuous GammaDensity(double shape, double scale);
Continuous NormalDensity(double mean, double sigma);
// In rate form: the scale is 1 / lambda.
Continuous WeibullDensity(double lambda, double gamma);
Discrete BinomialCounts(double n, double p);
std::optional<Discrete> HypergeometricCounts(double population, double sample, double marked);
// The failures before the r-th success.
Discrete NegativeBinomialCounts(double r, double p);
std::optional<Discrete> PoissonCounts(double mean);

// Our own: the sample correlation coefficient of n pairs from a bivariate
// normal population with correlation rho, and the studentized range of k
// means on nu degrees of freedom.
Continuous CorrelationDensity(double n, double rho);
std::optional<Continuous> StudentizedRangeDensity(double nu, double k);
// The joint density of two standard normals with correlation rho.
double JointNormalDensity(double x, double y, double rho);

}  // namespace probcalc::plot

#endif  // PROBCALC_APP_CORE_PLOT_DENSITIES_H
