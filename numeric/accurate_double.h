// The accurate rows' short way: Boost.Math's calls in double arithmetic,
// where they keep every digit the rows show.  Measured against 50-digit
// references (probcalc-accuracy --double-regions), each region below is
// bounded by simple tests of the inputs; inside it a call is accepted only
// where its value is finite, reported no error and lies at or above
// kDoubleFloor (and where two tails sum to 1), so that every other point,
// and every point outside, goes the long way, in long double or by the
// rows' own methods.  Each function gives false where the short way does
// not answer, and leaves the caller to take the long one.  Not part of the
// library's interface.
#ifndef PROBCALC_NUMERIC_ACCURATE_DOUBLE_H
#define PROBCALC_NUMERIC_ACCURATE_DOUBLE_H

#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_internal.h"

namespace probcalc::accurate_detail {

// Below this a value of the short way goes the long way: near the end of
// the double range Boost's power terms meet subnormal intermediates.
inline constexpr double kDoubleFloor = 1e-280;

// A value the short way shows: a full double of at least kDoubleFloor in
// magnitude.
inline bool Full(double v) {
  const double m = std::fabs(v);
  return m >= kDoubleFloor && m <= std::numeric_limits<double>::max();
}

// A quantile the short way gives: below 1e4 in magnitude.  From there on
// the spacing of doubles (1.8e-12 at 1e4, 1.2e-10 at 5.6e5) puts the shown
// tenth decimal on a value's last bits, and a quantile of the short way may
// differ from the long way's (a long double rounded once) in those: there
// the long way's is kept, so that the digits shown and the notes that quote
// them do not depend on the way taken.
inline bool Settled(double q) {
  return std::fabs(q) < 1e4;
}

// The regions, by row.
//   Beta (1): NCP 0, A and B from 0.01 to 1e4, X at most 0.999999;
//   Inverse Beta (2): A and B from 0.01 to 1e6, P from 1e-100 to 1 - 1e-12.
inline bool BetaInDouble(double a, double b, double ncp, double reach) {
  return ncp == 0 && a >= 0.01 && b >= 0.01 && a <= reach && b <= reach;
}
//   Chi-Square (6): NCP 0, DF at most 2e4; Inverse Chi-Square (7): at most 2e6.
inline bool ChiSquareInDouble(double df, double ncp, double reach) {
  return ncp == 0 && df <= reach;
}
//   F (9): NCP 0, DF1 and DF2 at most 1e4; Inverse F (10): at most 1e6,
//   P and 1 - P at least 1e-100 (below, Boost's inverse in double loses
//   digits: DF1 85000, DF2 25.6, P 1.2e-297 was off by 4e-6 relative).
inline bool FInDouble(double df1, double df2, double ncp, double reach) {
  return ncp == 0 && df1 <= reach && df2 <= reach;
}
//   Gamma (11): A from 0.01 to 1e4; Inverse Gamma (12): A from 0.01 to 1e6.
inline bool GammaInDouble(double shape, double reach) {
  return shape >= 0.01 && shape <= reach;
}
//   Normal (13): z within 38 either way.
//   Inverse Normal (14): Mean 0, or of the sign of z Sigma (in NormalQuantileInDouble),
//   where Mean + z Sigma does not cancel.
//   T (15), Inverse T (16): NCP 0, DF at most 1e6; the quantile at P and
//   1 - P of at least 1e-100 (at DF 2.18, P 3.4e-211 Boost's quantile in
//   double was off by several times its value).
inline bool TInDouble(double df, double ncp) {
  return ncp == 0 && df <= 1e6;
}

//   Binomial (3): whole N and X, N at most 1e4, p at most 0.999999.
inline bool BinomialInDouble(double n, double x, double p) {
  return n <= 1e4 && p <= 0.999999 && n == static_cast<double>(static_cast<long>(n)) &&
         x == static_cast<double>(static_cast<long>(x));
}
//   Hypergeometric (17): N at most 1e4 (Boost's distribution takes 32-bit
//   counts and sums its terms in double, a rounding or two a term).
inline bool HypergeometricInDouble(double n) {
  return n <= 1e4;
}
//   Negative Binomial (18): R at most 1e4, p at most 0.999999.
inline bool NegBinomialInDouble(double r, double p) {
  return r <= 1e4 && p <= 0.999999;
}
//   Poisson (19): Mean and X at most 1e3.
inline bool PoissonInDouble(double mean, double x) {
  return mean <= 1e3 && x <= 1e3;
}

//   Inverse Binomial (4): whole N at most kBinomialSumReach, the terms
//   summed directly (BinomialQuantileInDouble) from an end whose mean
//   count, N p for the lower and N (1 - p) for the upper, is at most
//   kBinomialTermsReach (a term costs about 20 ns: past some hundred terms
//   the long way's search, about 5 us, is faster).
inline constexpr double kBinomialSumReach = 1e6;
inline constexpr double kBinomialTermsReach = 128;

// The discrete rows' masses in double (X within the support, 0 <= X < N
// for the binomial).
bool BinomialMassesInDouble(double x, double n, double p, AccurateMasses& m);
bool HypergeometricMassesInDouble(double x, double n, double r, double m, AccurateMasses& masses);
bool NegBinomialMassesInDouble(double x, double r, double p, AccurateMasses& m);
bool PoissonMassesInDouble(double x, double mean, AccurateMasses& m);

// The tails of the central rows in double; false where the short way does
// not answer.
bool BetaTailsInDouble(double x, double a, double b, AccurateTails& t);
bool FTailsInDouble(double f, double df1, double df2, AccurateTails& t);
bool GammaTailsInDouble(double x, double shape, double scale, AccurateTails& t);
inline bool ChiSquareTailsInDouble(double x, double df, AccurateTails& t) {
  if (!(x > 0)) return false;
  return GammaTailsInDouble(x / 2, df / 2, 1, t);
}
bool TTailsInDouble(double t, double df, AccurateTails& tails);

// The quantiles of 0 < p < 1 in double, from the complement above 1/2,
// where they lie below 1e4 in magnitude.
bool BetaQuantileInDouble(double p, double a, double b, double& q);
bool ChiSquareQuantileInDouble(double p, double df, double& q);
bool FQuantileInDouble(double p, double df1, double df2, double& q);
bool GammaQuantileInDouble(double p, double shape, double scale, double& q);
bool TQuantileInDouble(double p, double df, double& q);
// The smallest count k whose binomial distribution function at N and p
// reaches prob (0 < prob < 1, whole N from 1 to kBinomialSumReach), from the
// terms C(N, j) p^j (1 - p)^(N - j) summed from j = 0 (or from j = N, the
// upper tail against 1 - prob, where N (1 - p) is the small one, or both
// are and prob is above 1/2) in double with a bound
// on the error of each partial sum: each multiplication and division is
// tested for rounding (by fma), and a rounded one counts 2^-53 relative
// towards the bound of every later term; an addition that rounds adds 2^-53
// of its sum.  Where every step is exact (p = 1/2 at N up to 53) the bound is
// 0 and a prob on a step (N 5, p 0.5, prob 0.8125 = F(3)) is decided as it
// is.  False where prob lies within the bound of F(k) or F(k - 1), or a term
// falls below the normal range: the caller decides those the long way.
bool BinomialQuantileInDouble(double prob, double n, double p, double& count);

// z = (X - Mean) / Sigma and the normal tails at it, for |z| up to 38: X -
// Mean and the division each round once, a relative error of 2^-52 in z
// that moves a tail by at most z^2 2^-52 relative (3e-13 at z = 38); the
// smaller tail by erfc, the larger one as Boost's erfc forms it.
bool NormalTailsInDouble(double value, double mean, double sigma, double& z, AccurateTails& t);

// z and Mean + z Sigma (0 < p < 1), where the sum does not cancel: Boost's
// standard normal quantile as its distribution forms it, -erfc_inv(2 p)
// sqrt 2 and, from the complement, erfc_inv(2 (1 - p)) sqrt 2, without the
// distribution's checks of its mean, deviation and probability and without
// the errno test: the argument lies in (0, 1], where erfc_inv in double is
// a rational approximation that reports no error (its only reports are for
// arguments outside (0, 2)).  There z is finite, below 39 in magnitude,
// and at least 1e-17 except at p = 1/2, where it is 0 and the long way
// answers: so the test of z is that of p, made before the call, and the
// value's Full and Settled tests are one, kDoubleFloor <= |value| < 1e4.
// Inline, and with no test waiting on z but the value's: at some 22 ns for
// Boost's call, each nanosecond of the entry's own counts.
inline bool NormalQuantileInDouble(double p, double mean, double sigma, double& z, double& value) {
  if (p == 0.5) return false;
  constexpr double kRootTwo = boost::math::constants::root_two<double>();
  z = p < 0.5 ? -boost::math::erfc_inv(2 * p, Policy()) * kRootTwo
              : boost::math::erfc_inv(2 * (1 - p), Policy()) * kRootTwo;
  const double spread = z * sigma;
  if (!(mean == 0 || (mean > 0) == (spread > 0))) return false;
  value = spread + mean;
  const double m = std::fabs(value);
  return m >= kDoubleFloor && m < 1e4;
}

// A probability pair in results 1 and 2, and a quantile in result 1 within
// [lo, hi], as the long way would give them.
inline EntryOutcome DoubleTails(const AccurateTails& t) {
  EntryOutcome out;
  out.Probability(0, t.lower);
  out.Probability(1, t.upper);
  return out;
}

inline EntryOutcome DoubleQuantile(double q, double lo, double hi) {
  EntryOutcome out;
  out.Value(0, q, lo, hi);
  return out;
}

inline EntryOutcome DoubleMasses(const AccurateMasses& m) {
  EntryOutcome out;
  out.Probability(0, m.point);
  out.Probability(1, m.lower);
  out.Probability(2, m.upper);
  return out;
}

}  // namespace probcalc::accurate_detail

#endif  // PROBCALC_NUMERIC_ACCURATE_DOUBLE_H
