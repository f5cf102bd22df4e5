// Writes the reference data files of the accurate methods of our own
// (tests/data/*.tsv): 50-digit values in cpp_bin_float_50 by quadratures
// independent of the numeric library, each family checked against closed
// forms where it has them (written to standard error).
//
//   probcalc-reference-data [--threads N] [studentized_range] [bivariate_normal]
//                           [correlation] [correlation_many_pairs]
//
// Studentized range: P(Q <= q) and P(Q > q) as double integrals
// (tools/accuracy/studentized_range_reference.h), checked at K = 2 against
// Student's t.
#include <algorithm>
#include <array>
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
#include <vector>

#include "tools/accuracy/correlation_reference.h"
#include "tools/accuracy/parallel.h"
#include "tools/accuracy/studentized_range_reference.h"

namespace {

using Real = boost::multiprecision::cpp_bin_float_50;
namespace bm = boost::math;
namespace bq = boost::math::quadrature;
using namespace probcalc::accuracy::studentized_range;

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

struct Job {
  std::vector<std::string> columns;
  std::function<std::string()> run;
};

void RunJobs(std::vector<Job>& jobs, unsigned threads, std::vector<std::string>& lines) {
  lines.assign(jobs.size(), "");
  std::mutex mutex;
  probcalc::accuracy::ForEachIndex(jobs.size(), threads, [&](std::size_t i, unsigned) {
    std::string line = jobs[i].run();
    std::lock_guard<std::mutex> lock(mutex);
    lines[i] = line;
    std::cerr << "." << std::flush;
  });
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

// The lower part far out, P 1e-300 to 1e-10, at moderate DF, whole and not
// (the row truncates DF; the probability itself takes any DF >= 1): the
// same R at DF 10, 22, 22.2 and 23, where P is about 1e-24, and points
// down to 1e-300 at K 10 to 200.  R stays above 1e-30, where the
// reference's difference of normal probabilities keeps its digits.
void WriteStudentizedRangeLowerTail(const std::string& dir, unsigned threads) {
  struct Point {
    double q;
    int k;
    double df;
  };
  const std::vector<Point> points = {
      {0.6409560324, 55, 10}, {0.6409560324, 55, 22}, {0.6409560324, 55, 22.2},
      {0.6409560324, 55, 23}, {1.5e-6, 55, 1},        {0.074, 200, 1000},
      {0.03, 200, 2.5},       {1e-12, 10, 22.2},      {1e-25, 3, 137},
      {0.2, 30, 61.7},        {2e-10, 2, 3.5},        {0.05, 200, 1},
      {0.009, 200, 1}};
  std::vector<Job> jobs;
  for (const Point& point : points) {
    const double q = point.q;
    const int k = point.k;
    const double df = point.df;
    jobs.push_back({{}, [=]() {
                      std::ostringstream line;
                      line << Text(q) << '\t' << k << '\t' << Text(df) << '\t'
                           << Text(StudentizedRange(q, k, df, false)) << '\t'
                           << Text(StudentizedRange(q, k, df, true));
                      return line.str();
                    }});
  }
  WriteTable(dir + "/studentized_range_lower_tail.tsv",
             "# Studentized range far in the lower tail: P(Q <= q; K, DF) and P(Q > q), 50 "
             "digits.\n",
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
    families = {"studentized_range", "studentized_range_lower_tail", "bivariate_normal",
                "correlation", "correlation_many_pairs"};
  const std::string dir = std::string(PROBCALC_SOURCE_DIR) + "/tests/data";
  for (const std::string& f : families) {
    std::cerr << f << "\n";
    if (f == "studentized_range") WriteStudentizedRange(dir, threads);
    if (f == "studentized_range_lower_tail") WriteStudentizedRangeLowerTail(dir, threads);
    if (f == "bivariate_normal") WriteBivariateNormal(dir, threads);
    if (f == "correlation") WriteCorrelation(dir, threads);
    if (f == "correlation_many_pairs") WriteCorrelationManyPairs(dir, threads);
  }
  return 0;
}
