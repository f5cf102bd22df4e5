// Small helpers that the numeric files share; not part of the library's
// interface.
#ifndef PROBCALC_NUMERIC_INTERNAL_H
#define PROBCALC_NUMERIC_INTERNAL_H

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/numeric.h"

namespace probcalc::detail {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr std::int16_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// ---------------------------------------------------------------------------
// Stand-in values

// What a quantile gives where it has no finite value to give (p at or beyond
// an end of [0, 1], and for InvNoncentralT also df of 0 or less); the
// negative ones are these negated.  Each quantile keeps the size it has
// always given, and gives it through Sentinel, so that no entry shows one as
// a quantile.
inline constexpr double kStandInNine = 9;               // InvNormal
inline constexpr double kStandInThreeNines = 999;       // InvIncGamma, InvF
inline constexpr double kStandInSixNines = 999999;      // InvT and the noncentral quantiles
inline constexpr double kStandInEightNines = 99999999;  // InvChiSquare

// ---------------------------------------------------------------------------
// Exponentials that underflow

// e^y rounds to +0 for every y below this (the least subnormal double is
// e^-744.4, and below e^-745.13 the result rounds to 0).  exp is slow there,
// so such exponentials are not taken.
inline constexpr double kExpUnderflow = -746;

// e^y for y at or above kExpUnderflow, +0 below it: the same value as
// std::exp(y).
inline double ExpOrZero(double y) {
  return y < kExpUnderflow ? 0.0 : std::exp(y);
}

// The logarithm at or below which a term of the discrete sums (binomial.cpp,
// discrete.cpp) is taken as exactly 0 without calling exp, which gives 0
// there too.  The bounds of discrete.cpp that show a whole sum to be 0, or
// that no later term can change it, are proved against this value.
inline constexpr double kZeroTermLog = -750;

// The term e^t of a discrete sum: +0 from kZeroTermLog down, the same value
// as std::exp(t).
inline double TermFromLog(double t) {
  return t <= kZeroTermLog ? 0.0 : std::exp(t);
}

// ---------------------------------------------------------------------------
// Convergence status

// Records that a loop ended on a limit before its own stopping test held.
inline void LimitReached(Convergence* status) {
  if (status != nullptr) status->limitReached = true;
}

// Records that a quantile came back as a stand-in value.
inline double Sentinel(Convergence* status, double value) {
  if (status != nullptr) status->sentinel = true;
  return value;
}

// The counting hook: the loop count of the routine that returns.
inline void Count(Convergence* status, std::int32_t count) {
  if (status != nullptr) status->count = count;
}

// Adds the flags of a call made with its own status `from` to `status`; the
// count stays the caller's.
inline void Merge(Convergence* status, const Convergence& from) {
  if (status == nullptr) return;
  status->limitReached = status->limitReached || from.limitReached;
  status->sentinel = status->sentinel || from.sentinel;
}

// A bracket [lo, hi] that holds no double strictly inside it: a bisection
// has converged as far as doubles allow.
inline bool Neighbours(double lo, double hi) {
  const double mid = (lo + hi) / 2;
  return mid == lo || mid == hi;
}

// ---------------------------------------------------------------------------
// Bracketed bisection

// The state of a quantile search for the x with F(x) = p: the bracket
// [lo, hi] around it, the point x evaluated last with f = F(x), and the
// evaluations n made so far (those of the search for the bracket included).
struct QuantileSearch {
  double lo = 0;
  double hi = 0;
  double x = 0;
  double f = 0;
  std::int16_t n = 0;

  // Whether f still lies further than Precision from p.
  bool Unsettled(double p) const { return std::fabs(p - f) > Precision; }
  // The end on f's side of p moves to x; both ends do where f is p.
  void Narrow(double p) {
    if (f < p) {
      lo = x;
    } else if (f > p) {
      hi = x;
    } else {
      lo = hi = x;
    }
  }
};

// What one evaluation of F in a quantile search gave.
enum class Evaluation {
  Value,    // F(x), to steer the search with
  Failed,   // no value to steer with: the search gives no answer
  Stopped,  // a value that must not steer: the search ends at x
  Refused,  // not made, and not counted: a bound of the search ends it
};

// Evaluates F at `at` into the search (x = at, f = F(at), one evaluation
// more), where evaluate(at, value) writes F(at) into value and says what it
// is.  A refused evaluation leaves the search as it was.
template <class Evaluate>
Evaluation Probe(QuantileSearch& search, double at, Evaluate&& evaluate) {
  double value = 0;
  const Evaluation outcome = evaluate(at, value);
  if (outcome == Evaluation::Refused) return outcome;
  search.x = at;
  search.f = value;
  search.n = static_cast<std::int16_t>(search.n + 1);
  return outcome;
}

// How a bisection ends on a bracket that holds no double strictly inside it,
// where every further midpoint is an end of the bracket and would keep it.
enum class ClosedBracket {
  // The midpoint is evaluated once more and is the answer.
  EvaluateOnce,
  // The same, but where its residual is still above Precision the count is
  // that of a spent budget, as if the search had gone on evaluating it.
  EvaluateOnceSpendBudget,
  // The midpoint, an end already evaluated, is the answer as it is.
  TakeMidpoint,
};

struct BisectionRules {
  // The bisection evaluates again while the count is at most this, so that
  // a spent budget leaves the count at budget + 1.
  std::int16_t budget = 0;
  ClosedBracket closed = ClosedBracket::EvaluateOnce;
  // Whether an end on a closed bracket with the residual above Precision is
  // an answer (converged as far as doubles allow) or marked as a limit
  // reached, as an end on a spent budget always is.
  bool closedBracketConverges = true;
};

// The bisection that the bracketed quantile searches share: from the
// search's bracket, point and count, it halves the bracket while f lies
// further than Precision from p and the budget lasts.  Where it ends on an
// evaluation that is not a Value it returns that outcome at once, for the
// caller to end the search by its own rule; otherwise it marks an end with
// the residual still too large (see BisectionRules), sets the count and
// returns Value, with the answer in search.x.
template <class Evaluate>
Evaluation Bisect(double p, const BisectionRules& rules, QuantileSearch& search,
                  Convergence* status, Evaluate&& evaluate) {
  while (search.Unsettled(p) && search.n <= rules.budget) {
    if (Neighbours(search.lo, search.hi)) {
      const double mid = (search.lo + search.hi) / 2;
      if (rules.closed == ClosedBracket::TakeMidpoint) {
        search.x = mid;
        break;
      }
      const Evaluation outcome = Probe(search, mid, evaluate);
      if (outcome != Evaluation::Value) return outcome;
      if (rules.closed == ClosedBracket::EvaluateOnceSpendBudget && search.Unsettled(p))
        search.n = static_cast<std::int16_t>(rules.budget + 1);
      break;
    }
    const Evaluation outcome = Probe(search, (search.lo + search.hi) / 2, evaluate);
    if (outcome != Evaluation::Value) return outcome;
    search.Narrow(p);
  }
  if (search.Unsettled(p) && !(rules.closedBracketConverges && Neighbours(search.lo, search.hi))) {
    LimitReached(status);
  }
  Count(status, search.n);
  return Evaluation::Value;
}

// ln B(a, b) exactly as IncBeta forms it.
inline double LogBeta(double a, double b) {
  return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
}

// IncBeta(x, a, b) with ln B(a, b) given as lbeta = LogBeta(a, b), for callers
// that evaluate many x at the same shapes; the same value as IncBeta.
double IncBetaWithLogBeta(double x, double a, double b, double lbeta, Convergence* status);

// IncGamma(x, a) with ln Gamma(a) given as lnGammaA = LnGamma(a), for callers
// that evaluate many x at the same shape; the same value as IncGamma.
double IncGammaWithLnGamma(double x, double a, double lnGammaA, Convergence* status);

}  // namespace probcalc::detail

#endif  // PROBCALC_NUMERIC_INTERNAL_H
