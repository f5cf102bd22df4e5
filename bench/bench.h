// The benchmarks of the numeric library and the calculation cycle, and the
// tables of docs/performance.md they fill.  Each table's cases register
// Google Benchmark runs under names of the form "<table>/<case>"; after the
// run the same cases look their timings up by those names.
#ifndef PROBCALC_BENCH_BENCH_H
#define PROBCALC_BENCH_BENCH_H

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace probcalc::bench {

// What one benchmark measured: CPU time per iteration in nanoseconds, one
// value per repetition, and the counters of its last repetition.
struct Measurement {
  std::vector<double> ns;
  std::map<std::string, double> counters;
  std::string label;
  std::string error;

  bool Ran() const { return !ns.empty(); }
  double Median() const;
};

using Results = std::map<std::string, Measurement>;

// Registers the benchmarks of each table.
void RegisterFunctionBenchmarks();  // functions.cpp
void RegisterTermBenchmarks();      // terms.cpp
void RegisterRowBenchmarks();       // rows.cpp
void RegisterAccurateBenchmarks();  // accurate.cpp

// Writes each table in Markdown to `out`, and a line or two on how its goals
// fared to `summary`.
void WriteFunctionTable(std::ostream& out, std::ostream& summary, const Results& results);
void WriteTermTable(std::ostream& out, std::ostream& summary, const Results& results);
void WriteRowTable(std::ostream& out, std::ostream& summary, const Results& results);
void WriteAccurateTable(std::ostream& out, std::ostream& summary, const Results& results);

// A time in the unit that suits it: "38 ns", "4.2 us", "12.5 ms".
std::string Duration(double ns);
// A ratio with two decimals: "1.27".
std::string Ratio(double r);

}  // namespace probcalc::bench

#endif  // PROBCALC_BENCH_BENCH_H
