// The accurate methods of the full-accuracy mode: distribution functions,
// upper tails computed as tails, quantiles, and the calculation entries that
// use them.  Same conventions as numeric.h: doubles in, one double out, a
// Convergence that records a result beyond reach (then the value is not an
// answer).
#ifndef PROBCALC_NUMERIC_ACCURATE_H
#define PROBCALC_NUMERIC_ACCURATE_H

#include "numeric/numeric.h"

namespace probcalc {

// ===========================================================================
// Studentized range (studentized_range_accurate.cpp)
//
// K whole from 2 to 200, DF >= 1 (not necessarily whole; infinite allowed);
// NaN outside.  Below 1e-300 or unconverged the status is marked.

double AccurateStudentizedRangeCdf(double q, double k, double df, Convergence* status = nullptr);
double AccurateStudentizedRangeTail(double q, double k, double df, Convergence* status = nullptr);
double AccurateStudentizedRangeDensity(double q, double k, double df,
                                       Convergence* status = nullptr);
// The q with P(Q <= q) = p, 0 < p < 1.
double AccurateInvStudentizedRange(double p, double k, double df, Convergence* status = nullptr);

EntryOutcome AccurateStudentizedRangeEntry(InputVector& x);         // 22
EntryOutcome AccurateInverseStudentizedRangeEntry(InputVector& x);  // 23

// ===========================================================================
// Bivariate normal (bivariate_normal_accurate.cpp)

// P(X < h, Y < k) for the standard bivariate normal with correlation r,
// -1 < r < 1.
double AccurateBivariateNormalCdf(double h, double k, double r, Convergence* status = nullptr);

EntryOutcome AccurateBivariateNormalEntry(InputVector& x);  // 5

// ===========================================================================
// Sample correlation coefficient (correlation_accurate.cpp)

// P(R <= r) and P(R > r) for n pairs (n >= 3, not necessarily whole) from a
// bivariate normal population of correlation rho, -1 < rho < 1.
double AccurateCorrelationCdf(double r, double n, double rho, Convergence* status = nullptr);
double AccurateCorrelationTail(double r, double n, double rho, Convergence* status = nullptr);
double AccurateCorrelationDensity(double r, double n, double rho, Convergence* status = nullptr);
double AccurateInvCorrelation(double p, double n, double rho, Convergence* status = nullptr);

EntryOutcome AccurateCorrelationEntry(InputVector& x);         // 8
EntryOutcome AccurateInverseCorrelationEntry(InputVector& x);  // 24

}  // namespace probcalc

#endif  // PROBCALC_NUMERIC_ACCURATE_H
