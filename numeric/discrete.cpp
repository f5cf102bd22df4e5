// Poisson, negative binomial and hypergeometric distributions.  Each
// cumulative probability sums the point probabilities from the lowest count
// up to X, every term the exponential of a running natural logarithm, so that
// large means, counts and populations neither overflow nor lose the terms
// whose own factors would underflow.
//
// The sums are linear in the count and the entries accept any count.  Three
// things keep every call short and give exactly the value of the plain sum:
//   - a sum past its mode stops once no later term can change it
//     (detail::SumSettled);
//   - a sum whose terms are all exp of a log at or below kZeroTermLog
//     (-750) is 0, and a bound on the running logarithm shows that before
//     any term is formed (PoissonAllUnderflow, NegBinomialAllUnderflow);
//   - the hypergeometric terms take their log binomial coefficients from
//     running sums of the very additions LogChoose makes, not from three
//     LogChoose calls per term.
// A sum that would need more terms than the bounds below gives NaN.  The
// entries take the sum at X - 1 from the same pass as the sum at X: it is
// its prefix.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

using detail::kZeroTermLog;
using detail::TermFromLog;

namespace {

// A Poisson or negative binomial sum that has formed this many terms without
// settling gives NaN: about 0.4 s here (one logarithm per Poisson term, two
// per negative binomial term).
constexpr std::int64_t kPoissonTermBound = 50'000'000;
constexpr std::int64_t kNegBinomialTermBound = 30'000'000;

// HypergeometricCdf makes about five logarithm pairs per unit of the sample
// size R (LogChoose(N, R), the chain of N - M forward and again by blocks,
// the chain of M).  The largest sample summed takes about 0.3 s here; larger
// ones give NaN.
constexpr double kSampleBound = 6'000'000;

// The N - M chain keeps every this-many-th running value.
constexpr std::int64_t kChainBlock = 4096;

// From this size of the running logarithm on, adding any logarithm of a
// double (at most about 710) leaves it unchanged: a quarter of a unit in its
// last place is 1024 or more.
constexpr double kAbsorbing = 0x1p64;

// The sum at the count of `at` and at the count of `below` (below <= at).
struct Sums {
  double at = 0;
  double below = 0;
};

}  // namespace

namespace detail {

// Whether no later term can change the sum s, given the step just added to
// the running logarithm t (the difference of the logarithms, without the
// roundings of the additions), the term exp(t) and the sum.  The caller
// guarantees that the exact steps never grow from here on.
//
// Every later step maps t to a rounded sum of t and fixed values, which is
// monotone in t.  At tStar = max(t, -2^20) the roundings are below 2^-31, so
// a step of -2^-25 or less maps tStar below itself, and by monotonicity every
// later t stays at or below tStar.  The later terms are then at most
// exp(tStar) up to the last-bit error of exp: 0 from kZeroTermLog down, and
// below half a unit in the last place of a normal s when exp(t) <= s * 2^-60,
// so adding them gives s back exactly.
bool SumSettled(double step, double t, double term, double s) {
  if (!(step <= -0x1p-25)) return false;
  if (t <= kZeroTermLog) return true;
  return s >= 0x1p-1000 && term <= s * 0x1p-60;
}

}  // namespace detail

namespace {

// Keeps the prefix of a sum: the value before the first term whose count
// passes `below`.
class Prefix {
 public:
  explicit Prefix(double below) : below_(below), done_(below < 0) {}
  void Before(double i, double s) {
    if (!done_ && !(i <= below_)) {
      value_ = s;
      done_ = true;
    }
  }
  double Value(double s) const { return done_ ? value_ : s; }

 private:
  double below_;
  bool done_;
  double value_ = 0;
};

// A sum of many terms can end a little above 1: each step of the running
// logarithm rounds, and over thousands of steps the terms near the mode carry
// relative errors of some 1e-10 (Poisson mean 10000 summed to 11000 gives
// 1 + 5e-10).  A distribution function is at most 1.
Sums AtMostOne(double at, double below) {
  return {std::min(at, 1.0), std::min(below, 1.0)};
}

Sums Cut(Convergence* status, std::int64_t terms) {
  detail::LimitReached(status);
  detail::Count(status, static_cast<std::int32_t>(terms));
  return {detail::kNaN, detail::kNaN};
}

// Whether every Poisson term up to count n >= 1 is exp of a log at or below
// kZeroTermLog, so that the sum is exactly 0, while the true sum is below the
// smallest double too.  The terms grow up to the mean, so n <= lambda makes
// the last one the largest; ln n! >= n ln n - n + 1 bounds its log from above.
bool PoissonAllUnderflow(double n, double lambda, double lnLambda) {
  if (!(n <= lambda) || !std::isfinite(lambda)) return false;
  const double lnN = std::log(n);
  const double top = -lambda + n * (lnLambda - lnN + 1) - 1;
  const double size = lambda + n * (std::fabs(lnLambda) + lnN + 1);
  const double slack = size * 0x1p-45 + 1;
  if (lambda >= kAbsorbing) {
    // The running log stays at -lambda whatever the count; the true sum is
    // at most n + 1 times the last term.
    return std::log(n + 1) + top + slack <= kZeroTermLog;
  }
  if (n > 0x1p45) return false;
  // Each step rounds two negative values: t_i <= c (t_(i-1) + ln lambda -
  // ln i) with c = (1 - 2^-53)^2, so t_i <= -lambda (1 - n 2^-52) plus the
  // exact steps and their last-bit errors.
  const double drift = lambda * n * 0x1p-52 + n * (std::fabs(lnLambda) + lnN + 1) * 0x1p-50;
  return top + drift + slack <= kZeroTermLog;
}

// The same for the negative binomial terms up to count n >= 1, which grow
// while n p <= (R - 1) q; ln C(m, n) <= n ln(m / n) + (m - n) ln(m / (m - n))
// bounds the coefficient of the last one.  head is the log of the first term
// as the sum forms it.
bool NegBinomialAllUnderflow(double n, double r, double p, double head, double lnQ) {
  if (!std::isfinite(r)) return false;
  const double q = 1 - p;
  if (!(n * p <= (r - 1) * q * (1 - 0x1p-40))) return false;  // so r > 1
  const double m = n + r - 1;
  const double choose = n * std::log(m / n) + (r - 1) * std::log(m / (r - 1));
  const double top = head + choose + n * lnQ;
  const double size = std::fabs(head) + choose + n * std::fabs(lnQ);
  const double slack = size * 0x1p-45 + 1;
  if (std::fabs(head) >= kAbsorbing) {
    // ln(i + R - 1), ln i and ln q are all below 710, so the running log
    // stays at head whatever the count.
    return std::log(n + 1) + top + slack <= kZeroTermLog;
  }
  if (n > 0x1p45) return false;
  // Three roundings of negative values per step: c = (1 - 2^-53)^3.
  const double drift = std::fabs(head) * (n + 1) * 0x1p-51 +
                       n * (std::log(m + 1) + std::log(n) + std::fabs(lnQ) + 1) * 0x1p-50;
  return top + drift + slack <= kZeroTermLog;
}

// Whether every step of the negative binomial sum's running logarithm up to
// count n, ln(i + R - 1) - ln i + ln q as rounded, stays above the -2^-25 at
// which a sum may settle.  The exact steps ln(1 + (R - 1) / i) + ln q fall
// as i grows, and each rounded one lies within 1e-12 of its exact value (the
// logarithms are below 710), so a step at n clearly above -2^-25 keeps every
// earlier one above it.
bool NegBinomialRising(double n, double r, double lnQ) {
  const double step = std::log(n + r - 1) - std::log(n) + lnQ;
  return step >= -0x1p-25 + 0x1p-30;
}

Sums PoissonSums(double x, double below, double lambda, Convergence* status) {
  if (lambda <= 0) return {};
  if (x < 0) return {};
  const double lnLambda = std::log(lambda);
  double t = -lambda;
  double s = std::exp(t);
  Prefix prefix(below);
  if (x > 0) {
    if (x >= 1 && PoissonAllUnderflow(std::floor(x), lambda, lnLambda)) {
      detail::Count(status, 0);
      return {};
    }
    if (x > static_cast<double>(kPoissonTermBound) &&
        lambda >= static_cast<double>(kPoissonTermBound)) {
      // Up to the bound every step ln(lambda) - ln i is at least -1e-15 (i
      // <= lambda), so the sum cannot settle and spends its bound.
      return Cut(status, kPoissonTermBound);
    }
    t = -lambda;
    std::int64_t terms = 0;
    for (double i = 1; i <= x; i = i + 1) {
      prefix.Before(i, s);
      if (terms == kPoissonTermBound) return Cut(status, terms);
      const double lnI = std::log(i);
      t = t + lnLambda - lnI;
      const double term = TermFromLog(t);
      s = s + term;
      ++terms;
      // The steps ln(lambda) - ln i only fall.
      if (detail::SumSettled(lnLambda - lnI, t, term, s)) break;
    }
    detail::Count(status, static_cast<std::int32_t>(terms));
  }
  return AtMostOne(s, prefix.Value(s));
}

Sums NegBinomialSums(double x, double below, double r, double p, Convergence* status) {
  if (r < 1) return {};
  if (p <= 0) return {};
  if (p >= 1) return {1, 1};
  if (x < 0) return {};
  const double lnQ = std::log(1 - p);
  double t = std::log(p) * r;
  double s = std::exp(t);
  Prefix prefix(below);
  if (x > 0) {
    if (x >= 1 && NegBinomialAllUnderflow(std::floor(x), r, p, t, lnQ)) {
      detail::Count(status, 0);
      return {};
    }
    if (t == -detail::kInfinity && x <= static_cast<double>(kNegBinomialTermBound)) {
      // R ln p overflows: the running log stays -inf, every term is 0 and
      // the sum stays 0 to X, whether or not it settles on the way.
      detail::Count(status, 0);
      return {};
    }
    if (x > static_cast<double>(kNegBinomialTermBound) &&
        NegBinomialRising(static_cast<double>(kNegBinomialTermBound), r, lnQ)) {
      // Up to the bound no step lets the sum settle: it spends its bound.
      return Cut(status, kNegBinomialTermBound);
    }
    std::int64_t terms = 0;
    for (double i = 1; i <= x; i = i + 1) {
      prefix.Before(i, s);
      if (terms == kNegBinomialTermBound) return Cut(status, terms);
      const double lnUp = std::log(i + r - 1);
      const double lnI = std::log(i);
      t = t + lnUp - lnI + lnQ;
      const double term = TermFromLog(t);
      s = s + term;
      ++terms;
      // The steps ln(1 + (R - 1) / i) + ln q only fall.
      if (detail::SumSettled(lnUp - lnI + lnQ, t, term, s)) break;
    }
    detail::Count(status, static_cast<std::int32_t>(terms));
  }
  return AtMostOne(s, prefix.Value(s));
}

// One factor of LogChoose: v + ln(a - j + 1) - ln(j).
double LogChooseStep(double v, double a, double j) {
  return v + std::log(a - j + 1) - std::log(j);
}

// ln C(a, k) as the sum over the k factors of the falling product, without a
// gamma function.
double LogChoose(double a, double k) {
  double v = 0;
  if (k > 0) {
    for (double j = 1; j <= k; j = j + 1)
      v = LogChooseStep(v, a, j);
  }
  return v;
}

// How many factors LogChoose(a, k) sums.
std::int64_t Factors(double k) {
  return k >= 1 ? static_cast<std::int64_t>(std::floor(k)) : 0;
}

// LogChoose(a, k) for factor counts that never grow from call to call, from
// one forward pass: every kChainBlock-th running value is kept, the values of
// the last block are kept whole, and any other block is summed again from its
// kept start when the counts reach it.  Each value is the running sum after
// exactly the additions LogChoose makes.
class FallingLogChoose {
 public:
  FallingLogChoose(double a, std::int64_t most)
      : a_(a),
        most_(most),
        starts_(static_cast<std::size_t>(most / kChainBlock + 1)),
        block_(static_cast<std::size_t>(std::min(kChainBlock, most + 1))),
        current_(most / kChainBlock) {
    // The last block, which the counts reach first, is kept from this pass.
    const std::int64_t lastFirst = current_ * kChainBlock;
    double v = 0;
    if (lastFirst == 0) block_[0] = v;
    for (std::int64_t j = 1; j <= most; ++j) {
      v = LogChooseStep(v, a, static_cast<double>(j));
      if (j % kChainBlock == 0) starts_[static_cast<std::size_t>(j / kChainBlock)] = v;
      if (j >= lastFirst) block_[static_cast<std::size_t>(j - lastFirst)] = v;
    }
  }

  double operator()(std::int64_t k) {
    const std::int64_t b = k / kChainBlock;
    const std::int64_t first = b * kChainBlock;
    if (b != current_) {
      double v = starts_[static_cast<std::size_t>(b)];
      block_[0] = v;
      const std::int64_t last = std::min(first + kChainBlock - 1, most_);
      for (std::int64_t j = first + 1; j <= last; ++j) {
        v = LogChooseStep(v, a_, static_cast<double>(j));
        block_[static_cast<std::size_t>(j - first)] = v;
      }
      current_ = b;
    }
    return block_[static_cast<std::size_t>(k - first)];
  }

 private:
  double a_;
  std::int64_t most_;
  std::vector<double> starts_;
  std::vector<double> block_;
  std::int64_t current_;
};

Sums HypergeometricSums(double x, double below, double n, double r, double m, Convergence* status) {
  if (n <= 0 || r <= 0 || r > n || m <= 0 || m > n || x < 0 || x > m || x > r) return {};
  const double lo = m + r - n > 0 ? m + r - n : 0;
  if (x < lo) return {};
  if (r > kSampleBound) return Cut(status, 0);
  const double all = LogChoose(n, r);
  FallingLogChoose unmarked(n - m, Factors(r - lo));
  // LogChoose(M, i), carried forward as i grows.
  double marked = 0;
  double markedFactors = 0;
  double s = 0;
  Prefix prefix(below);
  std::int64_t terms = 0;
  for (double i = lo; i <= x; i = i + 1) {
    prefix.Before(i, s);
    const double factors = i >= 1 ? std::floor(i) : 0;
    while (markedFactors < factors) {
      markedFactors = markedFactors + 1;
      marked = LogChooseStep(marked, m, markedFactors);
    }
    const double t = marked + unmarked(Factors(r - i)) - all;
    s = s + TermFromLog(t);
    ++terms;
  }
  detail::Count(status, static_cast<std::int32_t>(terms));
  return AtMostOne(s, prefix.Value(s));
}
}  // namespace

double PoissonCdf(double x, double lambda, Convergence* status) {
  return PoissonSums(x, -1, lambda, status).at;
}

double NegBinomialCdf(double x, double r, double p, Convergence* status) {
  return NegBinomialSums(x, -1, r, p, status).at;
}

double HypergeometricCdf(double x, double n, double r, double m, Convergence* status) {
  return HypergeometricSums(x, -1, n, r, m, status).at;
}

namespace {

// Prob(x = X), Prob(x <= X) and Prob(x > X).
EntryOutcome PointAndTails(const Sums& f, const Convergence& status) {
  EntryOutcome out;
  out.Probability(0, f.at - f.below, status);
  out.Probability(1, f.at, status);
  out.Probability(2, 1 - f.at, status);
  return out;
}

}  // namespace

EntryOutcome PoissonEntry(InputVector& x) {
  x(2) = std::floor(x(2));
  const double lambda = x(1);
  const double count = x(2);
  if (!(0 < lambda && 0 <= count)) return EntryOutcome::Rejected("0 < Mean, 0 <= X");
  Convergence status;
  const Sums f = PoissonSums(count, count - 1, lambda, &status);
  return PointAndTails(f, status);
}

EntryOutcome NegativeBinomialEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(3) = std::floor(x(3));
  const double r = x(1);
  const double p = x(2);
  const double count = x(3);
  if (!(1 <= r && 0 < p && p < 1 && 0 <= count && count <= r)) {
    return EntryOutcome::Rejected("1 <= R, 0 < P < 1, 0 <= X <= R");
  }
  Convergence status;
  const Sums f = NegBinomialSums(count, count - 1, r, p, &status);
  return PointAndTails(f, status);
}

EntryOutcome HypergeometricEntry(InputVector& x) {
  for (int k = 1; k <= 4; ++k)
    x(k) = std::floor(x(k));
  const double count = x(1);
  const double n = x(2);
  const double r = x(3);
  const double m = x(4);
  double lo = r - n + m;
  if (lo < 0) lo = 0;
  const double hi = m < r ? m : r;
  if (!(lo <= count && count <= hi && 1 <= n && 1 <= r && r <= n && 1 <= m && m <= n)) {
    return EntryOutcome::Rejected(
        "max(0,R-N+M) <= X <= min(M,R), 1 <= N, 1 <= R <= N, 1 <= M <= N");
  }
  Convergence status;
  const Sums f = HypergeometricSums(count, count - 1, n, r, m, &status);
  return PointAndTails(f, status);
}

}  // namespace probcalc
