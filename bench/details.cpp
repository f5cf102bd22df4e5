// probcalc-bench-details: the details under the chart (ComputeDetails) and
// the tails and intervals (ComputeTail) of a row's accepted calculation, at
// the rows' start values and at the slowest inputs found.  The plot pane
// computes the details once per accepted calculation and a tail at every
// drag step.  "details" repeats one calculation's details, as a drag of the
// point does for what does not depend on it; "details-first" those of a
// calculation whose parameters are new.  The figures are in docs/performance.md ("Details and
// tails").
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/details.h"
#include "app/core/tails.h"

namespace probcalc::bench {

namespace {

struct Case {
  std::string name;
  int row;
  std::array<std::string, 4> texts;  // empty: the row's start texts
  Method method;
};

std::vector<Case> MakeCases() {
  std::vector<Case> cases;
  for (int row = 1; row <= kEntryCount; ++row)
    cases.push_back({"row" + std::to_string(row) + "/start", row, {}, Method::Classic});
  const std::vector<Case> hard = {
      {"row22/DF1,K200,R5", 22, {"1", "200", "5", ""}, Method::Classic},
      {"row22/DF5,K200,R5", 22, {"5", "200", "5", ""}, Method::Classic},
      {"row22/DF1e6,K200,R5", 22, {"1e6", "200", "5", ""}, Method::Classic},
      {"row17/X1000,N1e5,R2000,M5e4", 17, {"1000", "1e5", "2000", "5e4"}, Method::Classic},
      {"row17/X1000,N1e5,R5e4,M2000", 17, {"1000", "1e5", "5e4", "2000"}, Method::Classic},
      {"row17/X1e9,N1e10,R5e9,M2e9", 17, {"1e9", "1e10", "5e9", "2e9"}, Method::Accurate},
      {"row19/mean1e15,X1e15", 19, {"1e15", "1e15", "", ""}, Method::Accurate},
      {"row15/DF10,NCP1e4,T1e4", 15, {"10", "1e4", "1e4", ""}, Method::Accurate},
      {"row15/DF10,NCP1e5,T1e5", 15, {"10", "1e5", "1e5", ""}, Method::Accurate},
      {"row1/A2,B3,NCP1e5,X0.99", 1, {"2", "3", "1e5", "0.99"}, Method::Classic},
      {"row8/N1e4,Rho0.3,R0.3", 8, {"1e4", "0.3", "0.3", ""}, Method::Accurate},
      {"row8/N1e4,Rho0.9,R0.9", 8, {"1e4", "0.9", "0.9", ""}, Method::Accurate},
      {"row8/N1000,Rho0.99,R0.99", 8, {"1000", "0.99", "0.99", ""}, Method::Accurate},
      {"row8/N3,Rho0.999,R0.9", 8, {"3", "0.999", "0.9", ""}, Method::Classic},
  };
  cases.insert(cases.end(), hard.begin(), hard.end());
  return cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

// A calculator with the case's calculation accepted, or none.
bool Accept(const Case& c, Calculator& calculator) {
  calculator.StartUp();
  calculator.Select(c.row);
  calculator.SetMethod(c.method);
  std::array<std::string, 4> texts = c.texts;
  if (texts[0].empty()) texts = calculator.Selected().InputText;
  return calculator.Calculate(texts).kind == CalculationReport::Kind::Accepted;
}

void Details(benchmark::State& state, const Case* c) {
  Calculator calculator;
  if (!Accept(*c, calculator)) {
    state.SkipWithError("not accepted");
    return;
  }
  for (auto _ : state) {
    auto lines =
        DetailLines(c->row, calculator.AcceptedInputs(c->row), calculator.AcceptedResults(c->row));
    benchmark::DoNotOptimize(lines);
  }
}

// The details of a calculation whose parameters differ from the last
// one's: the studentized range keeps its moments, median and mode across
// calls with the same DF and K, and a drag of the point repeats them; a
// first calculation pays for them.  A call at the first input plus 1, not
// timed, comes before each timed one.
void FirstDetails(benchmark::State& state, const Case* c) {
  Calculator calculator;
  if (!Accept(*c, calculator)) {
    state.SkipWithError("not accepted");
    return;
  }
  std::array<double, 4> other = calculator.AcceptedInputs(c->row);
  other[0] += 1;
  for (auto _ : state) {
    state.PauseTiming();
    benchmark::DoNotOptimize(DetailLines(c->row, other, calculator.AcceptedResults(c->row)));
    state.ResumeTiming();
    auto lines =
        DetailLines(c->row, calculator.AcceptedInputs(c->row), calculator.AcceptedResults(c->row));
    benchmark::DoNotOptimize(lines);
  }
}

void TailOf(benchmark::State& state, const Case* c, Tail tail) {
  Calculator calculator;
  if (!Accept(*c, calculator)) {
    state.SkipWithError("not accepted");
    return;
  }
  for (auto _ : state) {
    TailOutcome out = ComputeTail(calculator, c->row, tail);
    benchmark::DoNotOptimize(out);
  }
}

const bool kRegistered = [] {
  for (const Case& c : Cases()) {
    benchmark::RegisterBenchmark(("details/" + c.name).c_str(), Details, &c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("details-first/" + c.name).c_str(), FirstDetails, &c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("tail-lower/" + c.name).c_str(), TailOf, &c, Tail::Lower)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("tail-between/" + c.name).c_str(), TailOf, &c, Tail::Between)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

}  // namespace probcalc::bench

BENCHMARK_MAIN();
