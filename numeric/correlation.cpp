// Distribution of the sample correlation coefficient.
//
// CorrelationCdf gives P(R <= r) for the correlation coefficient R of n pairs
// drawn from a bivariate normal population with correlation rho.  For rho = 0
// it is a central t probability with n - 2 degrees of freedom.  Otherwise it
// is a series of central F probabilities with (2k + 1, n - 2) and
// (2k + 2, n - 2) degrees of freedom, weighted by powers of rho^2, plus a
// tail term from one F probability with (1, n - 1) degrees of freedom;
// negative r goes through P(R <= r | rho) = 1 - P(R <= -r | -rho).
// InvCorrelation bisects on [-1, 1].
//
// The weights of the series are carried with a binary exponent of their own:
// as plain doubles they are the same numbers, but where (1 - rho^2)^((n-1)/2)
// underflows (n in the thousands for moderate rho) they would all be 0 and
// the series would give 1 - tail whatever r is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace detail {
// Defined with the F distribution (incomplete_beta.cpp): FCdf(f[j], df1[j],
// df2, status[j]) for j = 0 and 1, the two evaluated side by side.
void FCdfPair(const double* f, const double* df1, double df2, Convergence* const* status,
              double* value);
}  // namespace detail

namespace {

constexpr std::int16_t kSeriesLimit = 2000;
constexpr std::int16_t kBisectionLimit = 1000;
constexpr double kSqrtPi = 1.77245385090552;

// Above this n the series is not attempted.  ln Gamma(n/2) - ln Gamma((n-1)/2)
// is a difference of two numbers near (n/2) ln(n/2), and so is IncBeta's
// ln B with shape (n-2)/2: the odd weights come out with a relative error of
// 3e-10 at n = 1e6, 8e-9 at 1e7 and 2e-4 at 1e12, and the probabilities with
// them.
constexpr double kLargestN = 1e6;

// The work of one CorrelationCdf, or of one InvCorrelation with all its
// midpoints, counted as the terms IncBeta sums plus kCallWork for each F
// probability (what a call costs besides its terms).  With n near 3 and
// |rho| near 1 one evaluation sums up to some 5e7 terms (0.35 s), and a
// bisection near such a quantile evaluates dozens of them; 1e8 units take
// about 0.65 s.
constexpr double kWorkBound = 1e8;
constexpr double kCallWork = 16;

// ln 2 in two parts; the first has trailing zero bits, so that e * kLn2Hi is
// exact for the exponents that matter.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

// A weight m * 2^e with |m| in [0.5, 1) or m = 0.  The exponent is a double
// so that it can hold the exponent of (1 - rho^2)^((n-1)/2) for any n; below
// -1100 the weight is 0 as a double.
struct ScaledWeight {
  double mantissa = 0;
  double exponent = 0;

  void Normalize() {
    if (mantissa == 0 || !std::isfinite(mantissa)) return;
    int e = 0;
    mantissa = std::frexp(mantissa, &e);
    exponent += e;
  }
  double Value() const {
    if (mantissa == 0 || !std::isfinite(mantissa)) return mantissa;
    if (exponent < -1100) return mantissa * 0.0;
    if (exponent > 1100) return mantissa * detail::kInfinity;
    return std::ldexp(mantissa, static_cast<int>(exponent));
  }
};

// (1 - rho2)^m as a scaled weight: the plain power where it is a normal
// double, otherwise from its logarithm.
ScaledWeight PowerWeight(double rho2, double m) {
  ScaledWeight a;
  const double plain = std::pow(1 - rho2, m);
  if (plain >= std::numeric_limits<double>::min() || !(1 - rho2 > 0) || !(m > 0)) {
    a.mantissa = plain;
    a.Normalize();
    return a;
  }
  const double log = m * std::log1p(-rho2);
  const double e = std::floor(log / (kLn2Hi + kLn2Lo));
  a.mantissa = std::exp((log - e * kLn2Hi) - e * kLn2Lo);
  a.exponent = e;
  a.Normalize();
  return a;
}

// Everything of CorrelationCdf that does not depend on r, for one n and one
// rho != 0: the weights of both series (for rho' = rho; reflection negates
// the odd ones), computed as far as a series has needed them, and the tail
// term.  InvCorrelation keeps one for all its midpoints.
class CorrelationSeries {
 public:
  CorrelationSeries(double n, double rho) : n_(n), rho_(rho) {
    rho2_ = rho * rho;
    m_ = (n - 1) * 0.5;
    d_ = n - 2;
    const ScaledWeight a = PowerWeight(rho2_, m_);
    u_.mantissa = 0.5 * a.mantissa;
    u_.exponent = a.exponent;
    v_.mantissa = std::exp(LnGamma(n * 0.5) - LnGamma(m_)) / kSqrtPi * rho * a.mantissa;
    v_.exponent = a.exponent;
    u_.Normalize();
    v_.Normalize();
    even_[0] = u_.Value();
    odd_[0] = v_.Value();
  }

  double Cdf(double r, Convergence* status) {
    double s = r == 0 ? Precision : r;
    if (s == 1) return 1;
    if (s == -1) return 0;
    if (!(n_ <= kLargestN)) return Fail(status);
    const bool reflected = s < 0;
    if (reflected) s = -s;
    const double sign = reflected ? -1.0 : 1.0;
    const bool negative = (rho_ < 0) != reflected;  // rho' < 0
    const double s2 = s * s;
    const double g = (n_ - 2) * s2 / (1 - s2);
    double fa;
    double fb;
    Fs(g, 1.0, g * 0.5, 2.0, status, fa, fb);
    const double f3 = TailF(status);
    const double tail = negative ? 0.5 * (1 - f3) : 0.5 * (1 + f3);
    double sum = fa * even_[0] + fb * (sign * odd_[0]);
    if (std::isnan(sum)) return detail::kNaN;
    if (work_ > kWorkBound) return Fail(status);

    std::int16_t k = 0;
    bool started = false;
    double term = 0;
    for (;;) {
      k = static_cast<std::int16_t>(k + 1);
      Extend(k);
      const double u = even_[static_cast<std::size_t>(k)];
      const double v = sign * odd_[static_cast<std::size_t>(k)];
      if (Negligible(u, v, sum)) {
        // The term is below half the spacing of the doubles at the sum:
        // adding it leaves the sum as it is, and it is far below the
        // tolerance, so neither F probability needs evaluating.
        term = 0;
      } else {
        const double w = 2.0 * k;
        const double e1 = w + 1;
        const double e2 = w + 2;
        Fs(g / e1, e1, g / e2, e2, status, fa, fb);
        term = fa * u + fb * v;
        if (std::isnan(term)) return detail::kNaN;
        if (work_ > kWorkBound) return Fail(status);
        sum = sum + term;
      }
      if (term > Precision) started = true;
      if (std::fabs(term) <= Precision && started) break;
      if (k > kSeriesLimit) {
        // The series ends on its limit.  It has converged all the same if
        // everything it leaves out is below the tolerance.  The F
        // probabilities of the next term bound those of all later terms, and
        // so do the last ones evaluated (FCdf gives NaN for some f below
        // 1e-306).
        const double w = 2.0 * (k + 1);
        const double faNext = CountedFCdf(g / (w + 1), w + 1, d_, nullptr);
        const double fbNext = CountedFCdf(g / (w + 2), w + 2, d_, nullptr);
        const double bound =
            RemainderBound(k, std::isnan(faNext) ? fa : faNext, std::isnan(fbNext) ? fb : fbNext);
        if (!(bound <= Precision)) detail::LimitReached(status);
        break;
      }
    }
    detail::Count(status, k);

    if (r >= 0) return 1 - tail + sum;
    const double reflectedTail = !negative ? 0.5 * (1 - f3) : 0.5 * (1 + f3);
    return 1 - sum - reflectedTail;
  }

 private:
  static constexpr std::size_t kWeights = static_cast<std::size_t>(kSeriesLimit) + 2;

  // The weights up to term k.
  void Extend(std::int16_t k) {
    while (computed_ < k) {
      ++computed_;
      const double w = 2.0 * computed_;
      u_.mantissa = u_.mantissa * (w + n_ - 3) / w * rho2_;
      v_.mantissa = v_.mantissa * (w + n_ - 2) / (w + 1) * rho2_;
      u_.Normalize();
      v_.Normalize();
      even_[static_cast<std::size_t>(computed_)] = u_.Value();
      odd_[static_cast<std::size_t>(computed_)] = v_.Value();
    }
  }

  // F(fa, ea) and F(fb, eb), evaluated side by side, their work counted in
  // that order.
  void Fs(double fa, double ea, double fb, double eb, Convergence* status, double& va, double& vb) {
    const double f[2] = {fa, fb};
    const double df1[2] = {ea, eb};
    Convergence call[2];
    Convergence* const calls[2] = {&call[0], &call[1]};
    double value[2];
    detail::FCdfPair(f, df1, d_, calls, value);
    for (const Convergence& one : call) {
      if (status != nullptr) {
        status->limitReached = status->limitReached || one.limitReached;
        status->sentinel = status->sentinel || one.sentinel;
      }
      work_ += kCallWork + one.count;
    }
    va = value[0];
    vb = value[1];
  }

  double CountedFCdf(double f, double df1, double df2, Convergence* status) {
    Convergence call;
    const double value = FCdf(f, df1, df2, &call);
    detail::Merge(status, call);
    work_ += kCallWork + call.count;
    return value;
  }

  double TailF(Convergence* status) {
    if (!tailComputed_) {
      f3_ = CountedFCdf((n_ - 1) * rho2_ / (1 - rho2_), 1.0, n_ - 1, status);
      tailComputed_ = true;
    }
    return f3_;
  }

  static double Fail(Convergence* status) {
    detail::LimitReached(status);
    return detail::kNaN;
  }

  // Whether a term with weights u and v (F probabilities at most 1) is
  // surely lost when added to sum.  The margin of 2 covers the rounding of
  // the products.
  static bool Negligible(double u, double v, double sum) {
    const double size = std::fabs(sum);
    if (!(size > 0) || !std::isfinite(size)) return u == 0 && v == 0;
    const double halfSpacing = (size - std::nextafter(size, 0.0)) / 2;
    return 2 * (std::fabs(u) + std::fabs(v)) < halfSpacing;
  }

  // A bound on the terms after term k, with fa and fb the F probabilities
  // of term k + 1.  The F probabilities fall with k, so these bound those of
  // all later terms (IncBeta's accuracy added).  The even weights are half a
  // negative binomial distribution, so their remainder is at most 0.5, and
  // geometric once their ratio has fallen below 1; the odd weights are at
  // most c times the even ones beyond k (Wendel's bounds on ratios of gamma
  // functions), and geometric in the same way.
  double RemainderBound(std::int16_t k, double fa, double fb) const {
    const double next = k + 1.0;
    const double u = std::fabs(even_[static_cast<std::size_t>(k)]);
    const double v = std::fabs(odd_[static_cast<std::size_t>(k)]);
    // The ratios of the weights fall with k; a little is added for rounding.
    const double qu = (2 * next + n_ - 3) / (2 * next) * rho2_ * (1 + 1e-12);
    const double qv = (2 * next + n_ - 2) / (2 * next + 1) * rho2_ * (1 + 1e-12);
    double even = 0.5;
    if (qu < 1) even = std::min(even, u * qu / (1 - qu));
    const double c = std::fabs(rho_) * std::sqrt((next + m_) * (next + 1.5)) / (next + 1);
    double odd = c * even;
    if (qv < 1) odd = std::min(odd, v * qv / (1 - qv));
    const double accuracy = Precision / 100;
    const double fEven = std::min(1.0, std::fabs(fa) + accuracy);
    const double fOdd = std::min(1.0, std::fabs(fb) + accuracy);
    return fEven * even + fOdd * odd;
  }

  double n_;
  double rho_;
  double rho2_;
  double m_;
  double d_;
  ScaledWeight u_;
  ScaledWeight v_;
  std::int16_t computed_ = 0;
  std::array<double, kWeights> even_{};
  std::array<double, kWeights> odd_{};
  bool tailComputed_ = false;
  double f3_ = 0;
  double work_ = 0;
};

double CentralCorrelationCdf(double r, double n, Convergence* status) {
  const double s = r == 0 ? Precision : r;
  if (s == 1) return 1;
  if (s == -1) return 0;
  return TCdf(s * std::sqrt(n - 2) / std::sqrt(1 - s * s), n - 2, status);
}

}  // namespace

double CorrelationCdf(double r, double n, double rho, Convergence* status) {
  if (rho == 0) return CentralCorrelationCdf(r, n, status);
  const double s = r == 0 ? Precision : r;
  if (s == 1) return 1;
  if (s == -1) return 0;
  CorrelationSeries series(n, rho);
  return series.Cdf(r, status);
}

double InvCorrelation(double p, double n, double rho, Convergence* status) {
  if (p <= 0) return -1;
  if (p >= 1) return 1;
  if (std::fabs(rho) > 1) return -1;
  if (n < 3.0) return 1;
  // With p within the tolerance of 1 no midpoint is evaluated: the upper end
  // of the bracket, where the probability is the starting 1.0.
  detail::QuantileSearch search{-1.0, 1.0, 1.0, 1.0, 0};
  std::optional<CorrelationSeries> series;
  if (rho != 0) series.emplace(n, rho);
  const auto evaluate = [&](double at, double& value) {
    Convergence evaluation;
    value = rho == 0 ? CentralCorrelationCdf(at, n, &evaluation) : series->Cdf(at, &evaluation);
    detail::Merge(status, evaluation);
    if (std::isnan(value)) return detail::Evaluation::Failed;
    // An unconverged probability steers the bisection: the search ends
    // here, reported.
    if (evaluation.limitReached) return detail::Evaluation::Stopped;
    return detail::Evaluation::Value;
  };
  // On a closed bracket every further midpoint is (lo + hi) / 2, which is lo
  // or hi, an end already evaluated or -1 or 1: it is the answer.
  constexpr detail::BisectionRules kRules{kBisectionLimit, detail::ClosedBracket::TakeMidpoint,
                                          true};
  const detail::Evaluation end = detail::Bisect(p, kRules, search, status, evaluate);
  if (end != detail::Evaluation::Value) detail::Count(status, search.n);
  return end == detail::Evaluation::Failed ? detail::kNaN : search.x;
}

EntryOutcome CorrelationEntry(InputVector& x) {
  const double n = x(1);
  const double rho = x(2);
  const double r = x(3);
  if (!(n >= 3 && rho > -1 && rho < 1 && r >= -1 && r <= 1)) {
    return EntryOutcome::Rejected("3 <= N, -1 < Rho < 1, -1 <= R <= 1");
  }
  Convergence status;
  const double p = CorrelationCdf(r, n, rho, &status);
  return EntryOutcome::Complements(p, status);
}

EntryOutcome InverseCorrelationEntry(InputVector& x) {
  const double n = x(1);
  const double rho = x(2);
  const double p = x(3);
  if (!(n >= 3 && rho > -1 && rho < 1 && p >= 0 && p <= 1)) {
    return EntryOutcome::Rejected("3 <= N, -1 < Rho < 1, 0 <= P <= 1");
  }
  Convergence status;
  const double r = InvCorrelation(p, n, rho, &status);
  EntryOutcome out;
  out.Value(0, r, -1, 1, status);
  return out;
}

}  // namespace probcalc
