// Noncentral beta and F distributions.
//
// The noncentral beta distribution with shapes a, b and noncentrality lambda
// is the Poisson mixture sum_j e^-c c^j / j! I_x(a + j, b), c = lambda / 2.
// NoncentralBetaCdf sums it in the manner of Applied Statistics algorithm
// AS 226 (Lenth, 1987): one incomplete beta for term 0, each later tail
// I_x(a + j, b) obtained from the one before by subtracting the decrement
// x^(a+j) (1 - x)^b / ((a + j) B(a + j, b)), and the series stopped once the
// next tail times the Poisson weight not yet used is at most Precision.  The
// Poisson weights and the decrements are carried as logarithms, so that a
// weight e^-c that underflows for a large noncentrality does not stop the
// later terms.  InvNoncentralBeta bisects on [0, 1]; the F functions reach
// the beta ones through y = df1 f / (df1 f + df2), a = df1 / 2, b = df2 / 2.
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// Terms that follow term 0 of the series at most.
constexpr std::int16_t kSeriesTerms = 10000;

// Evaluations of the bisection after its first one at most.
constexpr std::int16_t kEvaluations = 1000;

// The noncentral beta series for one set of shapes and noncentrality, x left
// open.  Everything in it that does not depend on x is formed once and kept:
// ln B(a, b) (also for the incomplete beta of term 0), ln a, e^-c, and for
// every term j the logarithm of (a + b + j - 1) / (a + j), the logarithm of
// the Poisson weight and the Poisson weight not yet used, formed as the
// terms are first reached.  A quantile search that evaluates the series at a
// thousand points pays for these once.  Each kept value comes from the same
// operations in the same order as in a lone evaluation, so results do not
// depend on whether the series was used before.
class NoncentralBetaSeries {
 public:
  // Requires a > 0, b > 0, lambda >= 0.
  NoncentralBetaSeries(double a, double b, double lambda)
      : a_(a),
        b_(b),
        lambda_(lambda),
        c_(lambda * 0.5),
        lc_(lambda > 0 ? std::log(c_) : 0),
        sumAB_(a + b),
        lbeta_(detail::LogBeta(a, b)),
        la_(std::log(a)),
        q0_(std::exp(-c_)),
        r0_(1 - q0_) {}

  double Cdf(double x, Convergence* status) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double e = Precision;
    const double lx = std::log(x);

    double tail = detail::IncBetaWithLogBeta(x, a_, b_, lbeta_, status);
    if (std::isnan(tail)) return detail::kNaN;  // the incomplete beta failed
    double lg = a_ * lx + b_ * std::log(1 - x) - lbeta_ - la_;
    double g = std::exp(lg);
    double sum = q0_ * tail;

    // ln of the tail, kept while the tail stays the same (the decrements
    // soon underflow to 0 for a small x).
    double loggedTail = detail::kNaN;
    double logTail = detail::kNaN;
    std::int16_t j = 0;
    double bound = 0;
    do {
      j = static_cast<std::int16_t>(j + 1);
      const Term& term = TermAt(j);
      tail = tail - g;
      lg = lg + lx + term.ratioLog;
      g = detail::ExpOrZero(lg);
      double remaining = r0_;
      if (lambda_ > 0) {
        remaining = term.remaining;
        // A tail that rounding has made zero or negative adds nothing; a NaN
        // one is carried into the sum.  A term whose weight lies below the
        // least double adds +0 when the tail is at most 1.
        if (!(tail <= 0)) {
          if (term.weightLog < detail::kExpUnderflow && tail <= 1) {
            sum = sum + 0.0;
          } else {
            if (!(tail == loggedTail)) {
              loggedTail = tail;
              logTail = std::log(tail);
            }
            const double y = logTail + term.weightLog;
            sum = sum + detail::ExpOrZero(y);
          }
        }
      }
      bound = (tail - g) * remaining;
    } while (j < kSeriesTerms && bound > e);

    if (bound > e) detail::LimitReached(status);
    detail::Count(status, j);
    return sum;
  }

 private:
  struct Term {
    double ratioLog;   // ln((a + b + j - 1) / (a + j))
    double weightLog;  // ln of the Poisson weight of term j
    double remaining;  // the Poisson weight left after term j
  };

  // The x-free parts of term j (1 <= j <= kSeriesTerms), formed on first
  // use from those of term j - 1.
  const Term& TermAt(std::int16_t j) {
    const auto index = static_cast<std::size_t>(j - 1);
    if (index < terms_.size()) return terms_[index];
    const double dj = j;
    Term term{};
    term.ratioLog = std::log((sumAB_ + dj - 1) / (a_ + dj));
    if (lambda_ > 0) {
      const double lq = index == 0 ? -c_ : terms_.back().weightLog;
      const double r = index == 0 ? r0_ : terms_.back().remaining;
      term.weightLog = lq + lc_ - std::log(dj);
      term.remaining = r - std::exp(term.weightLog);
    }
    terms_.push_back(term);
    return terms_.back();
  }

  double a_;
  double b_;
  double lambda_;
  double c_;
  double lc_;
  double sumAB_;
  double lbeta_;
  double la_;
  double q0_;
  double r0_;
  std::vector<Term> terms_;
};

// A failing evaluation (NaN) ends a search at once: its value is NaN.
double Failed(std::int16_t evaluations, Convergence* status) {
  detail::Count(status, evaluations);
  return detail::kNaN;
}

}  // namespace

double NoncentralBetaCdf(double x, double a, double b, double lambda, Convergence* status) {
  if (lambda < 0 || a <= 0 || b <= 0) return 0;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  NoncentralBetaSeries series(a, b, lambda);
  return series.Cdf(x, status);
}

double InvNoncentralBeta(double p, double a, double b, double lambda, Convergence* status) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (a <= 0 || b <= 0 || lambda < 0) return 0;
  NoncentralBetaSeries series(a, b, lambda);

  const auto evaluate = [&](double at, double& value) {
    value = series.Cdf(at, status);
    return std::isnan(value) ? detail::Evaluation::Failed : detail::Evaluation::Value;
  };
  detail::QuantileSearch search{0, 1, 0, 0, 0};
  if (detail::Probe(search, 0.5, evaluate) != detail::Evaluation::Value) {
    return Failed(search.n, status);
  }
  search.Narrow(p);
  // A closed bracket ends the bisection at its midpoint, evaluated once.
  constexpr detail::BisectionRules kRules{kEvaluations, detail::ClosedBracket::EvaluateOnce, true};
  if (detail::Bisect(p, kRules, search, status, evaluate) != detail::Evaluation::Value) {
    return Failed(search.n, status);
  }
  return search.x;
}

double NoncentralFCdf(double f, double df1, double df2, double lambda, Convergence* status) {
  if (f < 0 || df1 <= 0 || df2 <= 0 || lambda < 0) return 0;
  double y = df1 * f;
  y = y / (y + df2);
  return NoncentralBetaCdf(y, df1 / 2, df2 / 2, lambda, status);
}

double InvNoncentralF(double p, double df1, double df2, double lambda, Convergence* status) {
  if (p <= 0 || df1 <= 0 || df2 <= 0 || lambda < 0) return 0;
  if (p >= 1) return detail::Sentinel(status, detail::kStandInSixNines);
  const double x = InvNoncentralBeta(p, df1 / 2, df2 / 2, lambda, status);
  // A beta quantile of exactly 1 has no finite F quantile.
  if (1 - x != 0) return df2 / df1 * x / (1 - x);
  return detail::Sentinel(status, 0);
}

EntryOutcome BetaEntry(InputVector& x) {
  const double a = x(1);
  const double b = x(2);
  const double ncp = x(3);
  const double value = x(4);
  if (!(a > 0 && b > 0 && ncp >= 0 && value >= 0 && value <= 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= NCP, 0 <= X <= 1");
  }
  Convergence status;
  const double p =
      ncp == 0 ? IncBeta(value, a, b, &status) : NoncentralBetaCdf(value, a, b, ncp, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseBetaEntry(InputVector& x) {
  const double a = x(1);
  const double b = x(2);
  const double ncp = x(3);
  const double p = x(4);
  if (!(a > 0 && b > 0 && ncp >= 0 && p >= 0 && p <= 1)) {
    return EntryOutcome::Rejected("0 < A, 0 < B, 0 <= NCP, 0 <= P <= 1");
  }
  Convergence status;
  const double quantile =
      ncp == 0 ? InvIncBeta(p, a, b, &status) : InvNoncentralBeta(p, a, b, ncp, &status);
  EntryOutcome out;
  out.Value(0, quantile, 0.0, 1.0, status);
  return out;
}

EntryOutcome FEntry(InputVector& x) {
  const double df1 = x(1);
  const double df2 = x(2);
  const double ncp = x(3);
  const double f = x(4);
  if (!(df1 >= 1 && df2 >= 1 && ncp >= 0 && f >= 0)) {
    return EntryOutcome::Rejected("1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= F");
  }
  Convergence status;
  const double p =
      ncp == 0 ? FCdf(f, df1, df2, &status) : NoncentralFCdf(f, df1, df2, ncp, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseFEntry(InputVector& x) {
  const double df1 = x(1);
  const double df2 = x(2);
  const double ncp = x(3);
  const double p = x(4);
  if (!(df1 >= 1 && df2 >= 1 && ncp >= 0 && p >= 0 && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF1, 1 <= DF2, 0 <= NCP, 0 <= P < 1");
  }
  Convergence status;
  const double quantile =
      ncp == 0 ? InvF(p, df1, df2, &status) : InvNoncentralF(p, df1, df2, ncp, &status);
  EntryOutcome out;
  out.Value(0, quantile, 0.0, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
