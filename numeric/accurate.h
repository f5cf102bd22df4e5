// The accurate methods: a second way to compute the rows' results, built so
// that every digit shown is right and far tails keep their significant
// digits.  The classic methods (numeric.h) stay as they are; these sit beside
// them with the same entry signature, the same input checks, rejection texts
// and truncations, so that a row can run either.
//
// Conventions:
//   - upper tails are computed as tails, never as 1 - P, and quantiles near
//     P = 1 from the complement 1 - P (exact for a double P >= 1/2);
//   - nothing throws: a failure is recorded in the Convergence handed down
//     (limitReached), and the entries turn it into a failed outcome;
//   - a value that cannot be given with all the digits the row shows (a
//     nonzero probability below the least normal double, a quantile that
//     underflows) is a failure, not an answer.
#ifndef PROBCALC_NUMERIC_ACCURATE_H
#define PROBCALC_NUMERIC_ACCURATE_H

#include "numeric/numeric.h"

namespace probcalc {

// A continuous distribution function at a point and its upper tail.
struct AccurateTails {
  double lower = 0;
  double upper = 0;
};

// A discrete distribution at a count: Prob(x = X), Prob(x <= X), Prob(x > X).
struct AccurateMasses {
  double point = 0;
  double lower = 0;
  double upper = 0;
};

// ---------------------------------------------------------------------------
// Rows 1-4, 6, 7, 9-21: the families of Boost.Math, with methods of their own
// where Boost in double falls short.

// Beta with shapes a, b and noncentrality ncp (the Poisson mixture with mean
// ncp / 2, as row 1 uses it) (accurate_beta.cpp).
AccurateTails AccurateBetaTails(double x, double a, double b, double ncp,
                                Convergence* status = nullptr);
double AccurateBetaQuantile(double p, double a, double b, double ncp,
                            Convergence* status = nullptr);
// F with df1, df2 and noncentrality ncp (accurate_beta.cpp).
AccurateTails AccurateFTails(double f, double df1, double df2, double ncp,
                             Convergence* status = nullptr);
double AccurateFQuantile(double p, double df1, double df2, double ncp,
                         Convergence* status = nullptr);

// Gamma with shape and scale; chi-square with df and noncentrality ncp
// (accurate_gamma.cpp).
AccurateTails AccurateGammaTails(double x, double shape, double scale,
                                 Convergence* status = nullptr);
double AccurateGammaQuantile(double p, double shape, double scale, Convergence* status = nullptr);
AccurateTails AccurateChiSquareTails(double x, double df, double ncp,
                                     Convergence* status = nullptr);
double AccurateChiSquareQuantile(double p, double df, double ncp, Convergence* status = nullptr);

// Standard normal (accurate_normal.cpp).
AccurateTails AccurateNormalTails(double z, Convergence* status = nullptr);
double AccurateNormalQuantile(double p, Convergence* status = nullptr);

// t with df and noncentrality ncp (accurate_t.cpp).
AccurateTails AccurateTTails(double t, double df, double ncp, Convergence* status = nullptr);
double AccurateTQuantile(double p, double df, double ncp, Convergence* status = nullptr);

// Binomial at N and p as read, also for a non-whole N or X (row 3); the
// smallest count whose distribution function reaches prob (row 4)
// (accurate_binomial.cpp).
AccurateMasses AccurateBinomial(double x, double n, double p, Convergence* status = nullptr);
double AccurateBinomialQuantile(double prob, double n, double p, Convergence* status = nullptr);

// Poisson; negative binomial counting failures before the r-th success,
// Prob(x = k) = C(k + r - 1, k) p^r (1 - p)^k; hypergeometric of a sample of
// r from n items of which m are marked (accurate_discrete.cpp).
AccurateMasses AccuratePoisson(double x, double mean, Convergence* status = nullptr);
AccurateMasses AccurateNegBinomial(double x, double r, double p, Convergence* status = nullptr);
AccurateMasses AccurateHypergeometric(double x, double n, double r, double m,
                                      Convergence* status = nullptr);

// Weibull in rate form, F(t) = 1 - exp(-(lambda t)^gamma)
// (accurate_weibull.cpp).
AccurateTails AccurateWeibullTails(double t, double lambda, double gamma,
                                   Convergence* status = nullptr);
double AccurateWeibullQuantile(double p, double lambda, double gamma,
                               Convergence* status = nullptr);

// The calculation entries, by catalogue row.
EntryOutcome AccurateBetaEntry(InputVector& x);              // 1
EntryOutcome AccurateInverseBetaEntry(InputVector& x);       // 2
EntryOutcome AccurateBinomialEntry(InputVector& x);          // 3
EntryOutcome AccurateInverseBinomialEntry(InputVector& x);   // 4
EntryOutcome AccurateChiSquareEntry(InputVector& x);         // 6
EntryOutcome AccurateInverseChiSquareEntry(InputVector& x);  // 7
EntryOutcome AccurateFEntry(InputVector& x);                 // 9
EntryOutcome AccurateInverseFEntry(InputVector& x);          // 10
EntryOutcome AccurateGammaEntry(InputVector& x);             // 11
EntryOutcome AccurateInverseGammaEntry(InputVector& x);      // 12
EntryOutcome AccurateNormalEntry(InputVector& x);            // 13
EntryOutcome AccurateInverseNormalEntry(InputVector& x);     // 14
EntryOutcome AccurateTEntry(InputVector& x);                 // 15
EntryOutcome AccurateInverseTEntry(InputVector& x);          // 16
EntryOutcome AccurateHypergeometricEntry(InputVector& x);    // 17
EntryOutcome AccurateNegativeBinomialEntry(InputVector& x);  // 18
EntryOutcome AccuratePoissonEntry(InputVector& x);           // 19
EntryOutcome AccurateWeibullEntry(InputVector& x);           // 20
EntryOutcome AccurateInverseWeibullEntry(InputVector& x);    // 21

// ---------------------------------------------------------------------------
// Rows 5, 8, 22-24: the families Boost.Math lacks, by methods of our own.

// ---------------------------------------------------------------------------
// Studentized range (studentized_range_accurate.cpp)
//
// K whole from 2 to 200, DF >= 1 (not necessarily whole; infinite allowed);
// NaN outside.  Below 1e-300 or unconverged the status is marked.

double AccurateStudentizedRangeCdf(double q, double k, double df, Convergence* status = nullptr);
double AccurateStudentizedRangeTail(double q, double k, double df, Convergence* status = nullptr);
// The density to about six digits: it steers the quantile's steps.
double AccurateStudentizedRangeDensity(double q, double k, double df,
                                       Convergence* status = nullptr);
// The q with P(Q <= q) = p, 0 < p < 1.
double AccurateInvStudentizedRange(double p, double k, double df, Convergence* status = nullptr);

EntryOutcome AccurateStudentizedRangeEntry(InputVector& x);         // 22
EntryOutcome AccurateInverseStudentizedRangeEntry(InputVector& x);  // 23

// ---------------------------------------------------------------------------
// Bivariate normal (bivariate_normal_accurate.cpp)

// P(X < h, Y < k) for the standard bivariate normal with correlation r,
// -1 < r < 1.
double AccurateBivariateNormalCdf(double h, double k, double r, Convergence* status = nullptr);

EntryOutcome AccurateBivariateNormalEntry(InputVector& x);  // 5

// ---------------------------------------------------------------------------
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
