// The accurate entries at their rows' start values beside the plain
// Boost.Math double calls that compute the same results, for the 19 rows
// whose accurate methods come from Boost's families.  Prints Google
// Benchmark's report, then a Markdown table of the medians and their ratios
// (accurate / Boost double) for docs/performance.md.
//
//   probcalc-bench-boost-double [--benchmark_repetitions=N] [google benchmark flags]
//
// The repetitions of all benchmarks run in random order
// (--benchmark_enable_random_interleaving, unless given otherwise): the
// host's speed drifts within a run on a loaded machine, and a pair measured
// minutes apart gave ratios 0.3 apart for the 20-ns rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "bench/boost_policy.h"

namespace {

namespace bm = boost::math;
namespace bp = boost::math::policies;

using Policy = probcalc::bench::BoostDoublePolicy;

using X = std::array<double, 4>;
using Results = std::array<double, 3>;

// The double calls that give a row's results at inputs x (the rows' own
// parameterisations: gamma shape and scale, Weibull rate, negative binomial
// counting failures).
Results BoostDouble(int row, const X& x) {
  switch (row) {
    case 1:
      return {bm::ibeta(x[0], x[1], x[3], Policy()), bm::ibetac(x[0], x[1], x[3], Policy()), 0};
    case 2:
      return {bm::ibeta_inv(x[0], x[1], x[3], Policy()), 0, 0};
    case 3: {
      const bm::binomial_distribution<double, Policy> d(x[0], x[1]);
      return {pdf(d, x[2]), cdf(d, x[2]), cdf(complement(d, x[2]))};
    }
    case 4: {
      const bm::binomial_distribution<double, Policy> d(x[0], x[1]);
      const double count = quantile(d, x[2]);
      return {count, x[0] - count, 0};
    }
    case 6: {
      const bm::chi_squared_distribution<double, Policy> d(x[0]);
      return {cdf(d, x[2]), cdf(complement(d, x[2])), 0};
    }
    case 7: {
      const bm::chi_squared_distribution<double, Policy> d(x[0]);
      return {x[2] <= 0.5 ? quantile(d, x[2]) : quantile(complement(d, 1 - x[2])), 0, 0};
    }
    case 9: {
      const bm::fisher_f_distribution<double, Policy> d(x[0], x[1]);
      return {cdf(d, x[3]), cdf(complement(d, x[3])), 0};
    }
    case 10: {
      // fisher_f's quantile as it forms it, with the complement y set first
      // (its own leaves GCC a "may be used uninitialized").
      double y = 0;
      const double b = x[3] <= 0.5 ? bm::ibeta_inv(x[0] / 2, x[1] / 2, x[3], &y, Policy())
                                   : bm::ibetac_inv(x[0] / 2, x[1] / 2, 1 - x[3], &y, Policy());
      return {x[1] * b / (x[0] * y), 0, 0};
    }
    case 11: {
      const bm::gamma_distribution<double, Policy> d(x[0], x[1]);
      return {cdf(d, x[2]), cdf(complement(d, x[2])), 0};
    }
    case 12: {
      const bm::gamma_distribution<double, Policy> d(x[0], x[1]);
      return {x[2] <= 0.5 ? quantile(d, x[2]) : quantile(complement(d, 1 - x[2])), 0, 0};
    }
    case 13: {
      const bm::normal_distribution<double, Policy> d;
      const double z = (x[2] - x[0]) / x[1];
      return {z, cdf(d, z), cdf(complement(d, z))};
    }
    case 14: {
      const bm::normal_distribution<double, Policy> d;
      const double z = x[2] <= 0.5 ? quantile(d, x[2]) : quantile(complement(d, 1 - x[2]));
      return {z, z * x[1] + x[0], 0};
    }
    case 15: {
      const bm::students_t_distribution<double, Policy> d(x[0]);
      return {cdf(d, x[2]), cdf(complement(d, x[2])), 0};
    }
    case 16: {
      const bm::students_t_distribution<double, Policy> d(x[0]);
      return {x[2] <= 0.5 ? quantile(d, x[2]) : quantile(complement(d, 1 - x[2])), 0, 0};
    }
    case 17: {
      // X marked in a sample of R from N with M marked: Boost's (defective,
      // sample, total).
      const bm::hypergeometric_distribution<double, Policy> d(
          static_cast<unsigned>(x[3]), static_cast<unsigned>(x[2]), static_cast<unsigned>(x[1]));
      const auto k = static_cast<unsigned>(x[0]);
      return {pdf(d, k), cdf(d, k), cdf(complement(d, k))};
    }
    case 18: {
      const bm::negative_binomial_distribution<double, Policy> d(x[0], x[1]);
      return {pdf(d, x[2]), cdf(d, x[2]), cdf(complement(d, x[2]))};
    }
    case 19: {
      const bm::poisson_distribution<double, Policy> d(x[0]);
      return {pdf(d, x[1]), cdf(d, x[1]), cdf(complement(d, x[1]))};
    }
    case 20: {
      const bm::weibull_distribution<double, Policy> d(x[1], 1 / x[0]);
      return {cdf(d, x[2]), cdf(complement(d, x[2])), 0};
    }
    case 21: {
      const bm::weibull_distribution<double, Policy> d(x[1], 1 / x[0]);
      return {x[2] <= 0.5 ? quantile(d, x[2]) : quantile(complement(d, 1 - x[2])), 0, 0};
    }
    default:
      return {};
  }
}

constexpr int kRows[] = {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

X StartValues(int row) {
  probcalc::Calculator calculator;
  calculator.StartUp();
  calculator.Select(row);
  X x{};
  for (std::size_t i = 0; i < 4; ++i)
    x[i] = probcalc::ReadNumber(calculator.Selected().InputText[i]).value;
  return x;
}

std::map<int, X>& Starts() {
  static std::map<int, X> starts;
  return starts;
}

void TimeAccurate(benchmark::State& state, int row) {
  const probcalc::CalculationEntry entry = probcalc::RecordAt(row)->accurate;
  const X& x = Starts()[row];
  for (auto _ : state) {
    probcalc::InputVector in(x);
    probcalc::EntryOutcome outcome = entry(in);
    benchmark::DoNotOptimize(outcome);
  }
}

void TimeBoost(benchmark::State& state, int row) {
  const X& x = Starts()[row];
  for (auto _ : state) {
    X in = x;
    benchmark::DoNotOptimize(in);
    Results r = BoostDouble(row, in);
    benchmark::DoNotOptimize(r);
  }
}

// Keeps the median CPU time of each benchmark, besides the console report.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (median || single) medians[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;  // in the run's time unit (ns)
};

std::string Nanos(double ns) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, ns < 1e3 ? "%.0f ns" : "%.2f µs", ns < 1e3 ? ns : ns / 1e3);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  probcalc::Calculator names;
  names.StartUp();
  for (int row : kRows) {
    Starts()[row] = StartValues(row);
    benchmark::RegisterBenchmark(("boost-double/" + std::to_string(row)).c_str(), TimeBoost, row);
    benchmark::RegisterBenchmark(("accurate/" + std::to_string(row)).c_str(), TimeAccurate, row);
  }
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  for (int i = 1; i < argc; ++i)
    given = given || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!given) args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf(
      "\n| Row | Calculation | Start values | Boost double | Accurate | Accurate / Boost |\n"
      "|---:|---|---|---:|---:|---:|\n");
  for (int row : kRows) {
    const double boost = collector.medians["boost-double/" + std::to_string(row)];
    const double accurate = collector.medians["accurate/" + std::to_string(row)];
    std::string inputs;
    const X& x = Starts()[row];
    for (int i = 0; i < probcalc::RecordAt(row)->InputCount(); ++i)
      inputs +=
          (inputs.empty() ? "" : ", ") + probcalc::ShortestText(x[static_cast<std::size_t>(i)]);
    std::printf("| %d | %s | %s | %s | %s | %.2f |\n", row, names.Catalogue()[row].Name.c_str(),
                inputs.c_str(), Nanos(boost).c_str(), Nanos(accurate).c_str(),
                boost > 0 ? accurate / boost : 0.0);
  }
  return 0;
}
