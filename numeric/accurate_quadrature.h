// Adaptive Gauss-Kronrod quadrature for the accurate methods of the
// studentized range, the sample correlation coefficient and the bivariate
// normal; not part of the library's interface.
//
// The integrands are given by their natural logarithms, so that integrals far
// below the smallest double (a range probability of 1e-400 that a scale
// density of 1e100 lifts back into range) keep every digit: the rule works on
// exp(log f - scale), with scale the largest log f of the first sweep, and
// gives back the logarithm of the integral.  M integrands share the nodes (a
// probability and its density); the functor gives their logs at x as a
// std::array<double, M>.
//
// The rule is the 21-point Kronrod extension of the 10-point Gauss-Legendre
// rule with QUADPACK's error estimate of a panel (QK21; Piessens, de
// Doncker-Kapenga, Ueberhuber and Kahaner, 1983): |K21 - G10| set against the
// spread of the integrand on the panel, e (200 |K21 - G10| / e)^1.5, which
// follows the true error of K21 on smooth integrands.  Panels are bisected, largest estimated error
// first, until the sum of the estimates of each integrand falls below the relative tolerance of its
// total, or the panel store is full (then the result is marked as not converged).
#ifndef PROBCALC_NUMERIC_ACCURATE_QUADRATURE_H
#define PROBCALC_NUMERIC_ACCURATE_QUADRATURE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace probcalc::detail {

// The nodes of the 21-point Kronrod rule on [-1, 1], from 1 inward (the
// odd entries are the nodes of the 10-point Gauss rule), and the weights.
inline constexpr std::array<double, 11> kKronrodNodes = {0.995657163025808080735527280689003,
                                                         0.973906528517171720077964012084452,
                                                         0.930157491355708226001207180059508,
                                                         0.865063366688984510732096688423493,
                                                         0.780817726586416897063717578345042,
                                                         0.679409568299024406234327365114874,
                                                         0.562757134668604683339000099272694,
                                                         0.433395394129247190799265943165784,
                                                         0.294392862701460198131126603103866,
                                                         0.148874338981631210884826001129720,
                                                         0.0};
inline constexpr std::array<double, 11> kKronrodWeights = {
    0.011694638867371874278064396062192, 0.032558162307964727478818972459390,
    0.054755896574351996031381300244580, 0.075039674810919952767043140916190,
    0.093125454583697605535065465083366, 0.109387158802297641899210590325805,
    0.123491976262065851077208980972342, 0.134709217311473325928054001771707,
    0.142775938577060080797094273138717, 0.147739104901338491374841515972068,
    0.149445554002916905664936468389821};
// The Gauss weights of kKronrodNodes[1], [3], ..., [9].
inline constexpr std::array<double, 5> kGaussWeights = {
    0.066671344308688137593568809893332, 0.149451349150580593145776339657697,
    0.219086362515982043995534934228163, 0.269266719309996355091226921569469,
    0.295524224714752870173892994651338};

inline constexpr std::size_t kRuleNodes = 21;

// The most panels one integral may use.
inline constexpr std::size_t kPanelLimit = 64;

inline constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// A node whose log exceeds the scale by this much sets a new scale.
inline constexpr double kRescaleLog = 300;

// The logs of M integrals: each integral is exp(log[i]); a zero integral has
// log -infinity.
// The largest value of f on [lo, hi] and where it lies, by golden sections
// until the bracket is no wider than `width` or `steps` sections are spent.
struct GoldenPeak {
  double at = 0;
  double value = 0;
};
template <typename F>
GoldenPeak GoldenMaximum(F f, double lo, double hi, double width, int steps) {
  const double golden = 0.6180339887498949;
  double x1 = hi - golden * (hi - lo);
  double x2 = lo + golden * (hi - lo);
  double f1 = f(x1);
  double f2 = f(x2);
  for (int i = 0; i < steps && hi - lo > width; ++i) {
    if (f1 < f2) {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + golden * (hi - lo);
      f2 = f(x2);
    } else {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - golden * (hi - lo);
      f1 = f(x1);
    }
  }
  return {f1 > f2 ? x1 : x2, std::max(f1, f2)};
}

template <std::size_t M>
struct LogIntegrals {
  std::array<double, M> log{};
  bool converged = true;
  int evaluations = 0;
};

// The 10-point Gauss-Legendre rule on [a, b] of a plain function.
template <typename F>
double Gauss10(const F& f, double a, double b) {
  const double centre = (a + b) / 2;
  const double half = (b - a) / 2;
  double sum = 0;
  for (std::size_t i = 1; i < 10; i += 2) {
    sum += kGaussWeights[i / 2] *
           (f(centre - half * kKronrodNodes[i]) + f(centre + half * kKronrodNodes[i]));
  }
  return sum * half;
}

// The logs of the integrals over [breaks[0], breaks[n - 1]] of
// exp(logf(x)[i]), the first panels being the given breaks (ascending,
// 2 <= n <= kPanelLimit + 1), each to the relative tolerance `tolerance`.
template <std::size_t M, typename LogF>
LogIntegrals<M> IntegrateLogs(const LogF& logf, const double* breaks, std::size_t n,
                              double tolerance) {
  using Values = std::array<double, M>;
  struct Panel {
    double a = 0, b = 0;
    Values value{}, error{};
  };
  std::array<Panel, kPanelLimit> panels;
  LogIntegrals<M> result;
  if (n < 2 || n - 1 > kPanelLimit) {
    result.converged = false;
    return result;
  }

  const auto nodesOf = [](double a, double b, std::array<double, kRuleNodes>& x) {
    const double centre = (a + b) / 2;
    const double half = (b - a) / 2;
    for (std::size_t i = 0; i < 10; ++i) {
      x[2 * i] = centre - half * kKronrodNodes[i];
      x[2 * i + 1] = centre + half * kKronrodNodes[i];
    }
    x[20] = centre;
  };
  // Kronrod sums and error estimates of exp(l - scale) on a panel.
  const auto sums = [](Panel& p, const std::array<Values, kRuleNodes>& l, const Values& scale) {
    const double half = (p.b - p.a) / 2;
    for (std::size_t m = 0; m < M; ++m) {
      // The integrand at the nodes, each exponential taken once (none where
      // the integrand is 0).
      std::array<double, kRuleNodes> f{};
      bool any = false;
      for (std::size_t i = 0; i < kRuleNodes; ++i) {
        f[i] = l[i][m] == kMinusInfinity ? 0.0 : std::exp(l[i][m] - scale[m]);
        any = any || f[i] != 0;
      }
      if (!any) {
        p.value[m] = 0;
        p.error[m] = 0;
        continue;
      }
      double kronrod = kKronrodWeights[10] * f[20];
      double gauss = 0;
      for (std::size_t i = 0; i < 10; ++i) {
        const double pair = f[2 * i] + f[2 * i + 1];
        kronrod += kKronrodWeights[i] * pair;
        if (i % 2 == 1) gauss += kGaussWeights[i / 2] * pair;
      }
      // QUADPACK's estimate: |K21 - G10| scaled against the spread of the
      // integrand about its mean, raised to the power 1.5.
      const double mean = kronrod / 2;
      double spread = kKronrodWeights[10] * std::fabs(f[20] - mean);
      for (std::size_t i = 0; i < 20; ++i)
        spread += kKronrodWeights[i / 2] * std::fabs(f[i] - mean);
      double error = std::fabs(kronrod - gauss);
      if (spread > 0 && error > 0)
        error = spread * std::min(1.0, std::pow(200 * error / spread, 1.5));
      p.value[m] = kronrod * std::fabs(half);
      p.error[m] = error * std::fabs(half);
    }
  };

  // First sweep: every given panel, in logs, to find the scales.  The node
  // logs are held on the stack (an integrand may itself be an integral).
  std::array<double, kRuleNodes> x{};
  std::array<std::array<Values, kRuleNodes>, kPanelLimit> first;
  Values scale;
  scale.fill(kMinusInfinity);
  const std::size_t given = n - 1;
  for (std::size_t p = 0; p < given; ++p) {
    nodesOf(breaks[p], breaks[p + 1], x);
    for (std::size_t i = 0; i < kRuleNodes; ++i) {
      first[p][i] = logf(x[i]);
      for (std::size_t m = 0; m < M; ++m) {
        const double l = first[p][i][m];
        if (std::isnan(l) || l == -kMinusInfinity) {
          result.converged = false;
          result.log.fill(std::numeric_limits<double>::quiet_NaN());
          return result;
        }
        scale[m] = std::max(scale[m], l);
      }
    }
    result.evaluations += static_cast<int>(kRuleNodes);
  }
  // An integrand that is 0 at every node of the first sweep is taken as 0.
  for (std::size_t m = 0; m < M; ++m) {
    if (scale[m] == kMinusInfinity) scale[m] = 0;
  }
  std::size_t count = 0;
  for (std::size_t p = 0; p < given; ++p) {
    Panel& s = panels[count++];
    s.a = breaks[p];
    s.b = breaks[p + 1];
    sums(s, first[p], scale);
  }
  Values total{}, totalError{};
  const auto resum = [&]() {
    total.fill(0);
    totalError.fill(0);
    for (std::size_t p = 0; p < count; ++p) {
      for (std::size_t m = 0; m < M; ++m) {
        total[m] += panels[p].value[m];
        totalError[m] += panels[p].error[m];
      }
    }
  };
  resum();
  const auto done = [&]() {
    for (std::size_t m = 0; m < M; ++m) {
      if (!(totalError[m] <= tolerance * total[m]) && total[m] != 0) return false;
      if (!std::isfinite(total[m])) return false;
    }
    return true;
  };
  std::array<Values, kRuleNodes> l{};
  while (!done()) {
    if (count + 1 > kPanelLimit) {
      result.converged = false;
      break;
    }
    // The panel with the largest error relative to its integral's total.
    std::size_t worst = 0;
    double worstError = -1;
    for (std::size_t p = 0; p < count; ++p) {
      for (std::size_t m = 0; m < M; ++m) {
        const double e = total[m] > 0 ? panels[p].error[m] / total[m] : 0;
        if (e > worstError) {
          worstError = e;
          worst = p;
        }
      }
    }
    const Panel old = panels[worst];
    const double mid = (old.a + old.b) / 2;
    if (!(mid > old.a && mid < old.b) || !std::isfinite(worstError)) {
      result.converged = false;
      break;
    }
    for (int side = 0; side < 2; ++side) {
      Panel& s = side == 0 ? panels[worst] : panels[count++];
      s.a = side == 0 ? old.a : mid;
      s.b = side == 0 ? mid : old.b;
      nodesOf(s.a, s.b, x);
      for (std::size_t i = 0; i < kRuleNodes; ++i) {
        l[i] = logf(x[i]);
        for (std::size_t m = 0; m < M; ++m) {
          if (std::isnan(l[i][m]) || l[i][m] == -kMinusInfinity) {
            result.converged = false;
            result.log.fill(std::numeric_limits<double>::quiet_NaN());
            return result;
          }
          if (l[i][m] > scale[m] + kRescaleLog) {
            // A peak the first sweep missed: the panels so far are scaled
            // down to the new scale.
            const double factor = std::exp(scale[m] - l[i][m]);
            for (std::size_t p = 0; p < count; ++p) {
              panels[p].value[m] *= factor;
              panels[p].error[m] *= factor;
            }
            scale[m] = l[i][m];
          }
        }
      }
      result.evaluations += static_cast<int>(kRuleNodes);
      sums(s, l, scale);
    }
    resum();
  }
  for (std::size_t m = 0; m < M; ++m) {
    result.log[m] = total[m] > 0 ? std::log(total[m]) + scale[m] : kMinusInfinity;
    if (!(total[m] >= 0)) result.converged = false;
  }
  return result;
}

// log(exp(a) + exp(b)).
inline double LogAdd(double a, double b) {
  if (a < b) std::swap(a, b);
  if (b == kMinusInfinity) return a;
  return a + std::log1p(std::exp(b - a));
}

}  // namespace probcalc::detail

#endif  // PROBCALC_NUMERIC_ACCURATE_QUADRATURE_H
