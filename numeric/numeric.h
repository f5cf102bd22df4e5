// The numeric library of the probability calculator: special functions, the
// distribution functions and quantiles built on them, and the 24 calculation
// entries that turn the input vector into results.
//
// Conventions for every function here:
//   - arguments are doubles, read only; each function gives back one double
//     (InvNormalStart alone writes its result into an output parameter);
//   - no state is kept between calls: a result depends on the arguments and
//     on Precision only;
//   - an argument outside a function's domain gives the fixed value its file
//     documents (0, 1 or a large stand-in value for some quantiles);
//   - an iterative routine stops at its tolerance test or at its fixed limit
//     and gives back its last iterate.
//
// Callers that must not present an unconverged value as an answer (the
// calculation entries) hand a Convergence down; it records how the routines
// beneath the call ended.  The plain calls leave it out.
//
// Nothing here depends on anything outside this folder.
#ifndef PROBCALC_NUMERIC_NUMERIC_H
#define PROBCALC_NUMERIC_NUMERIC_H

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace probcalc {

// ---------------------------------------------------------------------------
// Shared values

// The convergence tolerance of the iterative routines, 1e-10.  The start-up
// of the calculation cycle (Calculator::StartUp in app/core) is the one place
// that sets it, before any calculation; each routine reads it at the moment
// of its test.
extern double Precision;

// Pi rounded to 15 significant digits, 3.14159265358979, about 3.2e-15 below
// pi.  Every use of pi in the library takes this value, and the results
// depend on it to the last bit: it is not to be replaced by a closer one.
inline constexpr double Pi = 3.14159265358979;

// How the iterative routines beneath one call ended.  Flags only ever go from
// false to true, so one Convergence can collect a whole chain of calls.
struct Convergence {
  // A loop ended on its term, iteration or evaluation limit (or on a bound
  // added so that every call ends) before its own stopping test held.
  bool limitReached = false;
  // A quantile came back as a stand-in value ("beyond every finite value",
  // "could not be formed") instead of a quantile.
  bool sentinel = false;
  // Counting hook: the iterations or evaluations of the last iterative
  // routine that returned with this status (an outer routine returns last).
  std::int32_t count = 0;
};

// ---------------------------------------------------------------------------
// Elementary functions (elementary.cpp)

// The angle of the point (x, y), ordinate first, in (-Pi, Pi].
double Atan2(double y, double x);
// ln Gamma(x) for x > 0; 0 for x <= 0.
double LnGamma(double x);

// ---------------------------------------------------------------------------
// Incomplete gamma function and gamma distribution (incomplete_gamma.cpp)

double IncGammaSeries(double a, double x, std::int16_t maxTerms, Convergence* status = nullptr);
double IncGammaFraction(double a, double x, std::int16_t maxTerms, Convergence* status = nullptr);
// P(a, x); note the value comes first, the shape second.
double IncGamma(double x, double a, Convergence* status = nullptr);
double InvIncGamma(double p, double a, Convergence* status = nullptr);
double Erf(double z, Convergence* status = nullptr);
double ChiSquareCdf(double x, double df, Convergence* status = nullptr);
double InvChiSquare(double p, double df, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Incomplete beta function; central beta, F and t (incomplete_beta.cpp)

double IncBeta(double x, double a, double b, Convergence* status = nullptr);
double InvIncBeta(double p, double a, double b, Convergence* status = nullptr);
double FCdf(double f, double df1, double df2, Convergence* status = nullptr);
double InvF(double p, double df1, double df2, Convergence* status = nullptr);
double TCdf(double t, double df, Convergence* status = nullptr);
double InvT(double p, double df, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Normal distribution (normal.cpp)

double NormalCdf(double z, Convergence* status = nullptr);
// Writes a starting value for the quantile of p into z.
void InvNormalStart(double p, double& z);
double InvNormal(double p, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Noncentral beta and F (noncentral_beta.cpp)

double NoncentralBetaCdf(double x, double a, double b, double lambda,
                         Convergence* status = nullptr);
double InvNoncentralBeta(double p, double a, double b, double lambda,
                         Convergence* status = nullptr);
double NoncentralFCdf(double f, double df1, double df2, double lambda,
                      Convergence* status = nullptr);
double InvNoncentralF(double p, double df1, double df2, double lambda,
                      Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Noncentral t (noncentral_t.cpp)

double NoncentralTCdf(double t, double df, double delta, Convergence* status = nullptr);
double InvNoncentralT(double p, double df, double delta, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Noncentral chi-square (noncentral_chi_square.cpp)

double NoncentralChiSquareCdf(double x, double df, double lambda, Convergence* status = nullptr);
double InvNoncentralChiSquare(double p, double df, double lambda, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Sample correlation coefficient (correlation.cpp)

double CorrelationCdf(double r, double n, double rho, Convergence* status = nullptr);
double InvCorrelation(double p, double n, double rho, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Bivariate normal (bivariate_normal.cpp)

double BivariateNormalCdf(double h, double k, double r, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Binomial (binomial.cpp)

double BinomialCdf(double x, double n, double p, Convergence* status = nullptr);
double InvBinomial(double prob, double n, double p, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Poisson, negative binomial, hypergeometric (discrete.cpp)

double PoissonCdf(double x, double lambda, Convergence* status = nullptr);
double NegBinomialCdf(double x, double r, double p, Convergence* status = nullptr);
// Note the order: count, population size, sample size, marked items.
double HypergeometricCdf(double x, double n, double r, double m, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Weibull in rate form, F(t) = 1 - exp(-(lambda t)^gamma) (weibull.cpp)

double WeibullCdf(double t, double lambda, double gamma);
double InvWeibull(double p, double lambda, double gamma);

// ---------------------------------------------------------------------------
// Studentized range (studentized_range.cpp, studentized_range_quantile.cpp)

double ApproxNormalCdf(double z);
// P(Q > q) by the double Simpson rule.
double StudentizedRangeTail(double q, double k, double nu, Convergence* status = nullptr);
// P(Q <= q) by the quadrature of AS 190.
double StudentizedRangeCdf(double q, double r, double nu, Convergence* status = nullptr);
double StudentizedRangeStart(double p, std::int16_t r, double nu);
double InvStudentizedRange(double p, std::int16_t r, double nu, Convergence* status = nullptr);

// ---------------------------------------------------------------------------
// Calculation entries (entry.cpp holds the shared outcome type; each entry
// lives in the file of its family)

// The input vector x(1) to x(4), read from input boxes 1 to 4.  Entries that
// work on counts truncate those inputs and write them back.
class InputVector {
 public:
  InputVector() = default;
  explicit InputVector(const std::array<double, 4>& values) : values_(values) {}
  double& operator()(int k) { return values_[static_cast<std::size_t>(k - 1)]; }
  double operator()(int k) const { return values_[static_cast<std::size_t>(k - 1)]; }
  const std::array<double, 4>& values() const { return values_; }

 private:
  std::array<double, 4> values_{};
};

enum class ResultFormat {
  Probability,  // ten decimals ("#########0.0000000000"), also for quantiles
  Count,        // a whole number ("#########0")
};

// Why a result could not be given as an answer.
enum class Failure {
  None,
  NotFinite,     // overflow, NaN, or a bound added so that every call ends
  NotConverged,  // a routine ended on a limit, or gave a stand-in value
  Impossible,    // outside what the distribution allows
};

// What one calculation entry gives back: the values of its used result slots,
// or a rejection naming the conditions it accepts, or a failure of one slot.
class EntryOutcome {
 public:
  enum class Kind { Accepted, Rejected, Failed };

  // The value first and the flag last: 16 bytes a slot, 80 the outcome,
  // which the compiler clears with a few vector stores (with the flag first,
  // 24 bytes a slot and a string store of 104 bytes, some 4 ns an entry).
  struct Slot {
    double value = 0.0;
    ResultFormat format = ResultFormat::Probability;
    bool used = false;
  };

  static EntryOutcome Rejected(std::string_view conditions);
  // A probability p in result 1 and its complement 1 - p in result 2.
  static EntryOutcome Complements(double p, const Convergence& status = {});

  // Each setter checks its value and the status of the routines behind it.
  // The first slot that fails turns the whole outcome into a failure.
  //
  // A probability: finite, within 1e-9 of [0, 1].
  void Probability(int slot, double p, const Convergence& status = {});
  // A value shown with ten decimals (a z value, a quantile): finite, in
  // [lo, hi].
  void Value(int slot, double v, double lo, double hi, const Convergence& status = {});
  // A count shown as a whole number: finite, in [lo, hi].
  void Count(int slot, double n, double lo, double hi, const Convergence& status = {});

  Kind kind() const { return kind_; }
  const std::array<Slot, 3>& results() const { return slots_; }
  std::string_view conditions() const { return conditions_; }
  int failedSlot() const { return failedSlot_; }
  Failure failure() const { return failure_; }

 private:
  void Set(int slot, double v, ResultFormat format, double lo, double hi,
           const Convergence& status);

  Kind kind_ = Kind::Accepted;
  std::array<Slot, 3> slots_{};
  std::string_view conditions_;
  int failedSlot_ = -1;
  Failure failure_ = Failure::None;
};

// The setters are inline: every entry ends in them, and an entry of the
// accurate mode's short way is a few tens of nanoseconds in all.
inline void EntryOutcome::Probability(int slot, double p, const Convergence& status) {
  // Rounding may put a probability a little outside [0, 1] (a difference of
  // two cdf values, one minus a sum, a quadrature); that much is rounding,
  // shown as the end it passed.  Anything further out is a wrong value.
  constexpr double kProbabilitySlack = 1e-9;
  if (p < 0 && p >= -kProbabilitySlack) p = 0;
  if (p > 1 && p <= 1 + kProbabilitySlack) p = 1;
  Set(slot, p, ResultFormat::Probability, 0.0, 1.0, status);
}

inline void EntryOutcome::Value(int slot, double v, double lo, double hi,
                                const Convergence& status) {
  Set(slot, v, ResultFormat::Probability, lo, hi, status);
}

inline void EntryOutcome::Count(int slot, double n, double lo, double hi,
                                const Convergence& status) {
  Set(slot, n, ResultFormat::Count, lo, hi, status);
}

inline void EntryOutcome::Set(int slot, double v, ResultFormat format, double lo, double hi,
                              const Convergence& status) {
  if (kind_ != Kind::Accepted) return;
  Failure failure = Failure::None;
  if (!std::isfinite(v)) {
    failure = Failure::NotFinite;
  } else if (status.limitReached || status.sentinel) {
    failure = Failure::NotConverged;
  } else if (!(v >= lo && v <= hi)) {
    failure = Failure::Impossible;
  }
  if (failure != Failure::None) {
    kind_ = Kind::Failed;
    failedSlot_ = slot;
    failure_ = failure;
    return;
  }
  Slot& s = slots_.at(static_cast<std::size_t>(slot));
  s.used = true;
  s.value = v;
  s.format = format;
}

using CalculationEntry = EntryOutcome (*)(InputVector& x);

// The 24 entries, by catalogue row.
EntryOutcome BetaEntry(InputVector& x);                     // 1
EntryOutcome InverseBetaEntry(InputVector& x);              // 2
EntryOutcome BinomialEntry(InputVector& x);                 // 3
EntryOutcome InverseBinomialEntry(InputVector& x);          // 4
EntryOutcome BivariateNormalEntry(InputVector& x);          // 5
EntryOutcome ChiSquareEntry(InputVector& x);                // 6
EntryOutcome InverseChiSquareEntry(InputVector& x);         // 7
EntryOutcome CorrelationEntry(InputVector& x);              // 8
EntryOutcome FEntry(InputVector& x);                        // 9
EntryOutcome InverseFEntry(InputVector& x);                 // 10
EntryOutcome GammaEntry(InputVector& x);                    // 11
EntryOutcome InverseGammaEntry(InputVector& x);             // 12
EntryOutcome NormalEntry(InputVector& x);                   // 13
EntryOutcome InverseNormalEntry(InputVector& x);            // 14
EntryOutcome TEntry(InputVector& x);                        // 15
EntryOutcome InverseTEntry(InputVector& x);                 // 16
EntryOutcome HypergeometricEntry(InputVector& x);           // 17
EntryOutcome NegativeBinomialEntry(InputVector& x);         // 18
EntryOutcome PoissonEntry(InputVector& x);                  // 19
EntryOutcome WeibullEntry(InputVector& x);                  // 20
EntryOutcome InverseWeibullEntry(InputVector& x);           // 21
EntryOutcome StudentizedRangeEntry(InputVector& x);         // 22
EntryOutcome InverseStudentizedRangeEntry(InputVector& x);  // 23
EntryOutcome InverseCorrelationEntry(InputVector& x);       // 24

}  // namespace probcalc

#endif  // PROBCALC_NUMERIC_NUMERIC_H
