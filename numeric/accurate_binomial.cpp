// Accurate binomial distribution and its inverse (rows 3 and 4).
//
// Method: the incomplete beta identities, with Boost.Math's ibeta, ibetac and
// ibeta_derivative in long double (DiDonato and Morris, ACM TOMS 18 (1992)
// 360-373).  At N and p as read, also for a non-whole N or X as the classic
// row takes them,
//   Prob(x <= X) = 1 - I_p(X + 1, N - X)   (ibetac, computed as itself),
//   Prob(x > X)  = I_p(X + 1, N - X)       (ibeta),
// 1 and 0 from X = N on, and Prob(x = X), the difference of the distribution
// function at X and X - 1, in closed form: by I_z(a, b + 1) - I_z(a + 1, b) =
// z^a (1 - z)^b (a + b) / (a b B(a, b)) it is
//   ibeta_derivative(X, N - X, p) p (1 - p) N / (X (N - X))
// for 1 <= X < N, the distribution function itself below X = 1 and
// I_p(N, 1) at X = N.
//
// The inverse is the smallest count k whose distribution function reaches
// Prob, found by bisection over the counts (the Cornish-Fisher value and a
// bracket grown around it narrow the first interval), each test on the
// smaller tail: F(k) >= Prob below Prob = 1/2, Prob(x > k) <= 1 - Prob
// above.  Where a test falls within a relative 1e-14 of equality (Prob on a
// step of the distribution: N 5, p 0.5, Prob 0.8125), it is decided again in
// 50 digits (boost::multiprecision::cpp_bin_float_50).
//
// Where both shapes X + 1 and N - X exceed kShapeReach (N above 4e9 near its
// centre) Boost's power terms lose digits: there the tails are the
// large-shape expansion of beta_large_shapes.h with
//   lambda = (X + 1) - (N + 1) p,
// formed from N, p and X without rounding, Prob(x = X) is its power term
// x^a y^b / B(a, b) (a + b) / (a b) at a = X, b = N - X, lambda = X - N p,
// and a test too close to call is decided by the same expansion in 50 digits.
//
// For a whole N up to kBinomialSumReach the inverse first sums the terms in
// double with a bound on their error (BinomialQuantileInDouble); only where
// Prob lies within that bound of a step, or a term leaves the normal range,
// does it take the search above.
#include <boost/math/special_functions/beta.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/accurate_double.h"
#include "numeric/accurate_internal.h"

namespace probcalc {

namespace {

using accurate_detail::Guard;
using accurate_detail::Policy;
using accurate_detail::Positive;
using accurate_detail::Real;

using Wide = boost::multiprecision::cpp_bin_float_50;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Where a long double test is too close to call.
constexpr Real kTieWindow = 1e-14L;

// The 50-digit test: Boost's incomplete beta in 50 digits is not exact at a
// step either (N 2, p 0.25: I(1, 2) at 0.75, which is 0.5625, came out a
// few units in its last digits below), so a value within a relative 1e-40
// of Prob counts as reaching it, as the accuracy tool's references count
// it: the two draw the same line.
const Wide& WideSlack() {
  static const Wide slack("1e-40");
  return slack;
}

// lambda = (k + 1) - (n + 1) p for the large-shape expansion at the doubles
// k, n and p.
Real Lambda(double k, double n, double p) {
  const auto np = accurate_detail::ExactProduct(n, p);
  return accurate_detail::ExactSum({k, 1, -np[0], -np[1], -p});
}

Real Lower(double k, double n, double p, Convergence* status) {
  if (k < 0) return 0;
  if (k >= n) return 1;
  const Real a = Real(k) + 1;
  const Real b = Real(n) - k;
  if (accurate_detail::BothShapesLarge(a, b)) {
    return accurate_detail::LargeShapeTailsRaw(a, b, Lambda(k, n, p), status)[1];
  }
  return Guard([&] { return boost::math::ibetac(a, b, Real(p), Policy()); }, status);
}

Real Upper(double k, double n, double p, Convergence* status) {
  if (k < 0) return 1;
  if (k >= n) return 0;
  const Real a = Real(k) + 1;
  const Real b = Real(n) - k;
  if (accurate_detail::BothShapesLarge(a, b)) {
    return accurate_detail::LargeShapeTailsRaw(a, b, Lambda(k, n, p), status)[0];
  }
  return Guard([&] { return boost::math::ibeta(a, b, Real(p), Policy()); }, status);
}

// Whether the distribution function at the count k reaches prob (0 < prob < 1).
class Reaches {
 public:
  Reaches(double prob, double n, double p, Convergence* status)
      : prob_(prob), n_(n), p_(p), status_(status) {}

  bool operator()(double k) const {
    if (k < 0) return false;
    if (k >= n_) return true;
    if (HalfBySymmetry(k)) return prob_ <= 0.5;
    if (prob_ <= 0.5) {
      const Real f = Lower(k, n_, p_, status_);
      if (std::fabs(f - prob_) > kTieWindow * prob_) return f >= prob_;
      return Wide50(k) >= Wide(prob_) * (1 - WideSlack());
    }
    const double complement = 1 - prob_;
    const Real u = Upper(k, n_, p_, status_);
    if (std::fabs(u - complement) > kTieWindow * complement) return u <= complement;
    return Wide(1) - Wide50(k) <= Wide(complement) * (1 + WideSlack());
  }

 private:
  // At p = 1/2 and an odd whole N the distribution function at (N - 1) / 2
  // is 1/2 exactly, by symmetry: a tie with P = 1/2 that no number of
  // digits settles, and that took 50-digit tails of milliseconds (N 4042011:
  // 5 ms).
  bool HalfBySymmetry(double k) const {
    return p_ == 0.5 && n_ < 0x1p53 && std::floor(n_) == n_ && std::fmod(n_, 2) == 1 &&
           2 * k + 1 == n_;
  }

  // The distribution function at k in 50 digits.
  Wide Wide50(double k) const {
    try {
      const Wide a = Wide(k) + 1;
      const Wide b = Wide(n_) - Wide(k);
      if (accurate_detail::BothShapesLarge(k + 1, n_ - k)) {
        return accurate_detail::LargeShapeTails(a, b, Wide(a - (a + b) * Wide(p_)), Policy())[1];
      }
      return boost::math::ibetac(a, b, Wide(p_), Policy());
    } catch (...) {
      if (status_ != nullptr) status_->limitReached = true;
      return Wide(0);
    }
  }

  double prob_;
  double n_;
  double p_;
  Convergence* status_;
};

}  // namespace

AccurateMasses AccurateBinomial(double x, double n, double p, Convergence* status) {
  AccurateMasses out;
  const Real rn = n;
  const Real rp = p;
  if (x >= n) {
    out.lower = 1;
    out.point = Positive(Upper(n - 1, n, p, status), status);
    return out;
  }
  out.lower = Positive(Lower(x, n, p, status), status);
  out.upper = Positive(Upper(x, n, p, status), status);
  if (x < 1) {
    out.point = out.lower;
  } else if (accurate_detail::BothShapesLarge(Real(x) + 1, rn - x)) {
    const Real a = x;
    const Real b = rn - x;
    const auto np = accurate_detail::ExactProduct(n, p);
    const Real lambda = accurate_detail::ExactSum({x, -np[0], -np[1]});
    out.point = Positive(
        accurate_detail::LargeShapePowerTermsOf(a, b, lambda, status) * (a + b) / (a * b), status);
  } else {
    const Real rest = rn - x;
    const Real d =
        Guard([&] { return boost::math::ibeta_derivative(Real(x), rest, rp, Policy()); }, status);
    out.point = Positive(d * rp * (1 - rp) * rn / (x * rest), status);
  }
  return out;
}

double AccurateBinomialQuantile(double prob, double n, double p, Convergence* status) {
  const double top = std::ceil(n);
  if (prob <= 0) return 0;
  if (prob >= 1) return top;
  const Reaches reaches(prob, n, p, status);
  // The answer lies in (lo, hi].
  double lo = -1;
  double hi = top;
  // The Cornish-Fisher value with its skewness term, then a bracket around
  // it that grows fourfold until it holds the answer.
  const double mean = n * p;
  const double sd = std::sqrt(n * p * (1 - p));
  const double z = AccurateNormalQuantile(prob);
  const double guess = mean + z * sd + (z * z - 1) * (1 - 2 * p) / 6 - 0.5;
  if (std::isfinite(guess)) {
    const double start = std::floor(guess);
    for (double spread = 1; hi - lo > 1; spread *= 4) {
      const double below = start - spread;
      const double above = start + spread;
      bool moved = false;
      if (below > lo && below < hi) {
        moved = true;
        if (reaches(below)) {
          hi = below;
          continue;
        }
        lo = below;
      }
      if (above > lo && above < hi) {
        moved = true;
        if (!reaches(above)) {
          lo = above;
          continue;
        }
        hi = above;
      }
      if (!moved || hi - lo <= 2 * spread + 1) break;
    }
  }
  while (hi - lo > 1) {
    const double mid = std::floor(lo + (hi - lo) / 2);
    if (!(mid > lo && mid < hi)) {
      // Past 2^53 neighbouring doubles lie more than 1 apart: the count
      // is not a double the search can name.
      if (status != nullptr) status->limitReached = true;
      break;
    }
    if (reaches(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

EntryOutcome AccurateBinomialEntry(InputVector& x) {
  const double n = x(1);
  const double p = x(2);
  const double count = x(3);
  if (!(1 <= n && p > 0 && p < 1 && count >= 0 && count <= n)) {
    return EntryOutcome::Rejected("1 <= N, 0 < P < 1, 0 <= X <= N");
  }
  if (AccurateMasses m; accurate_detail::BinomialInDouble(n, count, p) &&
                        accurate_detail::BinomialMassesInDouble(count, n, p, m)) {
    return accurate_detail::DoubleMasses(m);
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    return accurate_detail::Masses(AccurateBinomial(count, n, p, &status), status);
  });
}

EntryOutcome AccurateInverseBinomialEntry(InputVector& x) {
  const double n = x(1);
  const double p = x(2);
  const double prob = x(3);
  if (!(1 <= n && 0 < p && p < 1 && 0 <= prob && prob <= 1)) {
    return EntryOutcome::Rejected("1 <= N, 0 < P < 1, 0 <= Prob <= 1");
  }
  if (double count; accurate_detail::BinomialQuantileInDouble(prob, n, p, count)) [[likely]] {
    EntryOutcome out;
    out.Count(0, count, 0.0, kInfinity);
    out.Count(1, n - count, 0.0, n);
    return out;
  }
  return accurate_detail::Shielded([&] {
    Convergence status;
    const double count = AccurateBinomialQuantile(prob, n, p, &status);
    EntryOutcome out;
    out.Count(0, count, 0.0, kInfinity, status);
    // Above a non-whole N the count of failures would be negative.
    out.Count(1, n - count, 0.0, n, status);
    return out;
  });
}

}  // namespace probcalc
