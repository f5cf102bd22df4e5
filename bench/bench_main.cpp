// probcalc-bench: runs the benchmarks of the numeric functions (beside
// Boost.Math), of the unit costs of the iterative routines and of the 24
// rows through the calculation cycle, prints Google Benchmark's console
// report and, with --markdown=FILE, writes the three tables of
// docs/performance.md into FILE (and with --summary=FILE, how their goals
// fared).
//
// Times are CPU time per call: on a machine that other work shares they are
// steadier than wall-clock time, and a calculation neither sleeps nor waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "bench/bench.h"

namespace probcalc::bench {

double Measurement::Median() const {
  std::vector<double> sorted = ns;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::string Duration(double ns) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  const auto put = [&text](double value, const char* unit) {
    text.precision(value < 10 ? 2 : value < 100 ? 1 : 0);
    text << value << ' ' << unit;
  };
  if (ns < 1e3) {
    put(ns, "ns");
  } else if (ns < 1e6) {
    put(ns / 1e3, "us");
  } else if (ns < 1e9) {
    put(ns / 1e6, "ms");
  } else {
    put(ns / 1e9, "s");
  }
  return text.str();
}

std::string Ratio(double r) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(r < 100 ? 2 : 0);
  text << r;
  return text.str();
}

namespace {

double Nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  double scale = 1;
  switch (run.time_unit) {
    case benchmark::kNanosecond:
      break;
    case benchmark::kMicrosecond:
      scale = 1e3;
      break;
    case benchmark::kMillisecond:
      scale = 1e6;
      break;
    case benchmark::kSecond:
      scale = 1e9;
      break;
  }
  return run.GetAdjustedCPUTime() * scale;
}

// The console report, and every repetition kept for the tables.
class Collector : public benchmark::ConsoleReporter {
 public:
  explicit Collector(Results& results) : results_(results) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      Measurement& m = results_[run.run_name.function_name];
      if (run.error_occurred) {
        m.error = run.error_message;
        continue;
      }
      m.ns.push_back(Nanoseconds(run));
      m.label = run.report_label;
      for (const auto& [name, counter] : run.counters)
        m.counters[name] = counter.value;
    }
  }

 private:
  Results& results_;
};

}  // namespace

}  // namespace probcalc::bench

int main(int argc, char** argv) {
  using namespace probcalc::bench;
  // The tolerance, as every program that calculates sets it.
  probcalc::Calculator().StartUp();

  std::string markdown;
  std::string summaryFile;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    constexpr const char* kMarkdown = "--markdown=";
    constexpr const char* kSummary = "--summary=";
    if (std::strncmp(argv[i], kMarkdown, std::strlen(kMarkdown)) == 0) {
      markdown = argv[i] + std::strlen(kMarkdown);
    } else if (std::strncmp(argv[i], kSummary, std::strlen(kSummary)) == 0) {
      summaryFile = argv[i] + std::strlen(kSummary);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 64;

  RegisterFunctionBenchmarks();
  RegisterTermBenchmarks();
  RegisterRowBenchmarks();
  RegisterAccurateBenchmarks();

  Results results;
  Collector collector(results);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  if (!markdown.empty()) {
    std::ofstream out(markdown);
    std::ostringstream summary;
    out << "## Numeric functions beside Boost.Math\n\n";
    WriteFunctionTable(out, summary, results);
    out << "\n## Cost of one term, step or evaluation\n\n";
    WriteTermTable(out, summary, results);
    out << "\n## Latency of the 24 rows through the calculation cycle\n\n";
    WriteRowTable(out, summary, results);
    out << "\n## The accurate mode beside the classic one\n\n"
           "The entry call alone (inputs as read, results checked), at the start values and at "
           "growing counts, degrees of freedom and noncentralities. The classic sums are not "
           "timed from counts of 1e7 on, where they take 0.2 to 0.5 s.\n\n";
    WriteAccurateTable(out, summary, results);
    if (!summaryFile.empty()) std::ofstream(summaryFile) << summary.str();
    if (!out) {
      std::cerr << "probcalc-bench: cannot write " << markdown << '\n';
      return 1;
    }
  }
  return 0;
}
