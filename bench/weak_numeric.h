// Weak references to the functions of the families whose files may not define
// them yet.  The benchmarks build either way: a function that is not defined
// has a null address, and its cases are reported as not built instead of run.
// Declaring a function weak here changes nothing once its file defines it.
#ifndef PROBCALC_BENCH_WEAK_NUMERIC_H
#define PROBCALC_BENCH_WEAK_NUMERIC_H

#include <cstdint>

#include "numeric/numeric.h"

namespace probcalc {

[[gnu::weak]] double NoncentralTCdf(double t, double df, double delta, Convergence* status);
[[gnu::weak]] double InvNoncentralT(double p, double df, double delta, Convergence* status);
[[gnu::weak]] double NoncentralChiSquareCdf(double x, double df, double lambda,
                                            Convergence* status);
[[gnu::weak]] double InvNoncentralChiSquare(double p, double df, double lambda,
                                            Convergence* status);
[[gnu::weak]] double CorrelationCdf(double r, double n, double rho, Convergence* status);
[[gnu::weak]] double InvCorrelation(double p, double n, double rho, Convergence* status);
[[gnu::weak]] double BivariateNormalCdf(double h, double k, double r, Convergence* status);
[[gnu::weak]] double ApproxNormalCdf(double z);
[[gnu::weak]] double StudentizedRangeTail(double q, double k, double nu, Convergence* status);
[[gnu::weak]] double StudentizedRangeCdf(double q, double r, double nu, Convergence* status);
[[gnu::weak]] double StudentizedRangeStart(double p, std::int16_t r, double nu);
[[gnu::weak]] double InvStudentizedRange(double p, std::int16_t r, double nu, Convergence* status);

}  // namespace probcalc

#endif  // PROBCALC_BENCH_WEAK_NUMERIC_H
