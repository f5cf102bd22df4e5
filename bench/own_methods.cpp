// probcalc-bench-accurate: the accurate methods of our own (studentized
// range, sample correlation coefficient, bivariate normal) beside the
// classic entries of their rows, at the rows' start values and at harder
// inputs.  The figures are in docs/performance.md ("Accurate methods of
// our own").
#include <benchmark/benchmark.h>

#include <array>
#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/sinh_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/hypergeometric_pFq.hpp>
#include <cmath>
#include <limits>

#include "numeric/accurate.h"
#include "numeric/numeric.h"

namespace probcalc::bench {

namespace {

// Times each calculation entry with fixed inputs, and times plain double-precision integrals of
// the same probabilities for comparison. A table row pairs a benchmark name with a function
// pointer and its arguments, and the runners Run, RunReference and Reference repeat that call in
// Google Benchmark's loop. Registration happens while the program's static objects are
// initialised, so the list is complete before main starts. The library is handed pointers to the
// table rows, so the tables must stay in static storage for the whole run.
struct Case {
  const char* name;
  CalculationEntry entry;
  // The order is that of the name: DF, K, then R or P for rows 22 and 23; N, Rho, then R or P for
  // rows 8 and 24; h, k, r for row 5. The fourth slot is 0 in every case here.
  std::array<double, 4> inputs;
};

// A name is only a label and is not parsed, so it must be kept in step with the numbers beside it
// by hand. The label DFinf, for example, stands for the finite input 1e300.
const Case kCases[] = {
    // Row start values.
    {"row22/classic/DF9,K4,R2", StudentizedRangeEntry, {9, 4, 2.0, 0}},
    {"row22/accurate/DF9,K4,R2", AccurateStudentizedRangeEntry, {9, 4, 2.0, 0}},
    {"row23/classic/DF9,K4,P0.95", InverseStudentizedRangeEntry, {9, 4, 0.95, 0}},
    {"row23/accurate/DF9,K4,P0.95", AccurateInverseStudentizedRangeEntry, {9, 4, 0.95, 0}},
    {"row5/classic/h1,k2,r0.5", BivariateNormalEntry, {1, 2, 0.5, 0}},
    {"row5/accurate/h1,k2,r0.5", AccurateBivariateNormalEntry, {1, 2, 0.5, 0}},
    {"row8/classic/N10,Rho0.2,R0.5", CorrelationEntry, {10, 0.2, 0.5, 0}},
    {"row8/accurate/N10,Rho0.2,R0.5", AccurateCorrelationEntry, {10, 0.2, 0.5, 0}},
    {"row24/classic/N10,Rho0.2,P0.95", InverseCorrelationEntry, {10, 0.2, 0.95, 0}},
    {"row24/accurate/N10,Rho0.2,P0.95", AccurateInverseCorrelationEntry, {10, 0.2, 0.95, 0}},
    // Harder inputs.
    {"row22/accurate/DF1,K200,R5", AccurateStudentizedRangeEntry, {1, 200, 5, 0}},
    {"row22/accurate/DF2,K2,R10000", AccurateStudentizedRangeEntry, {2, 2, 1e4, 0}},
    {"row22/accurate/DF1e15,K10,R3.5", AccurateStudentizedRangeEntry, {1e15, 10, 3.5, 0}},
    {"row22/accurate/DFinf,K10,R0.1", AccurateStudentizedRangeEntry, {1e300, 10, 0.1, 0}},
    {"row23/accurate/DF1,K3,P1-1e-12",
     AccurateInverseStudentizedRangeEntry,
     {1, 3, 0.999999999999, 0}},
    {"row23/accurate/DF1,K200,P1e-12", AccurateInverseStudentizedRangeEntry, {1, 200, 1e-12, 0}},
    {"row5/accurate/h-9,k-9,r0.5", AccurateBivariateNormalEntry, {-9, -9, 0.5, 0}},
    {"row5/accurate/h-2,k-2,r-0.99", AccurateBivariateNormalEntry, {-2, -2, -0.99, 0}},
    {"row5/accurate/h-3,k-4,r0.999999", AccurateBivariateNormalEntry, {-3, -4, 0.999999, 0}},
    {"row8/accurate/N3,Rho0.999,R0.9", AccurateCorrelationEntry, {3, 0.999, 0.9, 0}},
    {"row8/accurate/N1e6,Rho0,R0.001", AccurateCorrelationEntry, {1e6, 0, 0.001, 0}},
    {"row24/accurate/N3,Rho0.999,P0.5", AccurateInverseCorrelationEntry, {3, 0.999, 0.5, 0}},
    // The correlation coefficient over N, Rho and R near +-1, P at both ends.
    {"row8/accurate/N3.5,Rho-0.999,R-0.999999",
     AccurateCorrelationEntry,
     {3.5, -0.999, -0.999999, 0}},
    {"row8/accurate/N3,Rho-0.999,R-0.999999", AccurateCorrelationEntry, {3, -0.999, -0.999999, 0}},
    {"row8/accurate/N10,Rho0.999,R-0.999999", AccurateCorrelationEntry, {10, 0.999, -0.999999, 0}},
    {"row8/accurate/N1e3,Rho-0.9,R-0.8", AccurateCorrelationEntry, {1e3, -0.9, -0.8, 0}},
    {"row8/accurate/N1e6,Rho0.5,R0.501", AccurateCorrelationEntry, {1e6, 0.5, 0.501, 0}},
    {"row8/accurate/N1e15,Rho0.999,R0.999", AccurateCorrelationEntry, {1e15, 0.999, 0.999, 0}},
    {"row8/accurate/N1e15,Rho-0.5,R-0.5000007",
     AccurateCorrelationEntry,
     {1e15, -0.5, -0.5000007, 0}},
    {"row24/accurate/N3,Rho-0.999,P1e-12", AccurateInverseCorrelationEntry, {3, -0.999, 1e-12, 0}},
    {"row24/accurate/N3.5,Rho0.999,P1-1e-12",
     AccurateInverseCorrelationEntry,
     {3.5, 0.999, 1 - 1e-12, 0}},
    {"row24/accurate/N10,Rho-0.999,P0.5", AccurateInverseCorrelationEntry, {10, -0.999, 0.5, 0}},
    {"row24/accurate/N1e3,Rho0.5,P1e-12", AccurateInverseCorrelationEntry, {1e3, 0.5, 1e-12, 0}},
    {"row24/accurate/N1e6,Rho-0.9,P1-1e-12",
     AccurateInverseCorrelationEntry,
     {1e6, -0.9, 1 - 1e-12, 0}},
    {"row24/accurate/N1e15,Rho0.999,P0.5", AccurateInverseCorrelationEntry, {1e15, 0.999, 0.5, 0}},
};

// An independent reference for the correlation coefficient's speed: Boost's
// tanh-sinh rule in double over r of Hotelling's density, the
// hypergeometric function by Boost's pFq series.
double ReferenceCorrelationCdf(double r, double n, double rho) {
  // The factors that do not depend on x are gathered as logarithms, because the gamma functions
  // themselves overflow a double long before n = 1000, while the difference of their logarithms
  // stays moderate. The first term needs n > 2, and the last needs |rho| < 1.
  const double logConstant = std::log(n - 2) + std::lgamma(n - 1) - std::lgamma(n - 0.5) -
                             0.5 * std::log(2 * boost::math::constants::pi<double>()) +
                             (n - 1) / 2 * std::log1p(-rho * rho);
  const auto density = [&](double x) {
    const double rr = rho * x;
    // At x = -1 or 1 the log1p(-x * x) below is minus infinity. With n = 3 its factor (n - 4) / 2
    // is -0.5 and the density would be infinite; with n = 4 the factor is 0 and the product would
    // be NaN.
    if (x <= -1 || x >= 1) return 0.0;
    return std::exp(logConstant + (n - 4) / 2 * std::log1p(-x * x) + (1.5 - n) * std::log1p(-rr)) *
           boost::math::hypergeometric_pFq({0.5, 0.5}, {n - 0.5}, (1 + rr) / 2);
  };
  // Static, so that the rule's tables of abscissas and weights are kept between calls instead of
  // being rebuilt in every timed pass. The rule crowds its points towards the ends of the
  // interval, which suits the integrable singularity at -1 when n = 3.
  static boost::math::quadrature::tanh_sinh<double> rule;
  return rule.integrate(density, -1.0, r, 1e-12);
}

struct ReferenceCase {
  const char* name;
  // The order differs from that in the names: N10,Rho0.2,R0.5 is stored as 0.5, 10, 0.2.
  double r, n, rho;
};
// Each case repeats the inputs of a row8/accurate case in kCases, so the two times can be compared
// directly.
const ReferenceCase kReferenceCases[] = {
    {"row8/reference-tanh-sinh/N10,Rho0.2,R0.5", 0.5, 10, 0.2},
    {"row8/reference-tanh-sinh/N1e3,Rho-0.9,R-0.8", -0.8, 1e3, -0.9},
    {"row8/reference-tanh-sinh/N3,Rho0.999,R0.9", 0.9, 3, 0.999},
};

void RunReference(benchmark::State& state, const ReferenceCase* c) {
  for (auto _ : state) {
    double p = ReferenceCorrelationCdf(c->r, c->n, c->rho);
    // Marks the result as used; otherwise the compiler could drop the calculation whose time is
    // wanted.
    benchmark::DoNotOptimize(p);
  }
}

void Run(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    // Built anew in each pass, so nothing an entry might write into it reaches the next one. The
    // cost of building it is part of the measured time.
    InputVector x(c->inputs);
    EntryOutcome out = c->entry(x);
    benchmark::DoNotOptimize(out);
  }
}

// An independent reference for the studentized range: the same double
// integral, P(Q <= q) = integral over s > 0 of f_S(s) P(W <= q s) with
// P(W <= w) = K integral of phi(z) (Phi(z + w) - Phi(z))^(K - 1) dz, nested
// plainly in double under Boost's adaptive Gauss-Kronrod (21 points inside,
// 31 outside, 1e-12 relative) or its double-exponential rules (sinh-sinh
// inside, exp-sinh outside).
double ChiDensityOfScale(double s, double df) {
  // The density of s = sqrt(chi-square / df), formed in logarithms so that a^a and Gamma(a) cannot
  // overflow separately. For df = 9, a is 4.5 and the shape is s^8 exp(-4.5 s^2). It needs s > 0,
  // as it takes log(s).
  const double a = df / 2;
  return 2 *
         std::exp(a * std::log(a) - boost::math::lgamma(a) + (df - 1) * std::log(s) - a * s * s);
}
double NormalDensity(double z) {
  return 0.3989422804014327 * std::exp(-0.5 * z * z);
}
double NormalCdf(double z) {
  // The complementary function keeps its relative accuracy for very negative z, where 0.5 * (1 +
  // erf) would cancel to 0.
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

double RangeCdfKronrod(double w, int k) {
  // Here z is the smallest of the k normal values and the other k - 1 must lie within w above it;
  // for k = 4 that is a cube. The factor k outside the integral counts which of them is the
  // smallest.
  const auto f = [w, k](double z) {
    return NormalDensity(z) * std::pow(NormalCdf(z + w) - NormalCdf(z), k - 1);
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The 15 limits how deeply an interval may be halved, so the work stays bounded even if the
  // tolerance is not reached.
  return k * boost::math::quadrature::gauss_kronrod<double, 21>::integrate(f, -inf, inf, 15, 1e-12);
}

double StudentizedRangeKronrod(double q, int k, double df) {
  const auto f = [q, k, df](double s) {
    // The test keeps log(0) out of the density. Every point of this outer integral runs a whole
    // inner one, so the costs multiply.
    return s > 0 ? ChiDensityOfScale(s, df) * RangeCdfKronrod(q * s, k) : 0.0;
  };
  const double inf = std::numeric_limits<double>::infinity();
  return boost::math::quadrature::gauss_kronrod<double, 31>::integrate(f, 0.0, inf, 15, 1e-12);
}

double StudentizedRangeDoubleExponential(double q, int k, double df) {
  // Unlike the static rule in ReferenceCorrelationCdf, both rules are built on each call, so their
  // set-up counts in the measured time.
  boost::math::quadrature::sinh_sinh<double> inner;
  boost::math::quadrature::exp_sinh<double> outer;
  const auto f = [&](double s) {
    const double w = q * s;
    const auto g = [w, k](double z) {
      return NormalDensity(z) * std::pow(NormalCdf(z + w) - NormalCdf(z), k - 1);
    };
    return ChiDensityOfScale(s, df) * k * inner.integrate(g, 1e-12);
  };
  // Without limits, exp-sinh integrates over s from 0 to infinity, and sinh-sinh above over the
  // whole line.
  return outer.integrate(f, 1e-12);
}

void Reference(benchmark::State& state, double (*method)(double, int, double)) {
  // Declared outside the loop so that the last value is still there for the error counter, which
  // is worked out after timing has ended.
  double p = 0;
  for (auto _ : state) {
    p = method(2.0, 4, 9);
    benchmark::DoNotOptimize(p);
  }
  // How far the reference lies from our accurate value.
  state.counters["error"] = std::fabs(p - AccurateStudentizedRangeCdf(2.0, 4, 9));
}

// Defined below both tables because objects in one source file are initialised in order of
// definition; the lambda must find the tables filled.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("row22/reference/gauss_kronrod/DF9,K4,R2", Reference,
                               StudentizedRangeKronrod);
  benchmark::RegisterBenchmark("row22/reference/double_exponential/DF9,K4,R2", Reference,
                               StudentizedRangeDoubleExponential);
  // The loop variable must stay a reference: &c is then the address of the table element, whereas
  // the address of a copy would dangle once the loop moved on.
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark(c.name, Run, &c);
  for (const ReferenceCase& c : kReferenceCases)
    benchmark::RegisterBenchmark(c.name, RunReference, &c);
  return true;
}();

}  // namespace

}  // namespace probcalc::bench

// Supplies main, which reads the benchmark flags and runs what was registered; it has to stand
// outside the namespaces.
BENCHMARK_MAIN();
