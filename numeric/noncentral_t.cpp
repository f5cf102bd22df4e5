// Noncentral t distribution.
//
// NoncentralTCdf is Applied Statistics algorithm AS 243 (Lenth, 1989): for
// t >= 0 and x = t^2 / (t^2 + df) it sums Guenther's twin series
//   sum over j of p_j I_x(j + 1/2, df/2) + q_j I_x(j + 1, df/2) + P(Z > delta)
// with Poisson weights p_j and q_j, and reflects negative t through
// P(T <= t | delta) = 1 - P(T <= -t | -delta).  The weights and the
// incomplete-beta decrements are carried as logarithms, so that a weight that
// underflows at the start does not stop the later terms; the error bound is
// Precision and the series stops after 9999 repetitions.  InvNoncentralT
// brackets the quantile in steps of 2 from 3 and bisects, with 1000
// evaluations shared by the search and the bisection.
//
// Noncentrality 0 needs no case of its own: the weights after the first odd
// one vanish and the series gives the central t probability.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

using detail::kInt16Max;
// The series meets exponentials below kExpUnderflow at every repetition (the
// weights of a large noncentrality start far below it, and so do the
// decrements for large df): ExpOrZero gives them as 0 without the library's
// slow underflow path.
using detail::ExpOrZero;

namespace {

// The series repeats while en < 10000, so at most 9999 times.
constexpr double kSeriesLimit = 10000.0;
constexpr std::size_t kRepetitions = 9999;
constexpr double kR2Pi = 0.797884560802865;  // sqrt(2 / pi)
constexpr double kAlnRm2 = 0.5723649429247;  // ln sqrt(pi)

// The series forms b ln(1 - x) from 1 - x and ln B(1/2, b) from two
// log-gammas near b ln b, and their rounding grows with df: measured against
// an independent evaluation it costs about 1e-10 at df = 1e6, 1e-8 at 1e8,
// 3e-5 at 1e11, and the values are meaningless from about 1e15.  Above 1e6
// the probability cannot be held to ten decimals, so none is given.
constexpr double kLargestDf = 1e6;

constexpr std::int16_t kInvEvaluations = 1000;  // shared by the search and the bisection

// The work of one quantile, counted in incomplete-beta terms; a series
// repetition costs about as much as two of them.  The bracket search has no
// limit of its own, and its probes can each need thousands of repetitions
// (noncentrality near 130, few degrees of freedom, P near 0 or 1).  The
// bound is twice the 1001 evaluations of 9999 repetitions that a search
// ending within the shared count and its bisection can need (or 80
// evaluations whose incomplete beta needs all its 500,000 terms); it is spent
// in about 0.3 s.
constexpr std::int64_t kRepetitionWork = 2;
constexpr std::int64_t kInvWorkBound = 40000000;

// The parts of the series that do not depend on t: the Poisson weights of
// the noncentrality, the mass s they leave, and the step factors of the
// incomplete-beta decrements, built as far as a series has reached.  Every
// evaluation of one quantile shares them; each is formed exactly as the
// series forms it.
class SeriesTerms {
 public:
  struct Term {
    double p;         // the odd weight p_j
    double q;         // |q_j|
    double s;         // 0.5 minus the odd weights up to p_j
    double oddStep;   // ln((a + b - 1) / a) with a = j + 1/2
    double evenStep;  // ln((a + b - 1/2) / (a + 1/2))
  };

  // d = |delta|, b = df / 2.
  SeriesTerms(double d, double b) : b_(b) {
    const double lambda = d * d;
    llambda_ = std::log(lambda);
    lp_ = std::log(0.5) - 0.5 * lambda;
    lq_ = std::log(kR2Pi) + lp_ + std::log(d);
    first_.p = std::exp(lp_);
    first_.q = std::exp(lq_);
    first_.s = 0.5 - first_.p;
    albeta_ = kAlnRm2 + LnGamma(b) - LnGamma(0.5 + b);
    lb_ = std::log(b);
  }

  const Term& First() const { return first_; }
  double Albeta() const { return albeta_; }
  double LnB() const { return lb_; }

  // The terms of repetition j = 1, 2, ..., kRepetitions.
  const Term& At(std::size_t j) {
    if (terms_.empty()) terms_.reserve(kRepetitions);
    while (terms_.size() < j)
      Extend();
    return terms_[j - 1];
  }

 private:
  void Extend() {
    const double en = static_cast<double>(terms_.size() + 1);
    const double a = 0.5 + en;
    const double s = terms_.empty() ? first_.s : terms_.back().s;
    Term term;
    term.oddStep = std::log((a + b_ - 1) / a);
    term.evenStep = std::log((a + b_ - 0.5) / (a + 0.5));
    lp_ = lp_ + llambda_ - std::log(2 * en);
    lq_ = lq_ + llambda_ - std::log(2 * en + 1);
    term.p = ExpOrZero(lp_);
    term.q = ExpOrZero(lq_);
    term.s = s - term.p;
    terms_.push_back(term);
  }

  double b_;
  double llambda_;
  double lp_;
  double lq_;
  double albeta_;
  double lb_;
  Term first_{};
  std::vector<Term> terms_;
};

// NoncentralTCdf with the terms of its noncentrality and degrees of freedom;
// adds the work of the evaluation to `work`.
double Probability(double t, double df, double delta, SeriesTerms& terms, Convergence* status,
                   std::int64_t& work) {
  double r = 0;
  if (df <= 0) return 0;

  const bool reflected = t < 0;
  double d = reflected ? -delta : delta;
  const bool negative = d < 0;
  if (negative) d = -d;

  double en = 1;
  const double tt = t * t;
  // Far enough out that 1 - x is 0 (or t^2 overflows) the probability is at
  // its limit: ln(1 - x) has no value there.
  if (std::isinf(tt)) return t > 0 ? 1 : 0;
  const double denominator = tt + df;
  // t^2 and df are finite but their sum is not: x cannot be formed.
  if (std::isinf(denominator)) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  const double x = tt / denominator;

  if (x > 0) {
    const double omx = 1 - x;
    if (omx == 0) return t > 0 ? 1 : 0;
    if (df > kLargestDf) {
      detail::LimitReached(status);
      return detail::kNaN;
    }
    const double lx = std::log(x);
    const SeriesTerms::Term& first = terms.First();
    double p = first.p;
    double q = negative ? -first.q : first.q;

    const double a = 0.5;
    const double b = 0.5 * df;
    Convergence beta;
    double xodd = IncBeta(x, a, b, &beta);
    detail::Merge(status, beta);
    work += beta.count;
    const double lrxb = b * std::log(omx);
    double lgodd = std::log(2.0) + lrxb + a * lx - terms.Albeta();
    double xeven = 1 - std::pow(omx, b);
    double lgeven = terms.LnB() + lx + lrxb;
    r = p * xodd + q * xeven;

    // The next odd decrement, formed once for the error bound and for the
    // following repetition.
    double godd = ExpOrZero(lgodd);
    double e = 0;
    std::size_t j = 0;
    do {
      // Repetition j works with a = j + 1/2.
      const SeriesTerms::Term& term = terms.At(++j);
      xodd = xodd - godd;
      xeven = xeven - ExpOrZero(lgeven);
      lgodd = lgodd + lx + term.oddStep;
      lgeven = lgeven + lx + term.evenStep;
      p = term.p;
      q = negative ? -term.q : term.q;
      const double s = term.s;
      en = en + 1;
      r = r + p * xodd + q * xeven;
      godd = ExpOrZero(lgodd);
      e = 2 * s * (xodd - godd);
    } while (e > Precision && en < kSeriesLimit);
    work += static_cast<std::int64_t>(j) * kRepetitionWork;
    if (!(e <= Precision)) detail::LimitReached(status);
  }

  if (negative) d = -d;
  r = r + (1 - NormalCdf(d, status));
  if (reflected) r = 1 - r;
  if (r < 0) r = 0;
  if (r > 1) r = 1;
  detail::Count(status, static_cast<std::int32_t>(en - 1));
  return r;
}

}  // namespace

double NoncentralTCdf(double t, double df, double delta, Convergence* status) {
  SeriesTerms terms(std::fabs(delta), 0.5 * df);
  std::int64_t work = 0;
  return Probability(t, df, delta, terms, status, work);
}

double InvNoncentralT(double p, double df, double delta, Convergence* status) {
  if (p < 0 || df <= 0) return detail::Sentinel(status, -detail::kStandInSixNines);
  if (p > 1) return detail::Sentinel(status, detail::kStandInSixNines);

  SeriesTerms terms(std::fabs(delta), 0.5 * df);
  std::int64_t work = 0;
  detail::QuantileSearch search;
  // One evaluation at `at`.  A 16-bit count that would pass its largest
  // value ends the search, and so does the work bound; so does an evaluation
  // that did not converge or has no value, since no later answer could be
  // trusted.
  const auto evaluate = [&](double at, double& value) {
    if (search.n == kInt16Max || work > kInvWorkBound) return detail::Evaluation::Refused;
    Convergence one;
    value = Probability(at, df, delta, terms, &one, work);
    detail::Merge(status, one);
    return !one.limitReached && !std::isnan(value) ? detail::Evaluation::Value
                                                   : detail::Evaluation::Failed;
  };
  const auto probe = [&](double at) {
    return detail::Probe(search, at, evaluate) == detail::Evaluation::Value;
  };
  const auto fail = [&] {
    detail::LimitReached(status);
    detail::Count(status, search.n);
    return detail::kNaN;
  };

  if (!probe(3.0)) return fail();
  if (search.f < p) {
    // Probes 7, 9, 11, ...; lo stays at 3.
    search.lo = search.x;
    search.hi = search.x + 2;
    while (search.f < p) {
      if (!probe(search.hi + 2)) return fail();
      search.hi = search.x;
    }
  } else if (search.f > p) {
    // Probes 1, -1, -3, ...; hi stays at 3.
    search.hi = search.x;
    search.lo = search.x;
    while (search.f > p) {
      if (!probe(search.lo - 2)) return fail();
      search.lo = search.x;
    }
  } else {
    search.hi = search.lo = search.x;
  }

  // An end with the residual still too large is marked, on a closed bracket
  // too (its midpoint is evaluated once, and the search then ends as on a
  // spent count): the shared count ran out because a long search left the
  // bisection too few steps, or the bracket closed on a step of the cdf.  The
  // density of T is below 0.4, so within the reach of the search
  // (|t| < 65,540) the cdf moves by less than 6e-12 from one double to the
  // next: a step above Precision is rounding in the incomplete beta (where
  // it changes tails), not a quantile.
  constexpr detail::BisectionRules kRules{kInvEvaluations,
                                          detail::ClosedBracket::EvaluateOnceSpendBudget, false};
  if (detail::Bisect(p, kRules, search, status, evaluate) != detail::Evaluation::Value) {
    return fail();
  }
  return search.x;
}

EntryOutcome TEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double value = x(3);
  if (!(df >= 1 && ncp >= 0)) return EntryOutcome::Rejected("1 <= DF, 0 <= NCP");
  Convergence status;
  const double p = ncp == 0 ? TCdf(value, df, &status) : NoncentralTCdf(value, df, ncp, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseTEntry(InputVector& x) {
  const double df = x(1);
  const double ncp = x(2);
  const double p = x(3);
  if (!(df >= 1 && p > 0 && p < 1)) return EntryOutcome::Rejected("1 <= DF, 0 < P < 1");
  Convergence status;
  const double t = ncp == 0 ? InvT(p, df, &status) : InvNoncentralT(p, df, ncp, &status);
  EntryOutcome out;
  out.Value(0, t, -detail::kInfinity, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
