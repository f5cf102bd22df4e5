// Studentized range probability.
//
// Q = W / S, the range W of k standard normal values over an independent S
// with S^2 distributed as chi-square on nu degrees of freedom divided by nu.
// Two independent methods:
//   - StudentizedRangeTail, P(Q > q), integrates P(W > q s) over the
//     distribution of S by a 33-node Simpson rule, with P(W <= w) itself by
//     a 17- or 33-node Simpson rule; accurate to about three decimals.
//   - StudentizedRangeCdf, P(Q <= q), is function PRTRNG of Applied
//     Statistics algorithm AS 190 (Lund and Lund, 1983) with cut-offs of its
//     own.
// Both use ApproxNormalCdf, the polynomial of Abramowitz and Stegun 26.2.17
// with a closed-form tail beyond 3.7.
#include <cmath>
#include <cstdint>

#include "numeric/internal.h"
#include "numeric/numeric.h"

namespace probcalc {

namespace {

// -ln sqrt(2 pi), as the rules use it.
constexpr double kC0 = -0.918938533204672;
// A term whose logarithm is at or below -90 is taken as 0 unexponentiated.
constexpr double kTermCutoff = 90;

constexpr std::int16_t kOuterNodes = 33;
constexpr std::int16_t kInnerNodes = 17;
constexpr std::int16_t kFineInnerNodes = 33;

// For large DF the outer rule fails.  Its 33 nodes stop resolving the
// distribution of S, whose spread shrinks as 1 / sqrt(2 DF): over K = 2 to
// 200 and R from 0.25 to 9 its worst error grows from 1.2e-2 at DF 200 (the
// inner rule's own) to 2.2e-1 near DF 1,000 and passes that of the
// infinite-DF form, 2.3e-2, at about DF 245.  Further out the log of the
// largest outer term falls by about 0.0326 per DF, so every term drops under
// the cut-off (from DF 2,365 at K = 2, R = 5.3; from 2,677 at K = 5, R = 3)
// and the tail comes out 0; from DF 21,608 the scale factor overflows.  From
// this DF on the tail is that of the range of K standard normals.
constexpr double kInfiniteDfFrom = 250;

// The outer nodes also integrate the density of S alone, whose integral is 1.
// Where they give it wrong by more than this, the window has missed the
// distribution of S (R below about 0.05, where the row would show a
// probability of 1 for a true one near 0; DF 1 far out) and the tail is wrong
// by about as much: the value is not given.
constexpr double kScaleMassTolerance = 0.1;

// Simpson weights 1, 4, 2, 4, ..., 2, 4, 1 for the nodes 1 to last, each
// from the weight of its predecessor.
double SimpsonWeight(std::int16_t node, std::int16_t last, double previous) {
  if (node == 1 || node == last) return 1;
  if (node == 2 || previous == 2) return 4;
  return 2;
}

// P(W <= w) for the range W of k standard normals:
// (2 Phi(w/2) - 1)^k + 2k * integral from w/2 to w/2 + 8 of
// phi(z) (Phi(z) - Phi(z - w))^(k - 1) dz, the integral by Simpson's rule on
// m nodes.
double NormalRangeCdf(double w, double k, std::int16_t m) {
  const double a = w / 2;
  const double b2 = a + 8;
  const double h2 = (b2 - a) / (m - 1);
  const double lk = std::log(k + k);
  double sum = 0;
  double weight = 0;
  for (std::int16_t j = 1; j <= m; ++j) {
    const double z = (j - 1) * h2 + a;
    double f = 0;
    const double delta = ApproxNormalCdf(z) - ApproxNormalCdf(z - w);
    if (delta > 0) {
      const double e = kC0 - z * z / 2 + std::log(delta) * (k - 1) + lk;
      if (e + kTermCutoff > 0) f = std::exp(e);
    }
    weight = SimpsonWeight(j, m, weight);
    sum = sum + weight * f;
  }
  return h2 * sum / 3 + std::pow(2 * (ApproxNormalCdf(w / 2) - 0.5), k);
}

}  // namespace

double ApproxNormalCdf(double z) {
  const double a = std::fabs(z);
  const double d = 0.39894228 * std::exp(-a * a / 2);
  double tail;
  if (a <= 3.7) {
    const double t = 1 / (1 + 0.2316419 * a);
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double t5 = t4 * t;
    const double u =
        0.31938153 * t - 0.356563782 * t2 + 1.781477937 * t3 - 1.821255978 * t4 + 1.330274429 * t5;
    tail = d * u;
  } else if (d == 0) {
    // The formula below gives 0 here too, except far out where a * a
    // overflows and it would give 0 * infinity.
    tail = 0;
  } else {
    tail = d * (std::sqrt(4 + a * a) - a) / 2;
  }
  if (z > 0) return 1 - tail;
  return tail;
}

double StudentizedRangeTail(double q, double k, double nu, Convergence* status) {
  const std::int16_t n = kOuterNodes;
  const std::int16_t m = nu <= 4 && k > 20 ? kFineInnerNodes : kInnerNodes;
  if (q <= 0) return 1;
  if (nu >= kInfiniteDfFrom) {
    // The tail of the range itself; a range probability of 1 or more (the
    // rule's rounding far out) leaves no tail, as in the finite form.
    const double tail = 1 - NormalRangeCdf(q, k, m);
    return tail > 0 ? tail : 0;
  }

  const double scale =
      std::exp(std::log(2.0) + nu * std::log(std::sqrt(Pi * nu) / 4) - LnGamma(nu / 2));

  const double limit = 100 * std::log(q + 1);
  const double mu = nu <= limit ? nu : limit;
  double b = 5.2 + 0.5 * q - std::log(mu) - 1 / std::sqrt(q);
  if (b < 0.15) b = 0.15;
  double lo = q - b;
  if (lo < 0) lo = 0;
  const double hi = q + b;
  const double h = (hi - lo) / (n - 1);

  // Node 1, at lo, adds nothing: its weight 1 goes with it.
  double sum = 0;
  double mass = 0;
  double weight = 1;
  for (std::int16_t i = 2; i <= n; ++i) {
    const double x = lo + h * (i - 1);
    double e = (kC0 - x * x / (q * q * 2) + std::log(4 * x / q)) * nu;
    const double f = NormalRangeCdf(x, k, m);
    double g = 0;
    const double rho = (1 - f) / x;
    weight = SimpsonWeight(i, n, weight);
    // scale e^e / x is the density of S at x / q, divided by q.
    const double density = e - std::log(x);
    if (density + kTermCutoff > 0) mass = mass + weight * std::exp(density);
    if (rho > 0) {
      e = e + std::log(rho);
      if (e + kTermCutoff > 0) g = std::exp(e);
    }
    sum = sum + weight * g;
  }
  if (!(std::fabs(h * mass / 3 * scale - 1) <= kScaleMassTolerance)) {
    detail::LimitReached(status);
  }
  return h * sum / 3 * scale;
}

double StudentizedRangeCdf(double q, double r, double nu, Convergence*) {
  constexpr double pcutk = 1e-06;
  constexpr double pcutj = 3e-07;
  constexpr double step = 0.45;
  constexpr double numax = 120;
  constexpr std::int16_t jmax = 15;
  constexpr std::int16_t jmin = 3;
  constexpr std::int16_t kmax = 15;
  constexpr std::int16_t kmin = 7;

  double s = 0;
  if (nu < 1 || r < 2 || q <= 0) return s;

  // Node positions q e^(h j) and log weights, entries 1 to 15 above the
  // centre of a row and 16 to 30 below it (index 0 unused); a value that is
  // not positive marks a node not yet computed.
  double qw[2 * jmax + 1] = {};
  double vw[2 * jmax + 1] = {};

  const double g = step * std::pow(r, -0.2);
  const double gmid = std::log(r) / 2;
  const double r1 = r - 1;
  double c = std::log(r * g * 0.39894228);
  double h = 0;
  if (nu <= numax) {
    h = step * std::pow(nu, -0.5);
    const double nu2 = nu * 0.5;
    if (nu == 1) {
      c = 0.193064705;
    } else if (nu == 2) {
      c = 0.293525326;
    } else {
      c = std::sqrt(nu2) * 0.318309886 /
          (1 + ((-0.00268132716 / nu2 + 0.00347222222) / nu2 + 0.0833333333) / nu2);
    }
    c = std::log(c * r * g * h);
  }

  double gstep = g;
  qw[1] = -1;
  qw[jmax + 1] = -1;
  double pk1 = 1;
  double pk2 = 1;
  for (std::int16_t kr = 1; kr <= kmax; ++kr) {
    gstep = gstep - g;
    // Row gmid first, then the rows gmid + kr g and gmid - kr g.
    do {
      gstep = -gstep;
      const double gk = gmid + gstep;
      double pk = 0;
      if (pk2 > pcutk || kr <= kmin) {
        const double w0 = c - gk * gk * 0.5;
        const double pz = 1 - ApproxNormalCdf(gk);
        double x = 1 - ApproxNormalCdf(gk - q) - pz;
        if (x > 0) pk = std::exp(w0 + r1 * std::log(x));
        if (nu <= numax) {
          // The nodes above the centre (h > 0), then those below (h < 0).
          std::int16_t jump = -jmax;
          do {
            jump = static_cast<std::int16_t>(jump + jmax);
            for (std::int16_t j = 1; j <= jmax; ++j) {
              const std::int16_t jj = static_cast<std::int16_t>(j + jump);
              if (qw[jj] <= 0) {
                const double hj = h * j;
                if (j < jmax) qw[jj + 1] = -1;
                const double ehj = std::exp(hj);
                qw[jj] = q * ehj;
                vw[jj] = nu * (hj + 0.5 - ehj * ehj * 0.5);
              }
              double pj = 0;
              x = 1 - ApproxNormalCdf(gk - qw[jj]) - pz;
              if (x > 0) pj = std::exp(w0 + vw[jj] + r1 * std::log(x));
              pk = pk + pj;
              if (pj <= pcutj && (jj > jmin || kr > kmin)) break;
            }
            h = -h;
          } while (h < 0);
        }
      }
      s = s + pk;
      if (kr > kmin && pk <= pcutk && pk1 <= pcutk) return s;
      pk2 = pk1;
      pk1 = pk;
    } while (gstep > 0);
  }
  return s;
}

EntryOutcome StudentizedRangeEntry(InputVector& x) {
  x(1) = std::floor(x(1));
  x(2) = std::floor(x(2));
  const double df = x(1);
  const double k = x(2);
  const double range = x(3);
  if (!(1 <= df && 2 <= k && k <= 200 && 0 <= range)) {
    return EntryOutcome::Rejected("1 <= DF, 2 <= K <= 200, 0 <= R");
  }
  Convergence status;
  const double p = 1 - StudentizedRangeTail(range, k, df, &status);
  return EntryOutcome::Complements(p, status);
}

}  // namespace probcalc
