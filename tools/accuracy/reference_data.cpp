// Writes the reference data files of the accurate methods of our own
// (tests/data/*.tsv): 50-digit values in cpp_bin_float_50 by quadratures
// independent of the numeric library, each family checked against closed
// forms where it has them (written to standard error).
//
//   probcalc-reference-data [--threads N] [studentized_range] [bivariate_normal]
//                           [correlation] [correlation_many_pairs]
//
// Studentized range: P(Q <= q) and P(Q > q) as double integrals over
// t = ln S and the smallest of the K normal values z, each under the
// 20-point Gauss-Legendre rule on panels spread over the region where the
// integrand is within e^-80 of its largest value (found by a scan in
// doubles).  The tail's integrand is phi(z) Q(z + w) times the sum of
// Q(z)^i (Q(z) - Q(z + w))^(n - 1 - i), so that no difference of nearly equal
// powers is formed.
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/accuracy/correlation_reference.h"

namespace {

using Real = boost::multiprecision::cpp_bin_float_50;
namespace bm = boost::math;
namespace bq = boost::math::quadrature;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDropLog = 80;  // the region: within e^-80 of the peak
constexpr int kPanels = 16;
constexpr double kNegligibleRangeLog = -110;  // e^-110: below 1e-47
constexpr double kCoreDrop = 25;              // the outer core: within e^-25 of the peak
constexpr double kCoreWidth = 0.4;            // and panels there at most this wide

std::string Text(const Real& x) {
  if (x == 0) return "0";
  std::ostringstream out;
  out << std::setprecision(50) << std::scientific << x;
  return out.str();
}

std::string Text(double x) {
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::ostringstream out;
  out << std::setprecision(17) << x;
  return out.str();
}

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

Real UpperPhi(const Real& x) {
  return NormalTable::Get().Upper(x);
}
Real Phi(const Real& x) {
  return NormalTable::Get().Upper(-x);
}

// The region [lo, hi] where the double log integrand `logf` lies within
// kDropLog of its largest value over a scan of [a, b] in `steps` steps, and
// that value.  Gives false if the integrand is 0 at every point.
template <typename F>
bool Region(const F& logf, double a, double b, int steps, double& lo, double& hi, double& peak) {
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
Real Panels(const F& f, double lo, double hi) {
  Real sum = 0;
  const Real width = (Real(hi) - Real(lo)) / kPanels;
  for (int p = 0; p < kPanels; ++p) {
    const Real a = Real(lo) + width * p;
    sum += bq::gauss<Real, 20>::integrate(f, a, a + width);
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Studentized range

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
double RangeLogDouble(double z, double w, int k, bool upper) {
  const double n = k - 1;
  const double logPhi = -0.5 * z * z - 0.9189385332046727;
  const double qz = 0.5 * std::erfc(z / std::sqrt(2.0));
  const double qy = 0.5 * std::erfc((z + w) / std::sqrt(2.0));
  double d = qz - qy;
  if (z < 0) d = 0.5 * std::erfc(-(z + w) / std::sqrt(2.0)) - 0.5 * std::erfc(-z / std::sqrt(2.0));
  if (z < 0 && z + w > 0) d = 1 - qy - 0.5 * std::erfc(-z / std::sqrt(2.0));
  if (!upper) return d > 0 ? logPhi + n * std::log(d) : -kInf;
  if (!(qz > 0) || !(qy > 0)) return -kInf;
  const double rho = qy / qz;
  const double e = -std::expm1(n * std::log1p(-rho));
  return e > 0 ? logPhi + n * std::log(qz) + std::log(e) : -kInf;
}

// `step` is the scan's spacing.
RangeScan ScanRange(double w, int k, bool upper, double step) {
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
Real RangeProbability(const Real& w, int k, bool upper) {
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

Real StudentizedRange(double q, int k, double df, bool upper) {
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
Real StudentizedRangeTwo(double q, double df, bool upper) {
  if (std::isinf(df)) {
    const Real x = Real(q) / 2;
    return upper ? bm::erfc(x) : bm::erf(x);
  }
  const bm::students_t_distribution<Real> t(df);
  const Real x = Real(q) / bm::constants::root_two<Real>();
  const Real tail = 2 * bm::cdf(bm::complement(t, x));
  return upper ? tail : 1 - tail;
}

struct Job {
  std::vector<std::string> columns;
  std::function<std::string()> run;
};

void RunJobs(std::vector<Job>& jobs, unsigned threads, std::vector<std::string>& lines) {
  lines.assign(jobs.size(), "");
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&]() {
      for (;;) {
        const std::size_t i = next++;
        if (i >= jobs.size()) return;
        std::string line = jobs[i].run();
        std::lock_guard<std::mutex> lock(mutex);
        lines[i] = line;
        std::cerr << "." << std::flush;
      }
    });
  }
  for (std::thread& t : pool)
    t.join();
  std::cerr << "\n";
}

// Runs the jobs and writes their lines, in order, under a title line, the
// note that the file is generated and the column line.
void WriteTable(const std::string& path, const std::string& title, const std::string& columns,
                std::vector<Job>& jobs, unsigned threads) {
  std::vector<std::string> lines;
  RunJobs(jobs, threads, lines);
  std::ofstream out(path);
  out << title
      << "# Written by probcalc-reference-data (tools/accuracy/reference_data.cpp); do not edit.\n"
      << columns;
  for (const std::string& l : lines)
    out << l << '\n';
}

void WriteStudentizedRange(const std::string& dir, unsigned threads) {
  std::vector<Job> jobs;
  const std::vector<double> qs = {1e-3, 0.1, 1, 2, 3.5, 5, 8, 20, 100, 1e3, 1e4};
  const std::vector<int> ks = {2, 3, 10, 100, 200};
  const std::vector<double> dfs = {1, 2, 10, 1000, kInf};
  struct Point {
    double q;
    int k;
    double df;
  };
  std::vector<Point> points;
  for (double df : dfs) {
    for (int k : ks) {
      for (double q : qs)
        points.push_back({q, k, df});
    }
  }
  // Inputs found hard by the accurate method: a tail of 1e-6 at K 200 and
  // DF 1e5 (the 0.999999 quantile), DF 1 at K 200, K 30 at DF 1 near P 0.99
  // (its quantile), and a tail of 4e-288 at K 50, DF 21478.
  for (const Point& p : std::vector<Point>{{9.28894283061619, 200, 1e5},
                                           {15, 200, 1},
                                           {325.968180182072, 30, 1},
                                           {52.384960735534214, 50, 21478}})
    points.push_back(p);
  for (const Point& point : points) {
    const double q = point.q;
    const int k = point.k;
    const double df = point.df;
    jobs.push_back({{}, [=]() {
                      const Real p = StudentizedRange(q, k, df, false);
                      const Real t = StudentizedRange(q, k, df, true);
                      std::ostringstream line;
                      line << Text(q) << '\t' << k << '\t' << Text(df) << '\t' << Text(p) << '\t'
                           << Text(t);
                      const Real sum = p + t - 1;
                      if (abs(sum) > Real("1e-30"))
                        std::cerr << "\nP + T - 1 = " << Text(sum) << " at q " << q << " K " << k
                                  << " DF " << df << "\n";
                      if (k == 2) {
                        const Real cp = StudentizedRangeTwo(q, df, false);
                        const Real ct = StudentizedRangeTwo(q, df, true);
                        const Real ep = abs(p - cp) / std::max(Real("1e-300"), cp);
                        const Real et = abs(t - ct) / std::max(Real("1e-300"), ct);
                        if (ep > Real("1e-25") || et > Real("1e-25"))
                          std::cerr << "\nK 2 closed form differs: q " << q << " DF " << df
                                    << " rel " << Text(ep) << " " << Text(et) << "\n";
                      }
                      return line.str();
                    }});
  }
  WriteTable(dir + "/studentized_range.tsv",
             "# Studentized range P(Q <= q; K, DF) and P(Q > q), 50 digits.\n",
             "# q\tK\tDF\tP\tupper\n", jobs, threads);
}

// ---------------------------------------------------------------------------
// Bivariate normal: P(X < h, Y < k) = integral from -infinity to h of
// phi(x) Phi((k - r x) / sqrt(1 - r^2)) dx, a positive integrand that keeps
// the far orthants to their last digits, under the 20-point Gauss-Legendre
// rule on panels over the region within e^-80 of its peak, finer about
// x = k / r where the second factor turns.  Checked against Sheppard's
// formula (below) where its two terms do not cancel (r >= 0) and against
// the product of the normal probabilities at r = 0.

Real BivariateNormal(double hd, double kd, double rd) {
  const double sd = std::sqrt((1 - rd) * (1 + rd));
  const auto logf = [&](double x) {
    const double y = (kd - rd * x) / sd;
    double logPhiY = 0;
    if (y > -37) {
      logPhiY = std::log(0.5 * std::erfc(-y / std::sqrt(2.0)));
    } else {
      logPhiY = -0.5 * y * y - 0.9189385332046727 - std::log(-y);
    }
    return -0.5 * x * x - 0.9189385332046727 + logPhiY;
  };
  double lo = 0, hi = 0, peak = 0;
  const double from = std::min(hd, 0.0) - 60;
  const double to = std::min(hd, 60.0);
  if (!Region(logf, from, to, static_cast<int>((to - from) / 0.002), lo, hi, peak)) return 0;
  std::vector<double> breaks;
  for (int i = 0; i <= 2 * kPanels; ++i)
    breaks.push_back(lo + (hi - lo) * i / (2 * kPanels));
  if (rd != 0) {
    const double turn = kd / rd;
    const double width = sd / std::fabs(rd);
    for (int i = -kPanels; i <= kPanels; ++i) {
      const double x = turn + i * width;
      if (x > lo && x < hi) breaks.push_back(x);
    }
  }
  std::sort(breaks.begin(), breaks.end());
  const Real h = hd, k = kd, r = rd;
  const Real s = sqrt((1 - r) * (1 + r));
  const auto f = [&](const Real& x) -> Real {
    return exp(-x * x / 2) / bm::constants::root_two_pi<Real>() * Phi((k - r * x) / s);
  };
  Real sum = 0;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    if (breaks[i + 1] > breaks[i])
      sum += bq::gauss<Real, 20>::integrate(f, Real(breaks[i]), Real(breaks[i + 1]));
  }
  // Below lo the integrand is under e^-80 of its peak and falls on.
  (void)h;
  return sum;
}

// Sheppard's formula, Phi(h) Phi(k) + 1 / (2 pi) integral from 0 to asin r
// of exp(-(h^2 + k^2 - 2 h k sin t) / (2 cos^2 t)) dt, for the check.
Real Sheppard(double hd, double kd, double rd) {
  const Real h = hd, k = kd, r = rd;
  const auto integrand = [&](const Real& t) -> Real {
    const Real c = cos(t);
    if (c <= 0) return Real(0);
    return exp(-(h * h + k * k - 2 * h * k * sin(t)) / (2 * c * c));
  };
  const Real top = asin(r);
  Real integral = 0;
  if (top > 0)
    integral = bq::gauss_kronrod<Real, 31>::integrate(integrand, Real(0), top, 15, Real("1e-30"));
  return Phi(h) * Phi(k) + integral / bm::constants::two_pi<Real>();
}

void WriteBivariateNormal(const std::string& dir, unsigned threads) {
  std::vector<Job> jobs;
  const std::vector<double> limits = {-9, -5, -2, -0.5, 0, 1.5, 4};
  const std::vector<double> rs = {-0.999999, -0.99, -0.9, -0.5,  -0.3, -1e-3,   0,
                                  0.3,       0.5,   0.75, 0.925, 0.99, 0.999999};
  std::vector<std::array<double, 3>> points;
  for (double h : limits)
    for (double k : limits)
      for (double r : rs)
        points.push_back({h, k, r});
  // Far orthants and limits far apart.
  for (const std::array<double, 3>& p : std::vector<std::array<double, 3>>{{-9, -9, 0.5},
                                                                           {-2, -2, -0.99},
                                                                           {-12, -12, 0.9},
                                                                           {-20, -20, 0.999999},
                                                                           {-25, -3, 0.3},
                                                                           {-6, -7, -0.5},
                                                                           {-3, -4, 0.999999},
                                                                           {-1, -1, -0.999999},
                                                                           {-30, 30, 0.5},
                                                                           {30, -30, -0.5},
                                                                           {-8, 8, -0.99},
                                                                           {0.5, -0.5, -0.999999},
                                                                           {-37, -0.5, 0.2},
                                                                           {-13, -13, 0.0},
                                                                           {3, 3, -0.999999}})
    points.push_back(p);
  for (const std::array<double, 3>& p : points) {
    jobs.push_back({{}, [p]() {
                      const Real v = BivariateNormal(p[0], p[1], p[2]);
                      std::ostringstream line;
                      line << Text(p[0]) << '\t' << Text(p[1]) << '\t' << Text(p[2]) << '\t'
                           << Text(v);
                      if (p[2] >= 0) {
                        const Real check = Sheppard(p[0], p[1], p[2]);
                        if (abs(v - check) > Real("1e-18") * check)
                          std::cerr << "\nSheppard's formula differs at " << p[0] << " " << p[1]
                                    << " " << p[2] << ": " << Text(abs(v - check) / check) << "\n";
                      }
                      if (p[2] == 0) {
                        const Real product = Phi(Real(p[0])) * Phi(Real(p[1]));
                        if (abs(v - product) > Real("1e-18") * product)
                          std::cerr << "\nr 0 differs from the product at " << p[0] << " " << p[1]
                                    << ": " << Text(abs(v - product) / product) << "\n";
                      }
                      return line.str();
                    }});
  }
  WriteTable(dir + "/bivariate_normal.tsv", "# Bivariate normal P(X < h, Y < k; r), 50 digits.\n",
             "# h\tk\tr\tP\n", jobs, threads);
}

// ---------------------------------------------------------------------------
// Sample correlation coefficient: Hotelling's form of the density,
// f(r) = (n - 2) Gamma(n - 1) / (sqrt(2 pi) Gamma(n - 1/2)) (1 - rho^2)^((n-1)/2)
//        (1 - r^2)^((n-4)/2) (1 - rho r)^(3/2 - n) 2F1(1/2, 1/2; n - 1/2; (1 + rho r) / 2),
// the hypergeometric function by its series, integrated by the tanh-sinh
// rule over [-1, r] for P(R <= r) and over [r, 1] for the upper tail, on
// pieces about the peak at rho.  Checked: the two add up to 1, and rho = 0
// against Student's t.

using probcalc::accuracy::correlation::CorrelationIntegral;

void WriteCorrelation(const std::string& dir, unsigned threads) {
  std::vector<Job> jobs;
  const std::vector<double> ns = {3, 3.5, 10, 1000};
  const std::vector<double> rhos = {-0.999, -0.9, -0.5, 0, 0.2, 0.5, 0.9, 0.999};
  const std::vector<double> rs = {-1, -0.999999, -0.9, -0.5, 0, 0.3, 0.6, 0.9, 0.999999, 1};
  std::vector<std::array<double, 3>> points;
  // The hypergeometric series converges slowly as rho r nears 1 with few
  // pairs (terms falling as k^-(n - 1/2)): |Rho| = 0.999 from N = 10 on.
  for (double n : ns)
    for (double rho : rhos)
      for (double r : rs)
        if (std::fabs(rho) < 0.99 || n >= 10) points.push_back({n, rho, r});
  for (double r : {-0.999999, -0.01, 0.0, 0.001, 0.5, 0.999999})
    points.push_back({1e6, 0, r});
  for (const std::array<double, 3>& p : points) {
    jobs.push_back({{}, [p]() {
                      const Real n = p[0], rho = p[1], r = p[2];
                      Real lower = 0, upper = 0;
                      if (rho == 0) {
                        const bm::students_t_distribution<Real> t(n - 2);
                        if (r <= -1) {
                          upper = 1;
                        } else if (r >= 1) {
                          lower = 1;
                        } else {
                          const Real x = r * sqrt(n - 2) / sqrt((1 - r) * (1 + r));
                          lower = bm::cdf(t, x);
                          upper = bm::cdf(bm::complement(t, x));
                        }
                        if (n < 2000 && r > -1 && r < 1) {
                          const Real check = CorrelationIntegral(Real(-1), r, n, rho);
                          if (abs(check - lower) > Real("1e-20") * lower)
                            std::cerr << "\nrho 0 differs from t at " << p[0] << " " << p[2]
                                      << "\n";
                        }
                      } else {
                        lower = r <= -1 ? Real(0) : CorrelationIntegral(Real(-1), r, n, rho);
                        upper = r >= 1 ? Real(0) : CorrelationIntegral(r, Real(1), n, rho);
                        if (abs(lower + upper - 1) > Real("1e-20"))
                          std::cerr << "\nP + upper - 1 = " << Text(lower + upper - 1) << " at "
                                    << p[0] << " " << p[1] << " " << p[2] << "\n";
                      }
                      std::ostringstream line;
                      line << Text(p[0]) << '\t' << Text(p[1]) << '\t' << Text(p[2]) << '\t'
                           << Text(lower) << '\t' << Text(upper);
                      return line.str();
                    }});
  }
  WriteTable(dir + "/correlation.tsv",
             "# Sample correlation coefficient P(R <= r; N, Rho) and P(R > r), 50 digits.\n",
             "# N\tRho\tr\tP\tupper\n", jobs, threads);
}

// Many pairs, N 1e5 to 1e15: r at k spreads (1 - rho^2) / sqrt(N) from rho,
// out to the far tails.  Each is checked against Fisher's normal limit for
// atanh r (mean atanh rho + rho / (2 (N - 1)), variance 1 / (N - 3)), whose
// relative error shrinks as 1 / sqrt(N).
void WriteCorrelationManyPairs(const std::string& dir, unsigned threads) {
  std::vector<Job> jobs;
  std::vector<std::array<double, 3>> points;
  for (double n : {1e5, 1e8, 1e12, 1e15})
    for (double rho : {-0.9, 0.2, 0.5, 0.999})
      for (double k : {-30.0, -5.0, -1.0, 0.0, 0.5, 3.0, 12.0, 30.0}) {
        const double spread = (1 - rho * rho) / std::sqrt(n);
        points.push_back({n, rho, rho + k * spread});
      }
  for (const std::array<double, 3>& p : points) {
    jobs.push_back({{}, [p]() {
                      const Real n = p[0], rho = p[1], r = p[2];
                      const Real lower = CorrelationIntegral(Real(-1), r, n, rho);
                      const Real upper = CorrelationIntegral(r, Real(1), n, rho);
                      if (abs(lower + upper - 1) > Real("1e-20"))
                        std::cerr << "\nP + upper - 1 = " << Text(lower + upper - 1) << " at "
                                  << p[0] << " " << p[1] << " " << p[2] << "\n";
                      const Real z = (atanh(r) - atanh(rho) - rho / (2 * (n - 1))) * sqrt(n - 3);
                      const Real fisher = erfc(-z / sqrt(Real(2))) / 2;
                      const Real fisherUpper = erfc(z / sqrt(Real(2))) / 2;
                      const Real smaller = lower < upper ? lower : upper;
                      const Real limit = lower < upper ? fisher : fisherUpper;
                      const Real off = abs(limit - smaller) / smaller;
                      if (off > 50 / sqrt(n) * (1 + z * z))
                        std::cerr << "\nFisher's limit off by " << Text(off) << " at " << p[0]
                                  << " " << p[1] << " " << p[2] << "\n";
                      std::ostringstream line;
                      line << Text(p[0]) << '\t' << Text(p[1]) << '\t' << Text(p[2]) << '\t'
                           << Text(lower) << '\t' << Text(upper);
                      return line.str();
                    }});
  }
  WriteTable(dir + "/correlation_many_pairs.tsv",
             "# Sample correlation coefficient P(R <= r; N, Rho) and P(R > r) for N 1e5 to 1e15, "
             "50 digits.\n",
             "# N\tRho\tr\tP\tupper\n", jobs, threads);
}

}  // namespace

int main(int argc, char** argv) {
  NormalTable::Get();
  unsigned threads = 4;
  std::vector<std::string> families;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--point" && i + 3 < argc) {
      // One studentized range point, for a look: q K DF.
      const double q = std::atof(argv[i + 1]);
      const int k = std::atoi(argv[i + 2]);
      const double df = std::atof(argv[i + 3]);
      std::cout << Text(StudentizedRange(q, k, df, false)) << '\t'
                << Text(StudentizedRange(q, k, df, true)) << '\n';
      return 0;
    }
    if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      families.push_back(arg);
    }
  }
  if (families.empty())
    families = {"studentized_range", "bivariate_normal", "correlation", "correlation_many_pairs"};
  const std::string dir = std::string(PROBCALC_SOURCE_DIR) + "/tests/data";
  for (const std::string& f : families) {
    std::cerr << f << "\n";
    if (f == "studentized_range") WriteStudentizedRange(dir, threads);
    if (f == "bivariate_normal") WriteBivariateNormal(dir, threads);
    if (f == "correlation") WriteCorrelation(dir, threads);
    if (f == "correlation_many_pairs") WriteCorrelationManyPairs(dir, threads);
  }
  return 0;
}
