// Noncentral chi-square distribution with df degrees of freedom and
// noncentrality lambda, as the Poisson mixture of central chi-square
// probabilities
//
//   P(X <= x) = sum over j >= 0 of e^-c c^j / j! P(chi2(df + 2j) <= x),
//   c = lambda / 2,
//
// summed upward from j = 0.  Only the j = 0 probability comes from the
// incomplete gamma function; each later one follows from the one before by
// P(chi2(k + 2) <= x) = P(chi2(k) <= x) - (x/2)^(k/2) e^(-x/2) / Gamma(k/2 + 1).
// Weights and subtracted terms are carried as logarithms, so that weights
// that underflow at the start (large c) do not stop the sum.  The sum has no
// tolerance test: it ends when the weight, after having been positive,
// underflows to exactly 0, or after 30000 terms.
//
// The quantile brackets the root (steps of 8 upwards from 1, halving
// downwards) and bisects on the residual; the bracket search and the
// bisection share a budget of 2000 evaluations.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

using detail::kInt16Max;

namespace {

constexpr double kTermLimit = 30000.0;
constexpr std::int16_t kEvaluationLimit = 2000;

// The upward bracket search has no limit of its own and never ends when p
// lies above the level where the computed probability flattens out below 1
// (0.999999999999993 for df 1, lambda 100).  Its evaluations are counted in
// the 16-bit count the bisection shares; a search that would pass the
// count's largest value (probes beyond 262,000) ends without an answer.
constexpr std::int16_t kSearchEvaluationBound = kInt16Max;

// A term whose logarithm lies below detail::kExpUnderflow is 0 without a
// call to exp.
using detail::kExpUnderflow;
// A logarithm proved to stay below this keeps every term, and the sum of
// 30000 of them, finite.
constexpr double kFiniteLog = 600.0;

// The upward bracket search evaluates this many probes side by side; those
// after the probe that ends the search are dropped.
constexpr std::size_t kLanes = 4;

// After this many evaluations the upward search looks once at the farthest
// probe it can reach.  Where the probability there still lies clearly below
// p (by more than the series' rounding), the search would spend its whole
// count in vain, seconds for large df; it then ends at once, as it would
// have ended.
constexpr std::int16_t kReachCheckAfter = 64;
constexpr double kReachMargin = 1e-9;

// The binary exponent of |v| for normal v; below the normal range a value
// that makes every bound below 0.
int Exponent(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  return biased == 0 ? -2000 : biased - 1023;
}

// A quarter of the spacing of the doubles at |v| (0 when that is not a
// normal double): adding or subtracting anything smaller leaves v as it is.
double QuarterSpacing(double v) {
  const int e = Exponent(v) - 54;
  if (e < -1022) return 0;
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The part of the mixture that does not depend on x: the Poisson weights and
// the logarithms ln(df + 2i - 2), for every term the series takes.  Both are
// formed here once, in the order and with the operations of the series, so
// that the quantile's evaluations do not repeat them.  A cdf evaluation is
// then one incomplete gamma call, one logarithm and per term a few
// additions and at most one exponential.  The two additions of the running
// sum lt form a chain that each term waits for; evaluating four values of x
// side by side lets the chains overlap.
//
// The evaluation gives exactly the series' result but skips work that cannot
// change it: exponentials of terms too small to change P, and the terms
// after the point where every later term or addend is provably too small to
// change P or S.  The bounds rest on the logarithm of term i being lt + i lx
// - (ln(df) + ... + ln(df + 2i - 2)) up to a rounding that `slack` bounds.
class Mixture {
 public:
  Mixture(double df, double lambda);

  // P(X <= x) for x > 0.
  double Cdf(double x, Convergence* status) const;
  // The same for kLanes values x[j] > 0, each with its own status[j].
  void Cdfs(const double* x, double* value, Convergence* status) const;

 private:
  // One evaluation between its terms.
  struct Lane {
    Convergence* status = nullptr;
    double value = 0;  // the result, once known
    double P = 0;
    double lx = 0;
    double lt = 0;
    double S = 0;
    double cut = 0;  // terms whose logarithm lies below this leave P as it is
    double slack = 0;
    std::size_t below = 0;  // the number of logTerm_[i] below lx
    std::size_t i = 1;      // the next term
  };

  // Starts an evaluation; false when its value is known without going
  // through the terms.
  bool Start(double x, Lane& lane, Convergence* status) const;
  // The terms from lane.i on.
  double Run(const Lane& lane) const;
  // Takes four lanes together through the terms before their peaks where
  // no term of any lane changes its P.
  void RunTogether(Lane& a, Lane& b, Lane& c, Lane& d) const;
  // The logarithm below which a term is smaller than a quarter of the
  // spacing at P by a factor e, so that P - t is P.
  double CutFor(double P) const;
  // The series term by term, every exponential taken and nothing skipped:
  // for the arguments where the bounds that let the evaluation skip work do
  // not hold (a logarithm that is not finite, terms that may not stay
  // finite).
  double TermByTerm(double P, double lx, double lt, double S) const;
  // S after the terms from `from` on, when the central probability stays P.
  double ConstantP(double S, double P, std::size_t from) const;
  // S after every term, when the central probability stays P (the value for
  // P = 1 formed once).
  double AtConstantP(double S, double P) const;
  double Finish(double S, Convergence* status) const;

  double df_;
  double h_;
  double lnGammaH_;
  double ln2_;
  std::vector<double> weight_;   // weight_[i], i = 0 .. terms
  std::vector<double> logTerm_;  // logTerm_[i] = ln(df + 2i - 2), i = 1 .. terms
  std::vector<double> logSum_;   // logSum_[i] = logTerm_[1] + ... + logTerm_[i]
  // The largest of weight_[i] .. weight_[terms].
  std::vector<double> largestAfter_;
  std::size_t terms_ = 0;
  double logTerms_ = 0;
  // The first term from 1 on with a positive weight (terms_ + 1: none).
  std::size_t first_ = 0;
  // The series ended on its own stop, or every weight after the first was
  // exactly 0 (c so small that it halves to 0).
  bool converged_ = false;
  bool logTermsSorted_ = false;
  double logTermBound_ = 0;  // the largest |logTerm_[i]|
  // S for P = 1 throughout, formed when first needed.
  mutable bool atOneKnown_ = false;
  mutable double atOne_ = 0;
};

Mixture::Mixture(double df, double lambda)
    : df_(df), h_(df / 2), lnGammaH_(LnGamma(df / 2)), ln2_(std::log(2.0)) {
  const double c = lambda / 2;
  double lw = -c;
  const double lc = std::log(c);
  weight_.push_back(std::exp(lw));
  logTerm_.push_back(0);
  logSum_.push_back(0);
  bool started = false;
  bool stopped = false;
  for (double i = 1; i <= kTermLimit; i = i + 1) {
    lw = lc - std::log(i) + lw;
    const double w = std::exp(lw);
    weight_.push_back(w);
    logTerm_.push_back(std::log(df + 2 * i - 2));
    logSum_.push_back(logSum_.back() + logTerm_.back());
    if (!started) {
      if (w > 0) {
        started = true;
        first_ = weight_.size() - 1;
      }
    } else if (w == 0) {
      stopped = true;
      break;
    }
  }
  terms_ = weight_.size() - 1;
  logTerms_ = std::log(static_cast<double>(terms_));
  if (!started) first_ = terms_ + 1;
  converged_ = stopped || (weight_[0] > 0 && !started);
  logTermsSorted_ = std::is_sorted(logTerm_.begin() + 1, logTerm_.end());
  logTermBound_ = std::max(std::fabs(logTerm_[1]), std::fabs(logTerm_.back()));
  largestAfter_.assign(terms_ + 2, 0.0);
  for (std::size_t i = terms_ + 1; i-- > 0;)
    largestAfter_[i] = std::max(largestAfter_[i + 1], weight_[i]);
}

double Mixture::Finish(double S, Convergence* status) const {
  if (!converged_) detail::LimitReached(status);
  detail::Count(status, static_cast<std::int32_t>(terms_));
  if (S < 0) S = 0;
  if (S > 1) S = 1;
  return S;
}

double Mixture::TermByTerm(double P, double lx, double lt, double S) const {
  for (std::size_t i = 1; i <= terms_; ++i) {
    lt = lt + lx - logTerm_[i];
    const double t = std::exp(lt);
    P = P - t;
    S = S + weight_[i] * P;
  }
  return S;
}

double Mixture::AtConstantP(double S, double P) const {
  if (P != 1) return ConstantP(S, P, 1);
  if (!atOneKnown_) {
    atOne_ = ConstantP(S, P, 1);
    atOneKnown_ = true;
  }
  return atOne_;
}

double Mixture::ConstantP(double S, double P, std::size_t from) const {
  if (P == 0) return S;  // every addend is +0
  const double* weight = weight_.data();
  std::size_t i = std::max(from, first_);
  // In blocks of 32 terms: once no later addend can reach a quarter of the
  // spacing at S, S is final.
  while (i <= terms_) {
    const std::size_t last = std::min(terms_, i | 31);
    for (; i <= last; ++i)
      S = S + weight[i] * P;
    if (i <= terms_ && 2 * largestAfter_[i] * std::fabs(P) < QuarterSpacing(S)) break;
  }
  return S;
}

bool Mixture::Start(double x, Lane& lane, Convergence* status) const {
  lane.status = status;
  const double P = ChiSquareCdf(x, df_, status);
  const double lx = std::log(x);
  const double lt = (h_ - 1) * (lx - ln2_) - x / 2 - lnGammaH_;
  const double S = weight_[0] * P;
  const auto known = [&](double value) {
    lane.value = Finish(value, status);
    return false;
  };
  if (lt == -detail::kInfinity && std::isfinite(P) && std::isfinite(lx) &&
      std::isfinite(logTermBound_)) {
    // The first term's logarithm is -inf (ln Gamma(df/2) overflows for df
    // beyond some 5e305): so is every later one, each term is exactly 0 and
    // P stays the central probability throughout.
    return known(AtConstantP(S, P));
  }
  if (!std::isfinite(P) || !std::isfinite(lx) || !std::isfinite(lt) || !logTermsSorted_) {
    return known(TermByTerm(P, lx, lt, S));
  }

  // The logarithm of term i rises while logTerm_[i] < lx and falls after,
  // so without rounding its largest value lies at `peak`.  `slack` bounds
  // the rounding of the running sum over all terms: no term's logarithm
  // exceeds `ceiling`, and past the peak none exceeds an earlier one by
  // more than `slack`.
  const std::size_t below = static_cast<std::size_t>(
      std::lower_bound(logTerm_.begin() + 1, logTerm_.end(), lx) - (logTerm_.begin() + 1));
  const std::size_t peak = std::max<std::size_t>(below, 1);
  const double magnitude =
      std::fabs(lt) + static_cast<double>(terms_) * (std::fabs(lx) + logTermBound_);
  const double slack = 8 * static_cast<double>(terms_ + 1) * 0x1p-53 * magnitude;
  const double ceiling = lt + static_cast<double>(peak) * lx - logSum_[peak] + slack;
  if (!(ceiling < kFiniteLog)) return known(TermByTerm(P, lx, lt, S));

  // From here every term and every P is finite, so a weight of exactly 0
  // leaves S as it is (S is never -0).
  if (first_ > terms_) return known(S);

  if (ceiling < CutFor(P)) {
    // No term changes P: it stays the central probability.
    return known(AtConstantP(S, P));
  }
  lane.P = P;
  lane.lx = lx;
  lane.lt = lt;
  lane.S = S;
  lane.cut = CutFor(P);
  lane.slack = slack;
  lane.below = below;
  lane.i = 1;
  return true;
}

double Mixture::CutFor(double P) const {
  const int e = Exponent(P) - 54;
  return e < -1022 ? kExpUnderflow : std::max(kExpUnderflow, e * ln2_ - 1);
}

double Mixture::Run(const Lane& lane) const {
  double P = lane.P;
  const double lx = lane.lx;
  double lt = lane.lt;
  double S = lane.S;
  double cut = lane.cut;
  const double* logTerm = logTerm_.data();
  const double* weight = weight_.data();
  std::size_t i = lane.i;
  // In blocks of 32 terms, each checked once past the peak.
  while (i <= terms_) {
    const std::size_t last = std::min(terms_, i | 31);
    while (i <= last) {
      // A stretch of terms too small to change P: only S moves.
      for (; i <= last; ++i) {
        lt = lt + lx - logTerm[i];
        if (lt >= cut) break;
        if (i >= first_) S = S + weight[i] * P;
      }
      if (i > last) break;
      // Term i may change P.
      const double before = P;
      P = P - std::exp(lt);
      if (P != before) cut = CutFor(P);
      if (i >= first_) S = S + weight[i] * P;
      ++i;
    }
    if (last < lane.below) continue;
    // Past the peak no later term exceeds exp(lt + slack).  When that is
    // below the cut, no later term changes P; when also each later P, at
    // most |P| + terms exp(lt + slack), times the largest later weight stays
    // below a quarter of the spacing at S, no later addend changes S.
    const double ceiling = lt + lane.slack;
    if (ceiling < cut) return Finish(ConstantP(S, P, last + 1), lane.status);
    const double largest = largestAfter_[last + 1];
    if (8 * largest * std::fabs(P) < QuarterSpacing(S) &&
        ceiling + logTerms_ + std::log(largest) + 4 < (Exponent(S) - 54) * ln2_) {
      return Finish(S, lane.status);
    }
  }
  return Finish(S, lane.status);
}

void Mixture::RunTogether(Lane& a, Lane& b, Lane& c, Lane& d) const {
  // Before its peak a lane does nothing but its running sum and S until a
  // term reaches its cut; each lane stops where the first lane reaches a
  // cut, and Run takes each on from there.
  const std::size_t end = std::min({a.below, b.below, c.below, d.below});
  double lta = a.lt, ltb = b.lt, ltc = c.lt, ltd = d.lt;
  const double lxa = a.lx, lxb = b.lx, lxc = c.lx, lxd = d.lx;
  const double cuta = a.cut, cutb = b.cut, cutc = c.cut, cutd = d.cut;
  const double Pa = a.P, Pb = b.P, Pc = c.P, Pd = d.P;
  double Sa = a.S, Sb = b.S, Sc = c.S, Sd = d.S;
  std::size_t i = 1;
  for (; i < end; ++i) {
    const double L = logTerm_[i];
    const double na = lta + lxa - L;
    const double nb = ltb + lxb - L;
    const double nc = ltc + lxc - L;
    const double nd = ltd + lxd - L;
    if ((na >= cuta) | (nb >= cutb) | (nc >= cutc) | (nd >= cutd)) break;
    lta = na;
    ltb = nb;
    ltc = nc;
    ltd = nd;
    if (i >= first_) {
      const double w = weight_[i];
      Sa = Sa + w * Pa;
      Sb = Sb + w * Pb;
      Sc = Sc + w * Pc;
      Sd = Sd + w * Pd;
    }
  }
  a.lt = lta;
  b.lt = ltb;
  c.lt = ltc;
  d.lt = ltd;
  a.S = Sa;
  b.S = Sb;
  c.S = Sc;
  d.S = Sd;
  a.i = b.i = c.i = d.i = i;
}

double Mixture::Cdf(double x, Convergence* status) const {
  Lane lane;
  return Start(x, lane, status) ? Run(lane) : lane.value;
}

void Mixture::Cdfs(const double* x, double* value, Convergence* status) const {
  std::array<Lane, kLanes> lanes;
  std::array<Lane*, kLanes> running{};
  std::size_t k = 0;
  for (std::size_t j = 0; j < kLanes; ++j) {
    if (Start(x[j], lanes[j], &status[j])) running[k++] = &lanes[j];
  }
  static_assert(kLanes == 4, "RunTogether takes four lanes");
  if (k == kLanes) RunTogether(*running[0], *running[1], *running[2], *running[3]);
  for (std::size_t j = 0; j < k; ++j)
    running[j]->value = Run(*running[j]);
  for (std::size_t j = 0; j < kLanes; ++j)
    value[j] = lanes[j].value;
}

}  // namespace

double NoncentralChiSquareCdf(double x, double df, double lambda, Convergence* status) {
  if (x <= 0 || df <= 0) return 0;
  if (lambda <= 0) return ChiSquareCdf(x, df, status);
  return Mixture(df, lambda).Cdf(x, status);
}

double InvNoncentralChiSquare(double p, double df, double lambda, Convergence* status) {
  if (p < 0 || df <= 0) return 0;
  if (p > 1) return detail::Sentinel(status, detail::kStandInSixNines);

  // The weights depend on df and lambda only: formed once for every
  // evaluation.
  std::optional<Mixture> mixture;
  if (!(lambda <= 0)) mixture.emplace(df, lambda);
  // An evaluation that ends on its term limit ends the search: the series'
  // length depends on lambda alone, so every later evaluation would end on it
  // too, and a search over such values finds nothing.
  bool unconverged = false;
  const auto merge = [&](const Convergence& one) {
    unconverged = unconverged || one.limitReached;
    detail::Merge(status, one);
    detail::Count(status, one.count);
  };
  const auto cdf = [&](double at) {
    if (at <= 0) return 0.0;
    Convergence one;
    const double value = mixture ? mixture->Cdf(at, &one) : ChiSquareCdf(at, df, &one);
    merge(one);
    return value;
  };

  std::int16_t n = 0;
  const auto fail = [&] {
    detail::LimitReached(status);
    detail::Count(status, n);
    return detail::kNaN;
  };

  double x = 1.0;
  double f = cdf(x);
  n = static_cast<std::int16_t>(n + 1);
  if (std::isnan(f) || unconverged) return fail();
  double lo;
  double hi;
  if (f < p) {
    // Probes 17, 25, 33, ...; lo stays 1.  The probes do not depend on the
    // values, so they are evaluated kLanes at a time, each with its own
    // status; those after the probe that ends the search are dropped.
    lo = x;
    hi = x + 8.0;
    // The probes run 17, 25, ... up to the one that spends the count.
    const double reach = hi + 8.0 * (kSearchEvaluationBound - 1);
    std::array<double, kLanes> probe{};
    std::array<double, kLanes> value{};
    std::array<Convergence, kLanes> probeStatus{};
    std::size_t next = kLanes;
    while (f < p) {
      if (n == kSearchEvaluationBound) return fail();
      if (n == kReachCheckAfter) {
        Convergence far;
        const double atReach = mixture ? mixture->Cdf(reach, &far) : ChiSquareCdf(reach, df, &far);
        if (!far.limitReached && atReach < p - kReachMargin) {
          n = kSearchEvaluationBound;
          return fail();
        }
      }
      if (!mixture) {
        x = hi + 8.0;
        f = cdf(x);
      } else {
        if (next == kLanes) {
          double at = hi;
          for (std::size_t j = 0; j < kLanes; ++j) {
            at = at + 8.0;
            probe[j] = at;
            probeStatus[j] = Convergence{};
          }
          mixture->Cdfs(probe.data(), value.data(), probeStatus.data());
          next = 0;
        }
        x = probe[next];
        f = value[next];
        merge(probeStatus[next]);
        ++next;
      }
      n = static_cast<std::int16_t>(n + 1);
      if (std::isnan(f) || unconverged) return fail();
      hi = x;
    }
  } else if (f > p) {
    // Probes 0.5, 0.25, ...; hi stays 1.  The probe reaches 0 after some
    // 1075 halvings, where the probability is 0.
    hi = x;
    lo = x;
    while (f > p) {
      if (n == kSearchEvaluationBound) return fail();
      x = lo * 0.5;
      f = cdf(x);
      n = static_cast<std::int16_t>(n + 1);
      if (std::isnan(f) || unconverged) return fail();
      lo = x;
    }
  } else {
    hi = lo = x;
  }

  // The bisection shares the budget with the bracket search.  A closed
  // bracket ends it as the budget would: every further step would evaluate
  // the same midpoint and keep the bracket.  An end with the residual still
  // too large is marked unless the bracket has shrunk to neighbouring
  // doubles.
  detail::QuantileSearch search{lo, hi, x, f, n};
  constexpr detail::BisectionRules kRules{kEvaluationLimit,
                                          detail::ClosedBracket::EvaluateOnceSpendBudget, true};
  const auto evaluate = [&](double at, double& value) {
    value = cdf(at);
    return std::isnan(value) || unconverged ? detail::Evaluation::Failed
                                            : detail::Evaluation::Value;
  };
  if (detail::Bisect(p, kRules, search, status, evaluate) != detail::Evaluation::Value) {
    n = search.n;
    return fail();
  }
  return search.x;
}

EntryOutcome ChiSquareEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double value = x(3);
  if (!(1 <= df && 0 <= ncp && 0 <= value)) {
    return EntryOutcome::Rejected("1 <= DF, 0 <= NCP, 0 <= X");
  }
  Convergence status;
  const double p =
      ncp == 0 ? ChiSquareCdf(value, df, &status) : NoncentralChiSquareCdf(value, df, ncp, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseChiSquareEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double p = x(3);
  if (!(1 <= df && 0 <= ncp && 0 <= p && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF, 0 <= NCP, 0 <= P < 1");
  }
  Convergence status;
  const double quantile =
      ncp == 0 ? InvChiSquare(p, df, &status) : InvNoncentralChiSquare(p, df, ncp, &status);
  EntryOutcome out;
  out.Value(0, quantile, 0.0, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
