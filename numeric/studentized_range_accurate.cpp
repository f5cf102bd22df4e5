// Studentized range: the accurate probability, upper tail, density and
// quantile.
//
// Q = W / S, W the range of K standard normal values, S^2 an independent
// chi-square on DF degrees of freedom divided by DF.  With t = ln S, whose
// density is g(t) = 2 a^a / Gamma(a) exp(2 a t - a e^(2t)), a = DF / 2,
//   P(Q <= q) = integral of g(t) P(W <= q e^t) dt,
//   P(Q > q)  = integral of g(t) P(W > q e^t) dt,
//   f_Q(q)    = integral of g(t) e^t f_W(q e^t) dt,
// and, with z the smallest of the K values, n = K - 1, D = Phi(z + w) - Phi(z)
// and Qz = 1 - Phi(z),
//   P(W <= w) = K integral of phi(z) D^n dz,
//   P(W > w)  = K integral of phi(z) Qz^n (1 - (1 - rho)^n) dz,
//               rho = Q(z + w) / Qz, 1 - (1 - rho)^n = -expm1(n log1p(-rho)),
//   f_W(w)    = K n integral of phi(z) phi(z + w) D^(n - 1) dz
// (Hartley, 1942; Copenhaver and Holland, 1988, for the double integral).
// The upper tail has its own integrand, a sum of positive terms, so that it
// keeps its digits to the smallest doubles; K = 2 has the closed forms
// P(W <= w) = erf(w / 2), P(W > w) = erfc(w / 2).
//
// Both integrals are trapezoidal sums over the whole line, whose error
// falls geometrically with the step for integrands analytic in a strip: the
// inner one from the mode of its log-concave integrand, found by bisection
// on the derivative of its log, in steps of half its width; the outer one
// from its mode, found by a golden-section search on coarse inner sums;
// each walked out until the integrand has fallen by kNegligibleLog and its
// step halved until the sums at two steps agree.  The outer sum is formed
// in logs, and so are the upper part's inner sums; the lower part's inner
// sums are plain doubles relative to the value at their centre (the normal
// densities carried from node to node by their ratios, D^n by integer
// powers).  An inner sum at an outer node known to lie e^-L below the outer
// peak is wanted to e^(L/2) times fewer digits, with a longer first step
// and a shorter walk: its error is as small in the probability.  The
// smaller of P and P(Q > q) is integrated, the other taken as 1 minus it.
// The logs of g use Stirling's series, so that DF up to 1e15 and beyond
// keeps its digits; from kLimitDf on the limit S = 1 is used.
//
// The quantile: safeguarded Newton steps on log P (P <= 1/2) or log P(Q > q)
// (P > 1/2) with the density, inside a bracket that every step narrows;
// bisection where a step leaves it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_normal.h"
#include "numeric/accurate_quadrature.h"
#include "numeric/internal.h"

namespace probcalc {

namespace {

using detail::kMinusInfinity;

constexpr double kLn2 = 0.69314718055994530941723212145818;

// The agreement, relative, of the trapezoidal sums at a step and at twice
// it at which the finer sum is taken (its error is about the square of it).
constexpr double kInnerAgreement = 1e-7;
constexpr double kOuterAgreement = 1e-7;
// The first steps of the trapezoidal sums, in widths of the integrand's
// peak; the outer one at most kOuterCap in ln S, where exp(-a e^(2t))
// bounds the strip of analyticity (a quarter of pi wide, whatever DF).
constexpr double kStep = 0.5;
constexpr double kOuterStep = 0.5;
constexpr double kOuterCap = 0.09;
// Up to kStripCapDf the outer step is also kept to what the strip allows
// at the outer agreement, kStripMargin (in logs) being the measured excess
// of the error over the strip's bound.
constexpr double kStripCapDf = 20;
constexpr double kStripMargin = 25;
// The outer variable's left tail is compressed where walking it out at the
// outer step would take more than kCompressSteps steps: from kCompressWidths
// widths left of the peak, on the scale kCompressScale (in ln S).
constexpr double kCompressSteps = 40;
constexpr double kCompressWidths = 3;
constexpr double kCompressScale = 0.5;
// The outer mode is wanted to this fraction of the scale's width.
constexpr double kGoldenWidth = 0.5;
// The most nodes of one trapezoidal sum and the most halvings of its step.
constexpr int kTrapezoidNodes = 4000;
constexpr int kHalvings = 8;
// A part up to this is integrated and its complement taken as 1 minus it
// (the lower part's integrand is the cheaper one; the complement keeps an
// absolute error of about 1e-15).
constexpr double kLargestDirect = 0.999;
// The quantile searches on log P up to this P, on log(1 - P) beyond: q
// moves by a relative amount of about 1e-15 / (1 - P) / (q f / (1 - P)),
// the last factor at least about 1.
constexpr double kLargestLowerQuantile = 0.99;

// A part of an integral that is e^-kNegligibleLog times its peak or less is
// left out; the integrands are log-concave or nearly so, and fall at least
// as fast beyond.
constexpr double kNegligibleLog = 46;
// The same for a search's coarse steps, which want some 1e-8 of the
// integral, and their inner sums' first step in widths of the peak (their
// agreement at twice it is then about 3e-5, below kSearchAgreement).
constexpr double kCoarseNegligibleLog = 25;
constexpr double kCoarseStep = 0.6;

// The most terms of the series of NormalMass over a short interval, and
// the relative size of the term at which it ends.
constexpr int kMassTerms = 30;
constexpr double kMassTolerance = 1e-17;

// The least digits an inner sum far below the outer peak is given, its
// first step in widths of its peak (the sums at twice it agree to about
// 4e-3 where the integrand is near a normal density) and its least fall
// from its peak.
constexpr double kFarAgreement = 1e-2;
constexpr double kFarStep = 0.85;
constexpr double kFarNegligibleLog = 16;

// Below this log of rho = Q(z + w) / Q(z), 1 - (1 - rho)^n is n rho.
constexpr double kTinyRhoLog = -60;

// An outer integrand whose largest value has a log below this has an
// integral of 0 in doubles: its width is below e^100.
constexpr double kNegligiblePeakLog = -1000;

// The log of the smallest (subnormal) double.
constexpr double kLogSmallestDouble = -744.44;

// Values whose log lies below this are 0 for the sums.
constexpr double kUnderflowLog = -1400;

// From this DF on the scale is taken as 1: the relative correction of the
// far tail, about q^4 / (16 DF), is below 1e-14 for every q with a tail
// above 1e-300.
constexpr double kLimitDf = 1e22;

// Limits on the searches, far above what they take.
constexpr int kModeSteps = 60;
// The mode of an inner integrand is wanted to within a fraction of its
// width (0.07 at the narrowest, K = 200), not more: the sums walk out
// from it.
constexpr double kModeResolution = 0.01;
constexpr int kGoldenSteps = 80;
// An inner integral whose range is within a factor e^kWarmRange of the
// last one's starts from that one's mode, kWarmReuses times in a row.
constexpr double kWarmRange = 0.1;
constexpr int kWarmReuses = 4;

constexpr int kQuantileSteps = 100;
// The quantile search ends once a Newton step on the full-tolerance values
// moves q by less than this, relative: its error is then of the order of
// the step squared, below the rounding of the probability.
constexpr double kNewtonTolerance = 1e-9;
// The bracket is taken once it is this narrow, relative.
constexpr double kQuantileTolerance = 1e-14;
// The largest step of ln q in one iteration, and the smallest start.
constexpr double kLargestLogStep = 30;
constexpr double kSmallestStart = 1e-3;
// The start where the approximations give none.
constexpr double kFallbackStart = 3;
// The classic quantile starts the search for P and 1 - P from this on.
constexpr double kClassicStartFrom = 1e-4;
// The agreement of the density's sums, which only steer the quantile's
// Newton steps (a relative error e of the density slows their convergence
// to a factor e a step).
constexpr double kSteerAgreement = 1e-3;
// The quantile's search: the outer agreement far from the root, and how
// near (in log P) the full one takes over.
constexpr double kSearchAgreement = 1e-4;
constexpr double kFineFrom = 1e-4;

// Work bound on one probability: evaluations of the inner integrand (the
// hardest inputs measured take some 60,000; 1e6 take about 0.1 s).
constexpr long kWorkBound = 1000000;
// And on one quantile, all its probabilities and densities together.
constexpr long kQuantileWorkBound = 2000000;

using detail::kInvSqrtTwoPi;
using detail::kLogSqrtTwoPi;
using detail::kSqrtHalf;
using detail::LogUpperPhi;
using detail::Phi;
using detail::UpperPhi;

double LogDensity(double z) {
  return detail::LogNormalDensity(z);
}

// D = Phi(z + w) - Phi(z) for w >= 0 with its relative digits: across 0 as
// the sum of two error functions, on one side by the difference of the
// tails where that keeps them, otherwise by a series about the middle
// m = z + w / 2 of [z, z + w], where the density changes by less than a
// factor of 3 (|m| w = z w + w^2 / 2 < 1.1) and w is below 1.4:
//   D = w phi(m) sum_j He_2j(m) (w / 2)^2j / (2j + 1)!,
// the generating function exp(m u - u^2 / 2) = sum_k He_k(m) u^k / k! of the
// Hermite polynomials integrated over |u| <= w / 2.  Its terms fall about
// as (m w / 2)^2j / (2j + 1)! for large |m| and as (w^2 / 8)^j / (j! (2j +
// 1)) at m = 0, the first below 0.1 in both, and the sum stays above
// exp(-w^2 / 8), so it keeps its digits, also for a w below the spacing of
// the doubles at z.
double NormalMass(double z, double w) {
  const double y = z + w;
  double larger = 0;
  double difference = 0;
  if (z >= 0) {
    larger = UpperPhi(z);
    difference = larger - UpperPhi(y);
  } else if (y <= 0) {
    larger = Phi(y);
    difference = larger - Phi(z);
  } else {
    return 0.5 * (std::erf(y * kSqrtHalf) + std::erf(-z * kSqrtHalf));
  }
  if (difference >= 0.5 * larger) return difference;
  const double m = z + 0.5 * w;
  const double d2 = 0.25 * w * w;
  // He_(2j) and He_(2j + 1) at m, and (w / 2)^2j / (2j + 1)!.
  double even = 1;
  double odd = m;
  double factor = 1;
  double sum = 1;
  for (int j = 1; j <= kMassTerms; ++j) {
    even = m * odd - (2 * j - 1) * even;
    odd = m * even - 2 * j * odd;
    factor *= d2 / ((2 * j) * (2 * j + 1));
    const double term = even * factor;
    sum += term;
    if (std::fabs(term) < kMassTolerance * sum) break;
  }
  return w * kInvSqrtTwoPi * std::exp(-0.5 * m * m) * sum;
}

// x^n for a whole n >= 0, by squarings.
double IntegerPower(double x, int n) {
  double result = 1;
  for (; n > 0; n >>= 1) {
    if (n & 1) result *= x;
    x *= x;
  }
  return result;
}

// Stirling's correction lgamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)).
double StirlingCorrection(double a) {
  if (a < 10) return std::lgamma(a) - ((a - 0.5) * std::log(a) - a + kLogSqrtTwoPi);
  const double r = 1 / a;
  const double r2 = r * r;
  return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 / 1188))));
}

// e^x - 1 - x with its digits near 0.
double ExpMinusOneMinusX(double x) {
  if (std::fabs(x) > 0.5) return std::expm1(x) - x;
  double term = x * x / 2;
  double sum = term;
  for (int j = 3; j < 40; ++j) {
    term *= x / j;
    sum += term;
    if (std::fabs(term) < 1e-18 * sum) break;
  }
  return sum;
}

// True where the trapezoidal sums at a step (coarse + added) and at twice
// it (coarse) agree, the first integrand to `agreement` and the others,
// which only steer a search, to kSteerAgreement, relative; otherwise the
// added nodes join the coarse sum for the next halving.
template <std::size_t M>
bool AgreeOrFold(std::array<double, M>& coarse, std::array<double, M>& added, double agreement) {
  bool agree = true;
  for (std::size_t m = 0; m < M; ++m) {
    const double fine = coarse[m] + added[m];
    const double wanted = m == 0 ? agreement : std::max(agreement, kSteerAgreement);
    if (!(std::fabs(added[m] - coarse[m]) <= wanted * fine) && fine > 0) agree = false;
  }
  if (agree) return true;
  for (std::size_t m = 0; m < M; ++m) {
    coarse[m] += added[m];
    added[m] = 0;
  }
  return false;
}

// The trapezoidal sums over the whole line of exp(logf(x)[m]), m < M, on
// the nodes centre + j h: walked out both ways until every integrand is
// kNegligibleLog below the largest value it has shown, then the step halved
// until the sums at the step and at twice it agree to `agreement` (the
// first integrand; the others, which only steer a search, to kSteerAgreement),
// relative.  The integrands are analytic in a strip about the real line,
// where the error of the sum at step h falls as exp(-2 pi d / h): that of
// the finer sum is then about the square of the difference (Trefethen and
// Weideman, SIAM Review 56, 2014).
template <std::size_t M, typename LogF>
detail::LogIntegrals<M> TrapezoidLogs(const LogF& logf, double centre, double h, double agreement,
                                      double negligibleLog = kNegligibleLog) {
  detail::LogIntegrals<M> result;
  std::array<double, M> scale;
  scale.fill(kMinusInfinity);
  // The sums of exp(l - scale) over the nodes of the coarser step and over
  // those the finer step adds.
  std::array<double, M> coarse{};
  std::array<double, M> added{};
  const auto add = [&](const std::array<double, M>& l, bool isAdded) {
    for (std::size_t m = 0; m < M; ++m) {
      if (std::isnan(l[m]) || l[m] == -kMinusInfinity) {
        result.converged = false;
        continue;
      }
      if (l[m] == kMinusInfinity) continue;
      if (l[m] > scale[m]) {
        const double factor = std::exp(scale[m] - l[m]);
        coarse[m] *= factor;
        added[m] *= factor;
        scale[m] = l[m];
      }
      (isAdded ? added : coarse)[m] += std::exp(l[m] - scale[m]);
    }
  };
  const auto negligible = [&](const std::array<double, M>& l) {
    for (std::size_t m = 0; m < M; ++m) {
      if (l[m] > scale[m] - negligibleLog) return false;
    }
    return true;
  };
  add(logf(centre), false);
  int nodes = 1;
  int low = 0;
  int high = 0;
  for (int side = 0; side < 2 && result.converged; ++side) {
    for (int j = 1;; ++j) {
      if (nodes >= kTrapezoidNodes || !result.converged) {
        result.converged = false;
        break;
      }
      const int at = side == 0 ? j : -j;
      const std::array<double, M> l = logf(centre + at * h);
      ++nodes;
      add(l, at % 2 != 0);
      (side == 0 ? high : low) = at;
      if (negligible(l)) break;
    }
  }
  // Every other node of the walk is the sum at 2 h; from then on each
  // halving adds the midpoints.
  double step = h;
  for (int level = 0; result.converged; ++level) {
    if (AgreeOrFold(coarse, added, agreement)) break;
    const int count = (high - low) << level;
    if (level >= kHalvings || nodes + count > kTrapezoidNodes) {
      result.converged = false;
      break;
    }
    step /= 2;
    const double start = centre + low * h + step;
    for (int i = 0; i < count && result.converged; ++i)
      add(logf(start + 2 * i * step), true);
    nodes += count;
  }
  result.evaluations = nodes;
  for (std::size_t m = 0; m < M; ++m) {
    const double total = coarse[m] + added[m];
    result.log[m] = total > 0 ? std::log(total * step) + scale[m] : kMinusInfinity;
  }
  return result;
}

// ln g(t) for the scale density of a = DF / 2.
struct ScaleDensity {
  double a = 0;
  double constant = 0;  // ln 2 + ln(a) / 2 - ln sqrt(2 pi) - Stirling(a)
  explicit ScaleDensity(double df) : a(df / 2) {
    constant = kLn2 + 0.5 * std::log(a) - kLogSqrtTwoPi - StirlingCorrection(a);
  }
  double Log(double t) const { return constant - a * ExpMinusOneMinusX(2 * t); }
};

enum class Part { Lower, Upper };

// The inner integrals at range w: the log of P(W <= w) or P(W > w) and, where
// wanted, of f_W(w).
struct RangeIntegrals {
  double logP = kMinusInfinity;
  double logDensity = kMinusInfinity;
  bool converged = true;
  int evaluations = 0;
};

class RangeLaw {
 public:
  RangeLaw(int k, Part part, bool density, double agreement = kInnerAgreement)
      : k_(k),
        n_(k - 1),
        part_(part),
        density_(density),
        logK_(std::log(double(k))),
        agreement_(agreement) {}

  // below: how far, in logs, the outer integrand at this range lies at least
  // below its peak.  Its sums then want an agreement of kInnerAgreement
  // e^(below / 2), at most kFarAgreement, and may stop kNegligibleLog -
  // below under their own peak (at least kFarNegligibleLog): what they
  // leave out is e^-below times smaller in the probability.  Their first
  // step is the longer the less they want (kCoarseStep from
  // kSearchAgreement on, kFarStep at kFarAgreement).
  RangeIntegrals At(double w, double below = 0) const {
    RangeIntegrals out;
    if (k_ == 2) return ClosedForm(w);
    if (!(w > 0)) {
      out.logP = part_ == Part::Lower ? kMinusInfinity : 0.0;
      out.logDensity = kMinusInfinity;
      return out;
    }
    // Bounds: P(W <= w) <= K (w phi(0))^n; P(W > w) <= K n Q(w / sqrt 2)
    // (one of the pairs differs by more than w); f_W(w) <= K n phi(w / sqrt 2)
    // / sqrt 2 and <= K n phi(0) (w phi(0))^(n - 1).  A part whose bound is
    // below kUnderflowLog is 0 and not integrated.
    const double logKn = logK_ + std::log(double(n_));
    bool wantP = true;
    if (part_ == Part::Lower) {
      wantP = logK_ + n_ * (std::log(w) - kLogSqrtTwoPi) >= kUnderflowLog;
    } else {
      wantP = logKn + LogUpperPhi(w * kSqrtHalf) >= kUnderflowLog;
    }
    const bool wantDensity =
        density_ && logKn + LogDensity(w * kSqrtHalf) >= kUnderflowLog &&
        logKn - kLogSqrtTwoPi + (n_ - 1) * (std::log(w) - kLogSqrtTwoPi) >= kUnderflowLog;
    if (!wantP && !wantDensity) return out;

    // Beside the range of the last call the mode is one Newton step from
    // that call's, on the slope whose derivative is about -1 / width^2 (the
    // sums need their centre only roughly), the bisection redone every
    // kWarmReuses calls; the width, which sets the step, is always measured
    // afresh.
    double mode = detail::kNaN;
    double width = lastWidth_;
    if (lastW_ > 0 && std::fabs(std::log(w / lastW_)) <= kWarmRange && reuses_ < kWarmReuses) {
      const double move = Slope(lastMode_, w) * width * width;
      if (std::isfinite(move)) mode = lastMode_ + std::clamp(move, -width, width);
      ++reuses_;
      if (!std::isnan(mode)) width = Width(w, mode);
    }
    if (std::isnan(mode)) {
      mode = Mode(w);
      width = Width(w, mode);
      reuses_ = 0;
    }
    lastW_ = w;
    lastMode_ = mode;
    lastWidth_ = width;
    const auto f = [&](double z) {
      std::array<double, 2> l = LogIntegrand(z, w);
      if (!wantP) l[0] = kMinusInfinity;
      if (!wantDensity) l[1] = kMinusInfinity;
      return l;
    };
    const bool coarse = agreement_ > kInnerAgreement;
    const double relaxed = std::max(0.0, below);
    const double agreement = std::clamp(kInnerAgreement * std::exp(relaxed / 2), agreement_,
                                        std::max(agreement_, kFarAgreement));
    double factor = coarse || agreement >= kSearchAgreement ? kCoarseStep : kStep;
    if (agreement >= kFarAgreement) factor = kFarStep;
    const double step = factor * width;
    const double negligibleLog =
        std::max(kFarNegligibleLog, (coarse ? kCoarseNegligibleLog : kNegligibleLog) - relaxed);
    detail::LogIntegrals<2> r;
    bool plain = false;
    if (part_ == Part::Lower) {
      r = LowerSums(mode, step, w, wantP, wantDensity, agreement, negligibleLog);
      plain = r.converged;
    }
    if (!plain) r = TrapezoidLogs<2>(f, mode, step, agreement, negligibleLog);
    out.converged = r.converged;
    out.evaluations = r.evaluations + kModeSteps;
    out.logP = logK_ + r.log[0];
    out.logDensity = logKn + r.log[1];
    return out;
  }

 private:
  // The trapezoidal sums of the lower part's integrands, as TrapezoidLogs
  // forms them, in plain doubles: each integrand relative to its value at
  // the centre c, phi(z) / phi(c) and phi(z + w) / phi(c + w) carried from
  // node to node by the ratios of neighbouring normal densities (each sweep
  // starting beside c, where the terms are largest), (D / D_c)^n by integer
  // powers; no log or exp at a node.  Not converged where D_c is 0 or a
  // term is not finite (the caller then sums in logs).
  detail::LogIntegrals<2> LowerSums(double c, double h, double w, bool wantP, bool wantDensity,
                                    double agreement, double negligibleLog) const {
    detail::LogIntegrals<2> result;
    const double dc = NormalMass(c, w);
    if (!(dc > 0) || !(wantP || wantDensity)) {
      result.converged = false;
      return result;
    }
    const double logDc = std::log(dc);
    const std::array<double, 2> centreLog = {
        wantP ? LogDensity(c) + n_ * logDc : kMinusInfinity,
        wantDensity ? LogDensity(c) + LogDensity(c + w) + (n_ - 1) * logDc : kMinusInfinity};
    const double negligible = std::exp(-negligibleLog);
    std::array<double, 2> coarse{};
    std::array<double, 2> added{};
    std::array<double, 2> largest = {wantP ? 1.0 : 0.0, wantDensity ? 1.0 : 0.0};
    // Adds the term at z, phi(z) / phi(c) being r and phi(z + w) / phi(c + w)
    // r e; true where every term is negligible.
    const auto add = [&](double z, double r, double e, bool isAdded) {
      const double x = NormalMass(z, w) / dc;
      const double power = IntegerPower(x, n_ - 1);
      const std::array<double, 2> v = {wantP ? r * power * x : 0.0,
                                       wantDensity ? r * r * e * power : 0.0};
      bool small = true;
      for (std::size_t m = 0; m < 2; ++m) {
        if (!std::isfinite(v[m])) result.converged = false;
        (isAdded ? added : coarse)[m] += v[m];
        largest[m] = std::max(largest[m], v[m]);
        if (v[m] > negligible * largest[m]) small = false;
      }
      return small;
    };
    // The nodes x0 + i s, i = 1, 2, ..., each ratio found from the last:
    // phi(x + s) / phi(x) = exp(-x s - s^2 / 2), which falls by exp(-s^2)
    // a node, and phi(x + s + w) / phi(x + w) is that times exp(-s w).
    // Until every term is negligible (count < 0) or for count nodes.
    int nodes = 0;
    const auto sweep = [&](double x0, double s, int count) {
      double r = std::exp(-0.5 * (x0 - c) * (x0 + c));
      double e = std::exp(-(x0 - c) * w);
      double ratio = std::exp(-x0 * s - 0.5 * s * s);
      const double fall = std::exp(-s * s);
      const double shift = std::exp(-s * w);
      int i = 0;
      double x = x0;
      while (count < 0 || i < count) {
        if (nodes >= kTrapezoidNodes || !result.converged) {
          result.converged = false;
          break;
        }
        x += s;
        r *= ratio;
        ratio *= fall;
        e *= shift;
        ++nodes;
        ++i;
        // The walk's odd nodes are those the sum at h adds to that at 2 h.
        const bool isAdded = count >= 0 || i % 2 != 0;
        if (add(x, r, e, isAdded) && count < 0) break;
      }
      return i;
    };
    add(c, 1, 1, false);
    nodes = 1;
    const int high = sweep(c, h, -1);
    const int low = -sweep(c, -h, -1);
    double step = h;
    for (int level = 0; result.converged; ++level) {
      if (AgreeOrFold(coarse, added, agreement)) break;
      const int count = (high - low) << level;
      if (level >= kHalvings || nodes + count > kTrapezoidNodes) {
        result.converged = false;
        break;
      }
      step /= 2;
      // The midpoints c + (2 i + 1) step, from beside c outwards.
      const int right = (high << (level + 1)) / 2;
      sweep(c - step, 2 * step, right);
      sweep(c + step, -2 * step, count - right);
    }
    result.evaluations = nodes;
    for (std::size_t m = 0; m < 2; ++m) {
      const double total = coarse[m] + added[m];
      result.log[m] = total > 0 ? std::log(total * step) + centreLog[m] : kMinusInfinity;
    }
    return result;
  }

  RangeIntegrals ClosedForm(double w) const {
    RangeIntegrals out;
    if (!(w > 0)) {
      out.logP = part_ == Part::Lower ? kMinusInfinity : 0.0;
      out.logDensity = density_ ? -0.5 * std::log(Pi) : kMinusInfinity;
      return out;
    }
    // P(W <= w) = erf(w / 2), P(W > w) = erfc(w / 2) = 2 Q(w / sqrt 2).
    out.logP = part_ == Part::Lower ? std::log(std::erf(w / 2)) : kLn2 + LogUpperPhi(w * kSqrtHalf);
    out.logDensity = -0.25 * w * w - 0.5 * std::log(3.14159265358979323846);
    if (!density_) out.logDensity = kMinusInfinity;
    return out;
  }

  // The logs of the integrand of the probability and of the density at z.
  std::array<double, 2> LogIntegrand(double z, double w) const {
    std::array<double, 2> l{kMinusInfinity, kMinusInfinity};
    double logD = kMinusInfinity;
    bool haveD = false;
    const auto logMass = [&]() {
      if (!haveD) {
        const double d = NormalMass(z, w);
        logD = d > 0 ? std::log(d) : kMinusInfinity;
        haveD = true;
      }
      return logD;
    };
    if (part_ == Part::Lower) {
      l[0] = LogDensity(z) + n_ * logMass();
    } else {
      const double y = z + w;
      double logQz = 0;
      double rho = 0;
      if (y < detail::kContinuedFractionFrom) {
        // Both tails are normal doubles.
        const double qz = UpperPhi(z);
        logQz = std::log(qz);
        rho = UpperPhi(y) / qz;
      } else {
        logQz = z < 0 ? std::log1p(-Phi(z)) : LogUpperPhi(z);
        const double logRho = LogUpperPhi(y) - logQz;
        if (logRho < kTinyRhoLog) {
          // 1 - (1 - rho)^n = n rho to the doubles' digits, also where rho
          // itself is below them.
          l[0] = LogDensity(z) + n_ * logQz + std::log(double(n_)) + logRho;
          if (density_) l[1] = LogDensity(z) + LogDensity(y) + (n_ - 1) * logMass();
          return l;
        }
        rho = std::exp(logRho);
      }
      // ln(1 - rho), from D where rho is near 1.
      const double log1mRho = rho < 0.5 ? std::log1p(-rho) : logMass() - logQz;
      const double e = -std::expm1(n_ * log1mRho);
      l[0] = e > 0 ? LogDensity(z) + n_ * logQz + std::log(e) : kMinusInfinity;
      // Q(z) below the smallest double: phi(z) is far below it too.
      if (!(logQz > kLogSmallestDouble)) l[0] = kMinusInfinity;
    }
    if (density_) l[1] = LogDensity(z) + LogDensity(z + w) + (n_ - 1) * logMass();
    return l;
  }

  // The derivative of the log of the probability's integrand.
  double Slope(double z, double w) const {
    const double phiZ = std::exp(LogDensity(z));
    if (part_ == Part::Lower) {
      const double d = NormalMass(z, w);
      // phi(z + w) - phi(z), also for a w far below z.
      return -z + n_ * phiZ * std::expm1(-(z * w + w * w / 2)) / d;
    }
    const double phiY = std::exp(LogDensity(z + w));
    const double logQz = z < 0 ? std::log1p(-Phi(z)) : LogUpperPhi(z);
    const double rho = std::exp(LogUpperPhi(z + w) - logQz);
    const double log1mRho = std::log1p(-rho);
    const double en = -std::expm1(n_ * log1mRho);
    const double en1 = -std::expm1((n_ - 1) * log1mRho);
    const double pow1 = std::exp((n_ - 1) * log1mRho);
    // -n (phi E_(n-1) + (1 - rho)^(n-1) phi(z + w)) / (Qz E_n), the ratio
    // formed in logs where Qz is tiny.
    const double numerator = phiZ * en1 + pow1 * phiY;
    if (!(en > 0)) return -z;
    return -z - n_ * std::exp(std::log(numerator) - logQz - std::log(en));
  }

  // The mode of the probability's integrand, by bisection on Slope.
  double Mode(double w) const {
    double lo = part_ == Part::Lower ? -w / 2 : -w / 2 - 10;
    double hi = part_ == Part::Lower ? 0.0 : 10.0;
    for (int i = 0; i < kModeSteps; ++i) {
      const double mid = (lo + hi) / 2;
      const double s = Slope(mid, w);
      if (std::isnan(s)) break;
      if (s > 0) {
        lo = mid;
      } else {
        hi = mid;
      }
      if (hi - lo < kModeResolution) break;
    }
    return (lo + hi) / 2;
  }

  // The width of the peak, 1 / sqrt(-(log f)''), from the slope beside the
  // mode; at most 1 (the normal density's own).
  double Width(double w, double mode) const {
    const double h = 0.01;
    const double curvature = (Slope(mode + h, w) - Slope(mode - h, w)) / (2 * h);
    if (!(curvature < 0)) return 1;
    return std::min(1.0, 1 / std::sqrt(-curvature));
  }

  int k_;
  int n_;
  Part part_;
  bool density_;
  double logK_;
  double agreement_;
  // The last call's range, mode and width, and the calls since the last
  // bisection.
  mutable double lastW_ = 0;
  mutable double lastMode_ = 0;
  mutable double lastWidth_ = 1;
  mutable int reuses_ = 0;
};

struct StudentizedRangeValue {
  double logP = kMinusInfinity;
  double logDensity = kMinusInfinity;
  bool converged = true;
};

// The log of P(Q <= q) or P(Q > q), and of the density where wanted.
StudentizedRangeValue Integrate(double q, int k, double df, Part part, bool density,
                                long* spent = nullptr, double outerAgreement = kOuterAgreement) {
  StudentizedRangeValue out;
  // The inner sums need no more digits than the outer one keeps (a search's
  // coarse steps).
  const RangeLaw law(k, part, density, std::max(kInnerAgreement, outerAgreement));
  if (!(q > 0)) {
    out.logP = part == Part::Lower ? kMinusInfinity : 0.0;
    return out;
  }
  if (!(df < kLimitDf)) {
    const RangeIntegrals r = law.At(q);
    out.logP = r.logP;
    out.logDensity = r.logDensity;
    out.converged = r.converged;
    return out;
  }
  const ScaleDensity scale(df);
  long work = 0;
  bool converged = true;
  // The search for the outer mode and the width there need the integrand's
  // log to some 1e-4 only: their inner sums are the coarse ones.
  const RangeLaw searchLaw(k, part, false, std::max(kSearchAgreement, outerAgreement));
  const auto lawIntegrand = [&](const RangeLaw& of, double t,
                                double below = 0) -> std::array<double, 2> {
    // Past the work bound every value is NaN, which ends the sums.
    if (!converged) return {detail::kNaN, detail::kNaN};
    const double lg = scale.Log(t);
    if (lg < kUnderflowLog) return {kMinusInfinity, kMinusInfinity};
    const RangeIntegrals r = of.At(q * std::exp(t), below);
    work += r.evaluations;
    if (work > kWorkBound) converged = false;
    if (!r.converged) converged = false;
    return {lg + r.logP, lg + t + r.logDensity};
  };
  const auto searchLog = [&](double t) { return lawIntegrand(searchLaw, t)[0]; };

  // The mode of the outer integrand: between the scale's mode (t = 0) and
  // where the range law pulls it, found by golden sections.
  const double sd = 1 / std::sqrt(2 * df);
  double lo = 0;
  double hi = 0;
  // P(W <= q e^t) rises with t, by a log-slope of at most K - 1; P(W > q e^t)
  // falls, by a log-slope of about q^2 e^(2t) / 2 far out.
  if (part == Part::Lower) {
    hi = 0.5 * std::log1p((k - 1) / df) + sd;
    lo = -sd;
  } else {
    lo = -0.5 * std::log1p(q * q / df) - 3 * sd;
    hi = sd;
  }
  const detail::GoldenPeak found =
      detail::GoldenMaximum(searchLog, lo, hi, kGoldenWidth * sd, kGoldenSteps);
  const double mode = found.at;
  const double peak = found.value;
  // A peak far below the doubles (where the inner bounds cut the integrand
  // off, so that it is not smooth) gives an integral of 0 to them.
  if (!std::isfinite(peak) || peak < kNegligiblePeakLog) {
    out.converged = converged && (peak == kMinusInfinity || peak < kNegligiblePeakLog);
    out.logP = kMinusInfinity;
    out.logDensity = kMinusInfinity;
    return out;
  }
  // The width at the mode, from a second difference (the scale's own at
  // most).
  const double h = 0.25 * sd;
  const double fm = searchLog(mode - h);
  const double fp = searchLog(mode + h);
  double width = sd;
  const double second = (fm - 2 * peak + fp) / (h * h);
  if (second < 0) width = std::min(sd, 1 / std::sqrt(-second));
  if (!(width > 0)) width = sd;

  // Left of the peak the integrand falls as exp(c t) only, c = DF for the
  // upper part (DF + K - 1 for the lower one), which at small DF takes
  // hundreds of steps; from kCompressWidths widths left of the mode on, t is
  // taken as u - lambda exp((uLeft - u) / lambda), under which that tail
  // falls double exponentially.  The map is the identity to within
  // lambda exp(-kCompressWidths width / lambda) at the peak and keeps the
  // strip of analyticity lambda pi / 2 wide where it compresses.
  // At small DF the strip bounds the step: the sum at 2 h errs by about
  // exp(a + kStripMargin - pi^2 / (4 h)) (a = DF / 2, the growth of g across
  // the strip), which is kept below the outer agreement so that the walk's
  // own check passes without a halving.
  double cap = kOuterCap;
  if (df <= kStripCapDf) cap = std::min(cap, Pi * Pi / (4 * (kStripMargin + df / 2)));
  const double step = std::min(kOuterStep * width, cap);
  const double leftSlope = part == Part::Lower ? df + (k - 1) : df;
  const double uLeft = kNegligibleLog / leftSlope > kCompressSteps * step
                           ? mode - kCompressWidths * width
                           : kMinusInfinity;
  const auto mapped = [&](double u) -> std::array<double, 2> {
    const double x = (uLeft - u) / kCompressScale;
    const double logJacobian = x > 0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
    // The integrand here is at most g(t) (a part is at most 1), and that is
    // how far below the peak its inner sums are known to lie.
    const double t = u - kCompressScale * std::exp(x);
    std::array<double, 2> l = lawIntegrand(law, t, peak - scale.Log(t) - logJacobian);
    l[0] += logJacobian;
    l[1] += logJacobian;
    return l;
  };
  const detail::LogIntegrals<2> r =
      TrapezoidLogs<2>(mapped, mode, step, outerAgreement,
                       outerAgreement > kOuterAgreement ? kCoarseNegligibleLog : kNegligibleLog);
  out.converged = converged && r.converged && work < kWorkBound;
  if (spent != nullptr) *spent += work;
  out.logP = r.log[0];
  out.logDensity = density ? r.log[1] : kMinusInfinity;
  return out;
}

// The inputs the probability accepts: K whole from 2 to 200, DF >= 1.
bool Accepted(double k, double df) {
  return k >= 2 && k <= 200 && k == std::floor(k) && df >= 1;
}

// P(Q <= q) and P(Q > q): one part integrated directly and the other taken
// as 1 minus it, as long as the direct one is at most kLargestDirect;
// beyond, the complement is integrated as well (its integrand keeps its
// digits where the other part is near 1).  The lower part is tried first,
// its integrand the cheaper, unless the range law at q (infinite DF, where
// P is larger) puts it above kLargestDirect.
struct BothParts {
  double lower = detail::kNaN;
  double upper = detail::kNaN;
  bool lowerReached = false;  // a part below the doubles' normal range
  bool upperReached = false;
  bool converged = true;
};

BothParts Parts(double q, int k, double df) {
  BothParts out;
  if (!(q > 0)) {
    out.lower = 0;
    out.upper = 1;
    return out;
  }
  const RangeIntegrals guess = RangeLaw(k, Part::Lower, false).At(q);
  // The lower part's integrand is the cheaper one.
  Part part = guess.logP <= std::log(kLargestDirect) ? Part::Lower : Part::Upper;
  StudentizedRangeValue v = Integrate(q, k, df, part, false);
  // A part up to kLargestDirect keeps the digits of its complement; above
  // it the complement is integrated directly.
  bool complementReached = false;
  if (!v.converged || std::isnan(v.logP) || v.logP > std::log(kLargestDirect)) {
    const Part other = part == Part::Lower ? Part::Upper : Part::Lower;
    const StudentizedRangeValue w = Integrate(q, k, df, other, false);
    if (w.converged && !std::isnan(w.logP) && (!v.converged || w.logP <= v.logP)) {
      v = w;
      part = other;
    } else if (v.converged && !std::isnan(v.logP)) {
      // The complement of a part near 1 beyond reach.
      complementReached = true;
    }
  }
  if (!v.converged || std::isnan(v.logP)) {
    out.converged = false;
    return out;
  }
  const double value = std::exp(v.logP);
  const bool reached = v.logP < std::log(std::numeric_limits<double>::min());
  if (part == Part::Lower) {
    out.lower = value;
    out.upper = 1 - value;
    out.lowerReached = reached;
    out.upperReached = complementReached;
  } else {
    out.upper = value;
    out.lower = 1 - value;
    out.upperReached = reached;
    out.lowerReached = complementReached;
  }
  return out;
}

double Finish(const BothParts& v, bool lower, Convergence* status) {
  if (!v.converged) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  if (lower ? v.lowerReached : v.upperReached) detail::LimitReached(status);
  return lower ? v.lower : v.upper;
}

}  // namespace

double AccurateStudentizedRangeCdf(double q, double k, double df, Convergence* status) {
  if (!Accepted(k, df)) return detail::kNaN;
  if (!(q > 0)) return 0;
  return Finish(Parts(q, static_cast<int>(k), df), true, status);
}

double AccurateStudentizedRangeTail(double q, double k, double df, Convergence* status) {
  if (!Accepted(k, df)) return detail::kNaN;
  if (!(q > 0)) return 1;
  return Finish(Parts(q, static_cast<int>(k), df), false, status);
}

double AccurateStudentizedRangeDensity(double q, double k, double df, Convergence* status) {
  if (!Accepted(k, df)) return detail::kNaN;
  if (q < 0) return 0;
  const StudentizedRangeValue v = Integrate(q, static_cast<int>(k), df, Part::Lower, true);
  if (!v.converged) {
    detail::LimitReached(status);
    return detail::kNaN;
  }
  return std::exp(v.logDensity);
}

double AccurateInvStudentizedRange(double p, double k, double df, Convergence* status) {
  if (!Accepted(k, df) || !(p > 0 && p < 1)) return detail::kNaN;
  const int ik = static_cast<int>(k);
  double lo = 0;
  double hi = detail::kInfinity;
  long spent = 0;
  bool coarse = true;
  // The start: the classic quantile (a few decimals) where it is quick,
  // otherwise its own starting approximation.
  double q = detail::kNaN;
  if (p >= kClassicStartFrom && p <= 1 - kClassicStartFrom) {
    Convergence classic;
    q = InvStudentizedRange(p, static_cast<std::int16_t>(ik), std::min(df, 1e6), &classic);
    if (classic.limitReached || classic.sentinel) q = detail::kNaN;
  }
  if (!std::isfinite(q)) {
    q = StudentizedRangeStart(p, static_cast<std::int16_t>(ik), std::min(df, 1e6));
  }
  if (!(q > kSmallestStart) || !std::isfinite(q)) q = kFallbackStart;
  // Work on P, the cheaper integral, up to 1/2 and, as the probability
  // does, wherever the range law at the start (infinite DF, where P is
  // larger) is at most kLargestDirect and P at most kLargestLowerQuantile;
  // otherwise on 1 - P (exact for P >= 1/2).
  const bool lowerPart =
      p <= 0.5 || (p <= kLargestLowerQuantile &&
                   RangeLaw(ik, Part::Lower, false).At(q).logP <= std::log(kLargestDirect));
  const Part part = lowerPart ? Part::Lower : Part::Upper;
  const double target = part == Part::Lower ? std::log(p) : std::log1p(-p);
  // g = sign (log part(q) - target) rises with q; Newton steps in u = ln q,
  // where P near 0 is a power of q and the far tail a Gaussian in q.
  const double sign = part == Part::Lower ? 1.0 : -1.0;
  for (int step = 0; step < kQuantileSteps; ++step) {
    // Far from the root the steps need few digits: the outer sums work to
    // kSearchAgreement until log P is within kFineFrom of the target, and to
    // the full agreement from the next step on.
    const StudentizedRangeValue v =
        Integrate(q, ik, df, part, true, &spent, coarse ? kSearchAgreement : kOuterAgreement);
    if (spent > kQuantileWorkBound) break;
    if (!v.converged || std::isnan(v.logP) || std::isnan(v.logDensity)) break;
    const double g = sign * (v.logP - target);
    const bool wasCoarse = coarse;
    if (coarse && std::fabs(g) < kFineFrom) coarse = false;
    if (g == 0 && !wasCoarse) {
      detail::Count(status, step + 1);
      return q;
    }
    // A coarse value moves the bracket only where its sign is sure.
    if (!wasCoarse || std::fabs(g) > 10 * kFineFrom) {
      if (g < 0) {
        lo = q;
      } else {
        hi = q;
      }
    }
    // d g / d u = q f / part (f / P below, f / T above).
    const double slope = q * std::exp(v.logDensity - v.logP);
    double du = -g / slope;
    if (!std::isfinite(du)) du = g < 0 ? kLargestLogStep : -kLargestLogStep;
    du = std::clamp(du, -kLargestLogStep, kLargestLogStep);
    double next = q * std::exp(du);
    if (!wasCoarse && std::fabs(next - q) <= kNewtonTolerance * q) {
      detail::Count(status, step + 1);
      return std::clamp(next, lo, hi);
    }
    if (!(next > lo && next < hi)) {
      // Outside the bracket: its geometric middle, or a step out of it.
      if (lo > 0 && std::isfinite(hi)) {
        next = std::sqrt(lo * hi);
      } else if (lo > 0) {
        next = lo * std::exp(kLargestLogStep);
      } else {
        next = hi * std::exp(-kLargestLogStep);
      }
    }
    if (std::isfinite(hi) && hi - lo <= kQuantileTolerance * lo) {
      detail::Count(status, step + 1);
      return next;
    }
    q = next;
  }
  detail::LimitReached(status);
  return detail::kNaN;
}

EntryOutcome AccurateStudentizedRangeEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(2) = std::floor(x(2));
  const double df = x(1);
  const double k = x(2);
  const double range = x(3);
  if (!(1 <= df && 2 <= k && k <= 200 && 0 <= range)) {
    return EntryOutcome::Rejected("1 <= DF, 2 <= K <= 200, 0 <= R");
  }
  Convergence lower;
  Convergence upper;
  const BothParts parts = Parts(range, static_cast<int>(k), df);
  const double p = Finish(parts, true, &lower);
  const double tail = Finish(parts, false, &upper);
  EntryOutcome out;
  out.Probability(0, p, lower);
  out.Probability(1, tail, upper);
  return out;
}

EntryOutcome AccurateInverseStudentizedRangeEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(2) = std::floor(x(2));
  const double df = x(1);
  const double k = x(2);
  const double p = x(3);
  if (!(1 <= df && 2 <= k && k <= 200 && 0 < p && p < 1)) {
    return EntryOutcome::Rejected("1 <= DF, 2 <= K <= 200, 0 < P < 1");
  }
  Convergence status;
  const double q = AccurateInvStudentizedRange(p, k, df, &status);
  EntryOutcome out;
  out.Value(0, q, 0, detail::kInfinity, status);
  return out;
}

}  // namespace probcalc
