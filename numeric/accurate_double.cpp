// The accurate rows' calls of Boost.Math in double (accurate_double.h).
//
// The same functions as the long way, under the same policy (errors as
// values, nothing promoted), instantiated for double: Boost's incomplete
// beta and gamma, their inverses, and the t distribution.  The arguments are
// the rows' own: the chi-square's DF / 2 and X / 2 are exact, the F's
// argument DF1 F / (DF1 F + DF2) and the gamma's X / B carry a rounding or
// two, which the smaller shape bounds of those rows keep below what is
// shown (a relative error e of the argument moves a tail by about shape x e
// relative).
#include "numeric/accurate_double.h"

#include <boost/math/distributions/complement.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cerrno>
#include <cmath>
#include <limits>

#include "numeric/accurate_internal.h"

namespace probcalc::accurate_detail {

namespace {

// Runs f, Boost.Math calls in double that keep their values, and tells
// whether none of them reported an error (or threw).
template <typename F>
bool Unreported(F f) {
  errno = 0;
  try {
    f();
  } catch (...) {
    errno = 0;
    return false;
  }
  if (errno == 0) return true;
  errno = 0;
  return false;
}

// One value, accepted.
template <typename F>
bool Accepted(F f, double& v) {
  return Unreported([&] { v = f(); }) && Full(v);
}

// Both tails, each accepted and together within the slack of 1.
template <typename Lower, typename Upper>
bool AcceptedTails(Lower lower, Upper upper, AccurateTails& t) {
  return Unreported([&] {
           t.lower = lower();
           t.upper = upper();
         }) &&
         Full(t.lower) && Full(t.upper) && std::fabs(t.lower + t.upper - 1) <= kTailsSumSlack;
}

using StudentsT = boost::math::students_t_distribution<double, Policy>;

}  // namespace

bool BetaTailsInDouble(double x, double a, double b, AccurateTails& t) {
  if (!(x > 0 && x <= 0.999999)) return false;
  return AcceptedTails([&] { return boost::math::ibeta(a, b, x, Policy()); },
                       [&] { return boost::math::ibetac(a, b, x, Policy()); }, t);
}

bool FTailsInDouble(double f, double df1, double df2, AccurateTails& t) {
  if (!(f > 0)) return false;
  // As Boost's fisher_f forms it: the argument nearer 0 of the two shapes'
  // orders.
  const double v1x = df1 * f;
  if (v1x > df2) {
    const double y = df2 / (df2 + v1x);
    return AcceptedTails([&] { return boost::math::ibetac(df2 / 2, df1 / 2, y, Policy()); },
                         [&] { return boost::math::ibeta(df2 / 2, df1 / 2, y, Policy()); }, t);
  }
  const double x = v1x / (df2 + v1x);
  return AcceptedTails([&] { return boost::math::ibeta(df1 / 2, df2 / 2, x, Policy()); },
                       [&] { return boost::math::ibetac(df1 / 2, df2 / 2, x, Policy()); }, t);
}

bool GammaTailsInDouble(double x, double shape, double scale, AccurateTails& t) {
  if (!(x > 0)) return false;
  const double v = x / scale;
  // A whole shape below 30 with v above 0.6, or a half-whole one with v
  // above 0.2, and v at least shape - 1 (below 709): there Boost's
  // incomplete gamma sums Q in closed form and gives P as 1 - Q, bit for
  // bit, so one call of gamma_q gives both tails as the two calls would.
  if (shape < 30 && shape <= v + 1 && v < 709) {
    const double whole = std::floor(shape);
    if ((whole == shape && v > 0.6) || (std::fabs(whole - shape) == 0.5 && v > 0.2)) {
      double q = 0;
      if (!Unreported([&] { q = boost::math::gamma_q(shape, v, Policy()); })) return false;
      t.lower = 1 - q;
      t.upper = q;
      return Full(t.lower) && Full(t.upper) && std::fabs(t.lower + t.upper - 1) <= kTailsSumSlack;
    }
  }
  return AcceptedTails([&] { return boost::math::gamma_p(shape, v, Policy()); },
                       [&] { return boost::math::gamma_q(shape, v, Policy()); }, t);
}

bool TTailsInDouble(double t, double df, AccurateTails& tails) {
  const StudentsT dist(df);
  return AcceptedTails([&] { return boost::math::cdf(dist, t); },
                       [&] { return boost::math::cdf(boost::math::complement(dist, t)); }, tails);
}

bool BetaQuantileInDouble(double p, double a, double b, double& q) {
  if (!(p >= 1e-100 && p <= 1 - 1e-12)) return false;
  return Accepted(
      [&] {
        return p <= 0.5 ? boost::math::ibeta_inv(a, b, p, Policy())
                        : boost::math::ibetac_inv(a, b, 1 - p, Policy());
      },
      q);
}

bool ChiSquareQuantileInDouble(double p, double df, double& q) {
  if (!GammaQuantileInDouble(p, df / 2, 1, q)) return false;
  q *= 2;
  return Settled(q);
}

bool FQuantileInDouble(double p, double df1, double df2, double& q) {
  if (!(p >= 1e-100 && 1 - p >= 1e-100)) return false;
  // As Boost's fisher_f forms it, from the beta quantile x and its
  // complement y: F = (DF2 / DF1) x / y.
  double y = 0;
  double x = 0;
  if (!Accepted(
          [&] {
            return p <= 0.5 ? boost::math::ibeta_inv(df1 / 2, df2 / 2, p, &y, Policy())
                            : boost::math::ibetac_inv(df1 / 2, df2 / 2, 1 - p, &y, Policy());
          },
          x)) {
    return false;
  }
  q = df2 * x / (df1 * y);
  return Full(q) && Settled(q);
}

bool GammaQuantileInDouble(double p, double shape, double scale, double& q) {
  double v = 0;
  if (!Accepted(
          [&] {
            return p <= 0.5 ? boost::math::gamma_p_inv(shape, p, Policy())
                            : boost::math::gamma_q_inv(shape, 1 - p, Policy());
          },
          v)) {
    return false;
  }
  q = v * scale;
  return Full(q) && Settled(q);
}

bool TQuantileInDouble(double p, double df, double& q) {
  if (!(p >= 1e-100 && 1 - p >= 1e-100)) return false;
  if (p == 0.5) {
    q = 0;
    return true;
  }
  const StudentsT dist(df);
  return Accepted(
             [&] {
               return p <= 0.5 ? boost::math::quantile(dist, p)
                               : boost::math::quantile(boost::math::complement(dist, 1 - p));
             },
             q) &&
         Settled(q);
}

bool NormalTailsInDouble(double value, double mean, double sigma, double& z, AccurateTails& t) {
  z = (value - mean) / sigma;
  if (!(std::fabs(z) <= 38)) return false;
  // The smaller tail is erfc(|z| / sqrt 2) / 2; the larger one Boost's erfc
  // of the negative argument would give as 2 - erfc(|z| / sqrt 2) (or
  // 1 + erf below 0.5), halved: 1 minus the smaller, a number of at least
  // 1/2 with one rounding.  One erfc instead of two.
  double smaller = 0;
  if (!Accepted(
          [&] {
            return boost::math::erfc(std::fabs(z) / boost::math::constants::root_two<double>(),
                                     Policy()) /
                   2;
          },
          smaller)) {
    return false;
  }
  const double larger = 1 - smaller;
  t.lower = z < 0 ? smaller : larger;
  t.upper = z < 0 ? larger : smaller;
  return true;
}

// The three masses, each accepted and the two tails within the slack of 1.
template <typename Point, typename Lower, typename Upper>
bool AcceptedMasses(Point point, Lower lower, Upper upper, AccurateMasses& m) {
  return Unreported([&] {
           m.point = point();
           m.lower = lower();
           m.upper = upper();
         }) &&
         Full(m.point) && Full(m.lower) && Full(m.upper) &&
         std::fabs(m.lower + m.upper - 1) <= kTailsSumSlack;
}

bool BinomialMassesInDouble(double x, double n, double p, AccurateMasses& m) {
  if (!(x >= 1 && x < n)) return false;
  // Prob(x <= X) = 1 - I_p(X + 1, N - X), Prob(x = X) by the derivative at
  // (X, N - X), as the long way forms them.
  const double rest = n - x;
  return AcceptedMasses(
      [&] {
        return boost::math::ibeta_derivative(x, rest, p, Policy()) * p * (1 - p) * n / (x * rest);
      },
      [&] { return boost::math::ibetac(x + 1, rest, p, Policy()); },
      [&] { return boost::math::ibeta(x + 1, rest, p, Policy()); }, m);
}

bool HypergeometricMassesInDouble(double x, double n, double r, double m, AccurateMasses& masses) {
  // X marked in a sample of R from N with M marked: Boost's (defective,
  // sample, total).
  const boost::math::hypergeometric_distribution<double, Policy> dist(
      static_cast<unsigned>(m), static_cast<unsigned>(r), static_cast<unsigned>(n));
  const auto k = static_cast<unsigned>(x);
  return AcceptedMasses([&] { return boost::math::pdf(dist, k); },
                        [&] { return boost::math::cdf(dist, k); },
                        [&] { return boost::math::cdf(boost::math::complement(dist, k)); }, masses);
}

bool NegBinomialMassesInDouble(double x, double r, double p, AccurateMasses& m) {
  return AcceptedMasses(
      [&] { return p / (r + x) * boost::math::ibeta_derivative(r, x + 1, p, Policy()); },
      [&] { return boost::math::ibeta(r, x + 1, p, Policy()); },
      [&] { return boost::math::ibetac(r, x + 1, p, Policy()); }, m);
}

bool PoissonMassesInDouble(double x, double mean, AccurateMasses& m) {
  return AcceptedMasses([&] { return boost::math::gamma_p_derivative(x + 1, mean, Policy()); },
                        [&] { return boost::math::gamma_q(x + 1, mean, Policy()); },
                        [&] { return boost::math::gamma_p(x + 1, mean, Policy()); }, m);
}

namespace {

// The weight of one rounding in BinomialQuantileInDouble's error bound:
// 2^-53, a little more to cover the rounding of the bound itself (a few
// hundred roundings of 2^-53 each) and (1 + 2^-53)^w - 1 against w 2^-53
// (a relative w 2^-54 more, 1.2e-10 at the largest weights, about 2 N).
constexpr double kRoundingWeight = 0x1p-53 * 1.000001;

// x y, x / y and x + y, each with whether it rounded (the residual by fma;
// for the sum, Knuth's two-sum).  The values stay in the normal range.
double Times(double x, double y, int& rounded) {
  const double r = x * y;
  rounded = std::fma(x, y, -r) != 0 ? 1 : 0;
  return r;
}

double Over(double x, double y, int& rounded) {
  const double r = x / y;
  rounded = std::fma(-r, y, x) != 0 ? 1 : 0;
  return r;
}

// x + y - s exactly, for s = x + y rounded (Knuth's two-sum).
double SumResidual(double x, double y, double s) {
  const double yy = s - x;
  return (x - (s - yy)) + (y - yy);
}

double Plus(double x, double y, int& rounded) {
  const double s = x + y;
  rounded = SumResidual(x, y, s) != 0 ? 1 : 0;
  return s;
}

// Where a partial sum lies against a target, given the bound on its error.
enum class Side { Below, On, Above, Unsure };

Side SideOf(double sum, double bound, double target) {
  if (bound == 0) return sum < target ? Side::Below : sum > target ? Side::Above : Side::On;
  // sum + bound and sum - bound rounded: a rounded value strictly past the
  // target puts the exact one past it too.
  if (sum + bound < target) return Side::Below;
  if (sum - bound > target) return Side::Above;
  return Side::Unsure;
}

// The terms C(N, i) a^(N - i) b^i, i = 0, 1, ..., with the sums of the
// first ones and a bound on each sum's error.  One of a and b is p, the
// other 1 - p, which carries weight 1 where it was rounded.  A value of
// weight w lies within a factor (1 + 2^-53)^(+-w) of the exact one.  Every
// term and every product and quotient behind it is kept at or above
// kDoubleFloor, where the residual of a rounding is itself a double and the
// tests above see every rounding.
class TermSums {
 public:
  TermSums(double n, double a, int wa, double b, int wb) : n_(n), a_(a), b_(b), wa_(wa), wb_(wb) {
    // a^N by squaring: a square doubles its factor's weight.
    double power = a;
    int wp = wa;
    int r = 0;
    for (auto m = static_cast<long>(n); m > 0; m >>= 1) {
      if ((m & 1) != 0) {
        term_ = Times(term_, power, r);
        weight_ += wp + r;
      }
      if (m > 1) {
        power = Times(power, power, r);
        wp = 2 * wp + r;
      }
    }
    Add();
  }

  // Whether the current term is a normal double, where its weight bounds
  // its error.
  bool Normal() const { return term_ >= kDoubleFloor; }
  double index() const { return i_; }
  double sum() const { return sum_; }
  double bound() const { return bound_; }

  // The next term: the last one times (N - i) b / ((i + 1) a).
  void Next() {
    int r1 = 0;
    int r2 = 0;
    int r3 = 0;
    int r4 = 0;
    const double top = Times(Times(term_, n_ - i_, r1), b_, r2);
    const double under = Times(i_ + 1, a_, r3);
    term_ = top >= kDoubleFloor && under >= kDoubleFloor ? Over(top, under, r4) : 0;
    weight_ += r1 + r2 + r3 + r4 + wa_ + wb_;
    ++i_;
    Add();
  }

 private:
  void Add() {
    int r = 0;
    sum_ = Plus(sum_, term_, r);
    bound_ += kRoundingWeight * (weight_ * term_ + r * sum_);
  }

  double n_;
  double a_;
  double b_;
  int wa_;
  int wb_;
  double i_ = 0;
  double term_ = 1;
  int weight_ = 0;
  double sum_ = 0;
  double bound_ = 0;
};

}  // namespace

bool BinomialQuantileInDouble(double prob, double n, double p, double& count) {
  if (!(prob > 0 && prob < 1 && n >= 1 && n <= kBinomialSumReach && n == std::floor(n))) {
    return false;
  }
  int rq = 0;
  const double q = Plus(1, -p, rq);
  // From the end nearer the answer: the lower one where N p is small, the
  // upper one where N (1 - p) is; where both are, the tail on prob's side,
  // as the long way decides.
  const bool lowerNear = n * p <= kBinomialTermsReach;
  const bool upperNear = n * q <= kBinomialTermsReach;
  if (!lowerNear && !upperNear) return false;
  if (lowerNear && (prob <= 0.5 || !upperNear)) {
    // F(i) = the sum of the terms C(N, j) q^(N - j) p^j up to j = i: the
    // answer is the first i where it reaches prob.
    TermSums f(n, q, rq, p, 0);
    for (;;) {
      if (!f.Normal()) return false;
      const Side side = SideOf(f.sum(), f.bound(), prob);
      if (side == Side::Unsure) return false;
      if (side != Side::Below) {
        count = f.index();
        return true;
      }
      if (f.index() + 1 >= n) {
        count = n;
        return true;
      }
      f.Next();
    }
  }
  // On the upper tail: F(k) >= prob is Prob(x > k) <= 1 - prob, and
  // Prob(x > N - 1 - i) is the sum of the terms C(N, j) p^(N - j) q^j up to
  // j = i.  The answer is N - i at the first i where that sum passes
  // 1 - prob.  1 - prob is exact from prob = 1/2 on; below, its rounding,
  // the residual of the two-sum, joins the bound.
  const double complement = 1 - prob;
  const double slack = std::fabs(SumResidual(1, -prob, complement)) * 1.000001;
  TermSums u(n, p, 0, q, rq);
  for (;;) {
    if (!u.Normal()) return false;
    const Side side = SideOf(u.sum(), u.bound() + slack, complement);
    if (side == Side::Unsure) return false;
    if (side == Side::Above) {
      count = n - u.index();
      return true;
    }
    if (u.index() + 1 >= n) {
      count = 0;
      return true;
    }
    u.Next();
  }
}

}  // namespace probcalc::accurate_detail
