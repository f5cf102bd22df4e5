// The densities of our own, for the three families Boost lacks, from their
// textbook formulas: the sample correlation coefficient (Hotelling's series
// in the Gauss hypergeometric function), the studentized range (the range
// of k normals over an independent chi / sqrt(nu), by Gauss-Legendre
// quadrature) and the bivariate normal.
#include <algorithm>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>
#include <memory>
#include <vector>

#include "app/core/plot_densities.h"

namespace probcalc::plot {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The sample correlation coefficient r of n pairs from a bivariate normal
// population with correlation rho (Hotelling 1953):
//   f(r) = (n-2) G(n-1) (1-rho^2)^((n-1)/2) (1-r^2)^((n-4)/2)
//          / (sqrt(2 pi) G(n-1/2) (1-rho r)^(n-3/2))
//          * 2F1(1/2, 1/2; n-1/2; (1+rho r)/2).

constexpr int kSeriesLimit = 200000;

double CorrelationAt(double r, double n, double rho) {
  if (!(r >= -1.0 && r <= 1.0)) return 0.0;
  const bool end = r == -1.0 || r == 1.0;
  if (end && n > 4.0) return 0.0;
  if (end && n < 4.0) return kInf;
  // The series converges geometrically: z <= (1 + |rho|) / 2 < 1.
  const double z = (1.0 + rho * r) / 2.0;
  const double c = n - 0.5;
  double term = 1.0;
  double sum = 1.0;
  for (int j = 0; j < kSeriesLimit; ++j) {
    term *= (0.5 + j) * (0.5 + j) / ((c + j) * (j + 1.0)) * z;
    sum += term;
    if (term < 1e-16 * sum) break;
  }
  double log = std::log(n - 2.0) + std::lgamma(n - 1.0) - 0.5 * std::log(kTwoPi) -
               std::lgamma(n - 0.5) + (n - 1.0) / 2.0 * std::log1p(-rho * rho) -
               (n - 1.5) * std::log1p(-rho * r) + std::log(sum);
  if (n != 4.0) log += (n - 4.0) / 2.0 * std::log1p(-r * r);
  return std::exp(log);
}

// The range of the picture from Fisher's z = atanh(r), about normal with
// mean atanh(rho) + rho / (2 (n - 1)) and variance 1 / (n - 3); a wider
// spread than Fisher's keeps the range safe for small n.
constexpr double kFisherSpread = 1.25;

}  // namespace

Continuous CorrelationDensity(double n, double rho) {
  Continuous c;
  c.lo = -1.0;
  c.hi = 1.0;
  c.pdf = [n, rho](double r) { return CorrelationAt(r, n, rho); };
  const double centre = std::atanh(rho) + rho / (2.0 * (n - 1.0));
  const double spread = n > 3.0 ? kFisherSpread / std::sqrt(n - 3.0) : kInf;
  const auto z = NormalDensity(0.0, 1.0).lower;
  c.lower = [centre, spread, z](double p) {
    return std::isfinite(spread) ? std::tanh(centre + spread * z(p)) : -1.0;
  };
  c.upper = [centre, spread, z](double p) {
    return std::isfinite(spread) ? std::tanh(centre - spread * z(p)) : 1.0;
  };
  return c;
}

namespace {

// The studentized range Q = W / S: W the range of k standard normals, with
//   f_W(w) = k (k-1) e^(-w^2/4) / (2 pi) * 2 int_0^inf e^(-u^2)
//            [Phi(u + w/2) - Phi(u - w/2)]^(k-2) du,
// and S an independent chi on nu degrees of freedom over sqrt(nu), so that
//   f_Q(q) = int s f_W(q s) g(s) ds,  F_Q(q) = int F_W(q s) g(s) ds.
// f_W and F_W are tabulated once per picture and interpolated; the integral
// over s is a Gauss-Legendre sum.

class StudentizedRange {
 public:
  // The scale's weights first: false where its chi-square has no range
  // to integrate over.
  bool Weigh(double nu) { return WeighScale(nu); }
  void Tabulate(double k) { TabulateRange(k); }

  double Density(double q) const {
    if (q < 0.0) return 0.0;
    double f = 0.0;
    for (std::size_t j = 0; j < s_.size(); ++j)
      f += weight_[j] * s_[j] * Interpolate(rangePdf_, q * s_[j]);
    return f;
  }

  double Cdf(double q) const {
    if (q <= 0.0) return 0.0;
    double p = 0.0;
    for (std::size_t j = 0; j < s_.size(); ++j) {
      const double w = q * s_[j];
      p += weight_[j] * (w >= kRangeEnd ? 1.0 : std::min(1.0, Interpolate(rangeCdf_, w)));
    }
    return p;
  }

  double Quantile(double p) const {
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 64 && Cdf(hi) < p; ++i) {
      lo = hi;
      hi *= 2.0;
    }
    for (int i = 0; i < 100 && hi - lo > 1e-12 * hi; ++i) {
      const double mid = 0.5 * (lo + hi);
      (Cdf(mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }

 private:
  // Beyond this range of normals the density is below 1e-50 for every k the
  // row accepts (k <= 200).
  static constexpr double kRangeEnd = 16.0;
  static constexpr int kRangeSteps = 512;
  static constexpr double kStep = kRangeEnd / kRangeSteps;
  // The integrand in u falls as e^(-u^2): nothing is left beyond 6.5.
  static constexpr double kInnerEnd = 6.5;
  static constexpr int kInnerPanels = 8;
  // g(s) is integrated between its 1e-12 and 1 - 1e-12 quantiles.
  static constexpr double kScaleTail = 1e-12;
  static constexpr int kScalePanels = 12;
  using Rule = boost::math::quadrature::gauss<double, 20>;

  void TabulateRange(double k) {
    rangePdf_.assign(kRangeSteps + 1, 0.0);
    for (int i = 0; i <= kRangeSteps; ++i) {
      const double half = 0.5 * i * kStep;
      auto integrand = [half, k](double u) {
        const double inside =
            0.5 * (std::erfc((u - half) / std::sqrt(2.0)) - std::erfc((u + half) / std::sqrt(2.0)));
        return std::exp(-u * u) * std::pow(inside, k - 2.0);
      };
      double integral = 0.0;
      for (int panel = 0; panel < kInnerPanels; ++panel) {
        integral += Rule::integrate(integrand, kInnerEnd * panel / kInnerPanels,
                                    kInnerEnd * (panel + 1) / kInnerPanels);
      }
      rangePdf_[static_cast<std::size_t>(i)] =
          k * (k - 1.0) * std::exp(-half * half) / kTwoPi * 2.0 * integral;
    }
    // F_W by integrating the cubic through four neighbouring values over
    // each step (a quadratic at the two ends).
    const auto& f = rangePdf_;
    rangeCdf_.assign(kRangeSteps + 1, 0.0);
    for (std::size_t i = 0; i + 1 < f.size(); ++i) {
      double area = 0.0;
      if (i == 0) {
        area = kStep * (5.0 * f[0] + 8.0 * f[1] - f[2]) / 12.0;
      } else if (i + 2 == f.size()) {
        area = kStep * (-f[i - 1] + 8.0 * f[i] + 5.0 * f[i + 1]) / 12.0;
      } else {
        area = kStep * (-f[i - 1] + 13.0 * f[i] + 13.0 * f[i + 1] - f[i + 2]) / 24.0;
      }
      rangeCdf_[i + 1] = rangeCdf_[i] + area;
    }
  }

  bool WeighScale(double nu) {
    const Continuous chi = *ChiSquareDensity(nu, 0.0);
    const double lo = std::sqrt(chi.lower(kScaleTail) / nu);
    const double hi = std::sqrt(chi.upper(kScaleTail) / nu);
    if (!(lo >= 0.0 && hi > lo && std::isfinite(hi))) return false;
    const auto& nodes = Rule::abscissa();
    const auto& weights = Rule::weights();
    for (int panel = 0; panel < kScalePanels; ++panel) {
      const double a = lo + (hi - lo) * panel / kScalePanels;
      const double b = lo + (hi - lo) * (panel + 1) / kScalePanels;
      const double mid = 0.5 * (a + b);
      const double half = 0.5 * (b - a);
      for (std::size_t n = 0; n < nodes.size(); ++n) {
        // The rule stores the nonnegative nodes; a zero node counts once.
        for (double sign : {1.0, -1.0}) {
          if (sign < 0.0 && nodes[n] == 0.0) continue;
          const double s = mid + sign * half * nodes[n];
          // g(s) = 2 nu s f_chi2(nu s^2).
          const double g = 2.0 * nu * s * chi.pdf(nu * s * s);
          s_.push_back(s);
          weight_.push_back(half * weights[n] * (std::isfinite(g) ? g : 0.0));
        }
      }
    }
    return true;
  }

  // The cubic through the four tabulated values around w, which are never
  // negative; nor is the cubic where the values rise from 0 (f_W grows as
  // w^(k-2) from w = 0).
  static double Interpolate(const std::vector<double>& table, double w) {
    if (w < 0.0 || w >= kRangeEnd) return 0.0;
    const double t = w / kStep;
    const int i = std::clamp(static_cast<int>(t) - 1, 0, kRangeSteps - 3);
    const double u = t - i;
    const auto at = [&table, i](int j) { return table[static_cast<std::size_t>(i + j)]; };
    const double cubic =
        -at(0) * (u - 1.0) * (u - 2.0) * (u - 3.0) / 6.0 + at(1) * u * (u - 2.0) * (u - 3.0) / 2.0 -
        at(2) * u * (u - 1.0) * (u - 3.0) / 2.0 + at(3) * u * (u - 1.0) * (u - 2.0) / 6.0;
    return std::max(cubic, 0.0);
  }

  std::vector<double> rangePdf_;
  std::vector<double> rangeCdf_;
  std::vector<double> s_;
  std::vector<double> weight_;
};

}  // namespace

std::optional<Continuous> StudentizedRangeDensity(double nu, double k) {
  auto range = std::make_shared<StudentizedRange>();
  if (!range->Weigh(nu)) return std::nullopt;
  range->Tabulate(k);
  const std::shared_ptr<const StudentizedRange> q = std::move(range);
  Continuous c;
  c.lo = 0.0;
  c.hi = kInf;
  c.pdf = [q](double v) { return q->Density(v); };
  c.lower = [q](double p) { return q->Quantile(p); };
  c.upper = [q](double p) { return q->Quantile(1.0 - p); };
  return c;
}

double JointNormalDensity(double x, double y, double rho) {
  const double s = std::sqrt(1.0 - rho * rho);
  const double q = (x * x - 2.0 * rho * x * y + y * y) / (s * s);
  return std::exp(-0.5 * q) / (kTwoPi * s);
}

}  // namespace probcalc::plot
