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

// Whether the search would form all kInvBinomialTermBound terms with each
// of them 0, so that it ends on the bound, given t0 = N ln q (the log of the
// first term), d = ln p - ln q and q = 1 - p as the search has them.  The
// search stops before its bound only when the sum reaches the probability
// (with every term 0 the sum stays exp(t0), which the caller checks), at a
// whole N (N lies beyond the bound here), or when the sum settles: a step of
// the running log at or below -2^-25 while its term is 0.
bool SpendsBound(double n, double q, double d, double t0) {
  const auto bound = static_cast<double>(kInvBinomialTermBound);
  if (!(n > bound) || !std::isfinite(n) || !std::isfinite(t0)) return false;
  // The exact steps d + ln((N - x + 1) / x) fall as x grows; each rounded
  // one lies within 1e-12 of its exact value (its logs are below 1500).
  if (!(d - std::log(bound) + std::log(n - bound) >= -0x1p-25 + 0x1p-30)) return false;
  if (std::fabs(t0) >= 0x1p64) {
    // A quarter of a unit in the last place of t0 is 1024 or more, more
    // than |d| (below 790, as q is at least 2^-53), ln x or ln(N - x + 1):
    // t stays t0 (at most 0) whatever the count.
    return t0 <= -750;
  }
  // So the exact log terms rise up to the bound, where the log term is at
  // most X (ln(N / X) + 1 + ln p) + (N - X) ln q, as C(N, X) <= (N e / X)^X,
  // with ln p = d + ln q.
  const double lnQ = std::log(q);
  const double lnP = d + lnQ;
  const double top = bound * (std::log(n / bound) + 1 + lnP) + (n - bound) * lnQ;
  const double size = bound * (std::fabs(std::log(n / bound)) + 1 + std::fabs(lnP)) +
                      n * std::fabs(lnQ) + std::fabs(t0);
  const double slack = size * 0x1p-45 + 1;
  // Each step adds three values below 2^11 to a t of at most |t0| + 3 2^11
  // times the count, and its rounded logs differ from the exact ones by
  // less than 2^-36: the roundings add up to below this drift.
  const double drift = bound * 3 * 0x1p-53 * (std::fabs(t0) + bound * 3 * 0x1p11) + bound * 0x1p-36;
  return top + drift + slack <= -750;
}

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
  if (prob > std::exp(t) + Precision && SpendsBound(n, q, d, t)) {
    detail::LimitReached(status);
    detail::Count(status, static_cast<std::int32_t>(kInvBinomialTermBound));
    return detail::kNaN;
  }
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
  // Past a non-whole N the search may end above N: a negative count of
  // failures is not an answer.
  out.Count(0, count, 0.0, detail::kInfinity, status);
  out.Count(1, n - count, 0.0, n, status);
  return out;
}

}  // namespace probcalc
