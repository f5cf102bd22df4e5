// The studentized range in 50 digits, shared by the references of the
// accuracy tool and of the test data: P(Q <= q) and P(Q > q) as double
// integrals over t = ln S and the smallest of the K normal values z, each
// under the 20-point Gauss-Legendre rule on panels spread over the region
// where the integrand is within e^-80 of its largest value (found by a scan
// in doubles).  The tail's integrand is phi(z) Q(z + w) times the sum of
// Q(z)^i (Q(z) - Q(z + w))^(n - 1 - i), so that no difference of nearly
// equal powers is formed.  StudentizedRangeTwo is the closed form at K = 2
// that checks it.
#ifndef PROBCALC_TOOLS_ACCURACY_STUDENTIZED_RANGE_REFERENCE_H
#define PROBCALC_TOOLS_ACCURACY_STUDENTIZED_RANGE_REFERENCE_H

#include <algorithm>
#include <boost/math/constants/constants.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

namespace probcalc::accuracy::studentized_range {

using Real = boost::multiprecision::cpp_bin_float_50;
namespace bm = boost::math;
namespace bq = boost::math::quadrature;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDropLog = 80;  // the region: within e^-80 of the peak
constexpr int kPanels = 16;
constexpr double kNegligibleRangeLog = -110;  // e^-110: below 1e-47
constexpr double kCoreDrop = 25;              // the outer core: within e^-25 of the peak
constexpr double kCoreWidth = 0.4;            // and panels there at most this wide

// The upper normal tail Q(x): from a table of Q and phi at the multiples of
// 0.1 in [-60, 60] (by erfc), moved to x by its Taylor series,
// Q(x0 + d) = Q(x0) - phi(x0) sum over m of (-1)^m He_m(x0) d^(m+1) / (m+1)!,
// which is some ten times faster than erfc at each x.
class NormalTable {
 public:
  static const NormalTable& Get() {
    static const NormalTable table;
    return table;
  }
  Real Upper(const Real& x) const {
    if (abs(x) >= kEdge) return bm::erfc(x / bm::constants::root_two<Real>()) / 2;
    const int j = static_cast<int>(std::lround(((x + kEdge) * 10).convert_to<double>()));
    const Real x0 = Real(j - kEdgeSteps) / 10;
    const Real d = x - x0;
    Real previous = 0;  // He_(m-1)
    Real hermite = 1;   // He_m
    Real power = d;     // d^(m+1) / (m+1)!
    Real sum = 0;
    static const Real negligible("1e-60");
    int small = 0;  // consecutive negligible terms (He_m(0) = 0 for odd m)
    for (int m = 0; m < 200; ++m) {
      const Real term = power * hermite;
      sum += (m % 2 == 0) ? term : Real(-term);
      small = abs(term) < negligible ? small + 1 : 0;
      if (m > 4 && small >= 3) break;
      const Real next = x0 * hermite - m * previous;
      previous = hermite;
      hermite = next;
      power = power * d / (m + 2);
    }
    const auto at = static_cast<std::size_t>(j);
    return upper_[at] - density_[at] * sum;
  }

 private:
  static constexpr int kEdgeSteps = 600;
  static constexpr double kEdge = 60;
  NormalTable() {
    for (int j = 0; j <= 2 * kEdgeSteps; ++j) {
      const Real x = Real(j - kEdgeSteps) / 10;
      upper_.push_back(bm::erfc(x / bm::constants::root_two<Real>()) / 2);
      density_.push_back(exp(-x * x / 2) / bm::constants::root_two_pi<Real>());
    }
  }
  std::vector<Real> upper_;
  std::vector<Real> density_;
};

inline Real UpperPhi(const Real& x) {
  return NormalTable::Get().Upper(x);
}
inline Real Phi(const Real& x) {
  return NormalTable::Get().Upper(-x);
}

// The region [lo, hi] where the double log integrand `logf` lies within
// kDropLog of its largest value over a scan of [a, b] in `steps` steps, and
// that value.  Gives false if the integrand is 0 at every point.
template <typename F>
inline bool Region(const F& logf, double a, double b, int steps, double& lo, double& hi,
                   double& peak) {
  const double h = (b - a) / steps;
  peak = -kInf;
  for (int i = 0; i <= steps; ++i)
    peak = std::max(peak, logf(a + i * h));
  if (!(peak > -kInf)) return false;
  lo = b;
  hi = a;
  for (int i = 0; i <= steps; ++i) {
    const double x = a + i * h;
    if (logf(x) > peak - kDropLog) {
      lo = std::min(lo, x - h);
      hi = std::max(hi, x + h);
    }
  }
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  return true;
}

// Gauss-Legendre over [lo, hi] in kPanels panels.
template <typename F>
inline Real Panels(const F& f, double lo, double hi) {
  Real sum = 0;
  const Real width = (Real(hi) - Real(lo)) / kPanels;
  for (int p = 0; p < kPanels; ++p) {
    const Real a = Real(lo) + width * p;
    sum += bq::gauss<Real, 20>::integrate(f, a, a + width);
  }
  return sum;
}

// Where the inner integrand lives: one window about its modes, which lie in
// [-w / 2 - 10, 10]; for w above kSplitRange two, about -w / 2 and about 0
// (the region between is below e^-400 of the peak).
constexpr double kSplitRange = 120;  // windows apart: -w / 2 + kWindow < -kWindow
constexpr double kWindow = 30;

struct RangeScan {
  double logI = -kInf;
  std::vector<std::pair<double, double>> regions;
  bool any = false;
};

// The inner integrand's log in doubles, for the scans.
inline double RangeLogDouble(double z, double w, int k, bool upper) {
  const double n = k - 1;
  const double logPhi = -0.5 * z * z - 0.9189385332046727;
  const double qz = 0.5 * std::erfc(z / std::sqrt(2.0));
  const double qy = 0.5 * std::erfc((z + w) / std::sqrt(2.0));
  double d = qz - qy;
  if (z < 0) d = 0.5 * std::erfc(-(z + w) / std::sqrt(2.0)) - 0.5 * std::erfc(-z / std::sqrt(2.0));
  if (z < 0 && z + w > 0) d = 1 - qy - 0.5 * std::erfc(-z / std::sqrt(2.0));
  // A short interval's mass by its midpoint, which the differences above
  // lose to cancellation (to 0 below some 1e-16 of Q(z)).
  if (w < 1e-3) d = w * std::exp(-0.5 * (z + w / 2) * (z + w / 2)) * 0.3989422804014327;
  if (!upper) return d > 0 ? logPhi + n * std::log(d) : -kInf;
  if (!(qz > 0) || !(qy > 0)) return -kInf;
  const double rho = qy / qz;
  const double e = -std::expm1(n * std::log1p(-rho));
  return e > 0 ? logPhi + n * std::log(qz) + std::log(e) : -kInf;
}

// `step` is the scan's spacing.
inline RangeScan ScanRange(double w, int k, bool upper, double step) {
  RangeScan s;
  const auto f = [&](double z) { return RangeLogDouble(z, w, k, upper); };
  std::vector<std::pair<double, double>> windows;
  if (w <= kSplitRange) {
    windows.push_back({-w / 2 - kWindow, kWindow});
  } else {
    windows.push_back({-w / 2 - kWindow, -w / 2 + kWindow});
    windows.push_back({-kWindow, kWindow});
  }
  std::vector<double> peaks;
  std::vector<std::pair<double, double>> found;
  double best = -kInf;
  for (const auto& [a, b] : windows) {
    double lo = 0, hi = 0, peak = 0;
    const int steps = static_cast<int>(std::ceil((b - a) / step));
    if (!Region(f, a, b, steps, lo, hi, peak)) continue;
    found.push_back({lo, hi});
    peaks.push_back(peak);
    best = std::max(best, peak);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (peaks[i] > best - kDropLog) s.regions.push_back(found[i]);
  }
  s.any = !s.regions.empty();
  if (!s.any) return s;
  // A trapezoid sum in doubles over the regions: good to a few digits.
  double sum = 0;
  for (const auto& [lo, hi] : s.regions) {
    const double h = (hi - lo) / 400;
    for (int i = 0; i <= 400; ++i)
      sum += std::exp(f(lo + i * h) - best) * h;
  }
  s.logI = std::log(k * sum) + best;
  return s;
}

// P(W <= w) or P(W > w) for the range of k standard normals.
inline Real RangeProbability(const Real& w, int k, bool upper) {
  const double wd = w.convert_to<double>();
  if (wd > 90) return upper ? Real(0) : Real(1);
  const RangeScan s = ScanRange(wd, k, upper, 0.01);
  if (!s.any) return 0;
  const int n = k - 1;
  const auto f = [&](const Real& z) -> Real {
    const Real phi = exp(-z * z / 2) / bm::constants::root_two_pi<Real>();
    if (!upper) {
      const Real d = z >= 0 ? Real(UpperPhi(z) - UpperPhi(z + w)) : Real(Phi(z + w) - Phi(z));
      return phi * pow(d, n);
    }
    const Real a = UpperPhi(z);
    const Real c = UpperPhi(z + w);
    const Real b = a - c;
    // a^n - b^n = c * sum of a^(n-1-i) b^i.
    Real sum = 1;
    Real bp = 1;
    for (int j = 1; j < n; ++j) {
      bp *= b;
      sum = sum * a + bp;
    }
    return phi * c * sum;
  };
  Real sum = 0;
  for (const auto& [lo, hi] : s.regions)
    sum += Panels(f, lo, hi);
  return k * sum;
}

inline Real StudentizedRange(double q, int k, double df, bool upper) {
  if (std::isinf(df)) return RangeProbability(Real(q), k, upper);
  const Real nu = df;
  const Real logC = log(Real(2)) + nu / 2 * log(nu / 2) - bm::lgamma(nu / 2);
  const double logCd = logC.convert_to<double>();
  // The outer scan in doubles with the inner's trapezoid estimate.
  const auto outerLog = [&](double t) {
    const double lg = logCd + df * t - df * std::exp(2 * t) / 2;
    if (lg < -2000) return -kInf;
    const RangeScan s = ScanRange(q * std::exp(t), k, upper, 0.05);
    if (!s.any) return -kInf;
    return lg + s.logI;
  };
  double lo = 0, hi = 0, peak = 0;
  if (!Region(outerLog, -120, 6, 504, lo, hi, peak)) return 0;
  // A finer scan where the scale's spread is narrow.
  const double sd = 1 / std::sqrt(2 * df);
  if (hi - lo > 8 * sd && sd < 0.1) {
    const double a = lo, b = hi;
    Region(outerLog, a, b, 400, lo, hi, peak);
  } else if (hi - lo <= 8 * sd || sd < 0.1) {
    const double a = lo - 0.25, b = hi + 0.25;
    Region(outerLog, a, b, 400, lo, hi, peak);
  }
  // At the largest DF the spread is far below those steps: scan again until
  // a step resolves it.
  for (int i = 0; i < 10 && sd < 1e-4 && (hi - lo) / 400 > sd / 4; ++i) {
    const double a = lo, b = hi;
    Region(outerLog, a, b, 400, lo, hi, peak);
  }
  // The upper tail below t0, where P(W <= q e^t) <= K (q e^t / sqrt(2 pi))^(K-1)
  // is below 1e-48, is the scale's own probability there, P(S < e^t0), a
  // chi-square probability; the quadrature covers the rest.
  Real belowT0 = 0;
  if (upper) {
    const double t0 =
        (kNegligibleRangeLog - std::log(double(k))) / (k - 1) + 0.9189385332046727 - std::log(q);
    if (t0 > lo) {
      belowT0 = bm::gamma_p(nu / 2, nu * exp(2 * Real(t0)) / 2);
      if (t0 >= hi) return belowT0;
      lo = t0;
    }
  }
  const auto f = [&](const Real& t) -> Real {
    const Real lg = logC + nu * t - nu * exp(2 * t) / 2;
    return exp(lg) * RangeProbability(q * exp(t), k, upper);
  };
  // The core, within e^-25 of the peak, in kPanels even panels of at most
  // kCoreWidth; beyond it to the ends of the region, panels that grow by
  // half their width each.
  double coreLo = hi, coreHi = lo;
  {
    const int steps = 800;
    const double h = (hi - lo) / steps;
    for (int i = 0; i <= steps; ++i) {
      const double t = lo + i * h;
      if (outerLog(t) > peak - kCoreDrop) {
        coreLo = std::min(coreLo, t - h);
        coreHi = std::max(coreHi, t + h);
      }
    }
    coreLo = std::max(coreLo, lo);
    coreHi = std::min(coreHi, hi);
  }
  if (!(coreHi > coreLo)) {
    coreLo = lo;
    coreHi = hi;
  }
  const double core = std::max(std::min(kCoreWidth, (coreHi - coreLo) / kPanels), (hi - lo) / 4096);
  if (std::getenv("REFDEBUG"))
    std::cerr << "outer region " << lo << " " << hi << " core " << coreLo << " " << coreHi
              << " peak " << peak << "\n";
  std::vector<double> breaks;
  for (double t = coreLo; t < coreHi; t += core)
    breaks.push_back(t);
  breaks.push_back(coreHi);
  std::vector<double> below;
  for (double width = core * 1.5, t = coreLo - width; t > lo; width *= 1.5, t -= width)
    below.push_back(t);
  below.push_back(lo);
  std::vector<double> all(below.rbegin(), below.rend());
  if (all.back() >= breaks.front()) all.pop_back();
  all.insert(all.end(), breaks.begin(), breaks.end());
  for (double width = core * 1.5, t = coreHi + width; t < hi; width *= 1.5, t += width)
    all.push_back(t);
  if (all.back() < hi) all.push_back(hi);
  Real sum = belowT0;
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    if (!(all[i + 1] > all[i])) continue;
    sum += bq::gauss<Real, 20>::integrate(f, Real(all[i]), Real(all[i + 1]));
  }
  return sum;
}

// The whole [0, 1] check for K = 2: P(Q <= q) = P(|T| <= q / sqrt 2).
inline Real StudentizedRangeTwo(double q, double df, bool upper) {
  if (std::isinf(df)) {
    const Real x = Real(q) / 2;
    return upper ? bm::erfc(x) : bm::erf(x);
  }
  const bm::students_t_distribution<Real> t(df);
  const Real x = Real(q) / bm::constants::root_two<Real>();
  const Real tail = 2 * bm::cdf(bm::complement(t, x));
  return upper ? tail : 1 - tail;
}

}  // namespace probcalc::accuracy::studentized_range

#endif  // PROBCALC_TOOLS_ACCURACY_STUDENTIZED_RANGE_REFERENCE_H
