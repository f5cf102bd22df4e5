// Binomial distribution.  The cumulative probability is one minus the
// incomplete beta ratio at the success probability; the inverse sums the
// point probabilities from count 0 upward, each formed as the exponential of
// a running logarithm, until the sum plus Precision reaches the probability.
#include <cmath>
#include <cstdint>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// InvBinomial forms one term per count up to its answer, and past N the
// terms of a non-whole N go on.  A search that has formed this many terms
// (about half a second here) without reaching the probability gives
// NaN; answers of ordinary inputs lie far below it.
constexpr std::int64_t kInvBinomialTermBound = 30'000'000;

}  // namespace

namespace detail {
// Defined with the other discrete sums (discrete.cpp): whether no later term
// of a sum whose exact log steps never grow can change it.
bool SumSettled(double step, double t, double term, double s);
}  // namespace detail

double BinomialCdf(double x, double n, double p, Convergence* status) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (x < n) {
    if (x >= 0) return 1 - IncBeta(p, x + 1, n - x, status);
    return 0;
  }
  return 1;
}

double InvBinomial(double prob, double n, double p, Convergence* status) {
  if (prob > 1 - Precision || p > 1 - Precision) return n;
  if (prob <= 0 || p <= 0 || n <= 0) return 0;
  const double q = 1 - p;
  const double d = std::log(p) - std::log(q);
  double t = n * std::log(q);
  // At a whole N every term has been counted once the search reaches N; the
  // rounded sum of all of them may still fall short of a probability just
  // below 1 - Precision.
  const bool whole = n == std::floor(n);
  double x = -1;
  double s = 0;
  std::int64_t terms = 0;
  for (;;) {
    if (terms == kInvBinomialTermBound) {
      detail::LimitReached(status);
      detail::Count(status, static_cast<std::int32_t>(terms));
      return detail::kNaN;
    }
    const double xprev = x;
    x = x + 1;
    double step = 0;
    double term;
    if (x == 0) {
      term = std::exp(t);
      s = term;
    } else {
      const double lx = std::log(x);
      t = t + d - lx;
      step = d - lx;
      if (n - x > 0) {
        const double ln = std::log(n - xprev);
        t = t + ln;
        step = step + ln;
      }
      term = detail::TermFromLog(t);
      s = s + term;
    }
    ++terms;
    if (prob <= s + Precision) break;
    if (whole && x == n) {
      // Every term is counted and the rounded sum still falls short: N is
      // only an upper bound of the answer, not the answer.
      detail::LimitReached(status);
      break;
    }
    // The steps ln(p/q) - ln x (+ ln(N - x + 1) while x < N) only fall.
    if (x > 0 && detail::SumSettled(step, t, term, s)) {
      // The sum will never reach prob: a whole N ends at N, anything else
      // would search for ever.
      detail::Count(status, static_cast<std::int32_t>(terms));
      detail::LimitReached(status);
      return whole ? n : detail::kNaN;
    }
  }
  detail::Count(status, static_cast<std::int32_t>(terms));
  return x;
}

EntryOutcome BinomialEntry(InputVector& x) {
  const double n = x(1);
  const double p = x(2);
  const double count = x(3);
  if (!(1 <= n && p > 0 && p < 1 && count >= 0 && count <= n)) {
    return EntryOutcome::Rejected("1 <= N, 0 < P < 1, 0 <= X <= N");
  }
  Convergence atX;
  const double c = BinomialCdf(count, n, p, &atX);
  // The point probability depends on both evaluations.
  Convergence both = atX;
  const double c2 = BinomialCdf(count - 1, n, p, &both);
  EntryOutcome out;
  out.Probability(0, c - c2, both);
  out.Probability(1, c, atX);
  out.Probability(2, 1 - c, atX);
  return out;
}

EntryOutcome InverseBinomialEntry(InputVector& x) {
  const double n = x(1);
  const double p = x(2);
  const double prob = x(3);
  if (!(1 <= n && 0 < p && p < 1 && 0 <= prob && prob <= 1)) {
    return EntryOutcome::Rejected("1 <= N, 0 < P < 1, 0 <= Prob <= 1");
  }
  Convergence status;
  const double count = InvBinomial(prob, n, p, &status);
  EntryOutcome out;
  // Past a non-whole N the search may end above N, so N - X may be negative.
  out.Count(0, count, 0.0, detail::kInfinity, status);
  out.Count(1, n - count, -detail::kInfinity, n, status);
  return out;
}

}  // namespace probcalc
