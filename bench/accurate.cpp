// The accurate entries beside the classic ones: each row of the accurate
// mode at its start values, and at growing counts (1e2 to 1e9), degrees of
// freedom (1e2 to 1e6) and noncentralities (1e2 to 1e4), the central
// incomplete-beta rows at shapes of 1e12, and the noncentral beta and F at
// NCP 1e5 with large shapes.  Each case times
// the entry call on the inputs as read, classic and accurate alike.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "bench/bench.h"
#include "numeric/accurate.h"

namespace probcalc::bench {

namespace {

CalculationEntry AccurateEntryOf(int row) {
  return RecordAt(row)->accurate;
}

struct Case {
  int row;
  std::array<double, 4> x;
  std::string what;  // "start values", "count 1e6", "DF 1e4", "NCP 1e3"
  bool classic;      // time the classic entry too (not where it takes seconds)
};

std::array<double, 4> StartValues(int row) {
  Calculator calculator;
  calculator.StartUp();
  calculator.Select(row);
  std::array<double, 4> x{};
  for (std::size_t i = 0; i < 4; ++i)
    x[i] = ReadNumber(calculator.Selected().InputText[i]).value;
  return x;
}

std::string Power(double v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "1e%d", static_cast<int>(std::lround(std::log10(v))));
  return buffer;
}

std::vector<Case> MakeCases() {
  std::vector<Case> cases;
  for (const RowRecord& record : Rows()) {
    if (record.accurate != nullptr)
      cases.push_back({record.index(), StartValues(record.index()), "start values", true});
  }
  for (double n : {1e2, 1e4, 1e6, 1e7, 1e9}) {
    const std::string w = "count " + Power(n);
    // The classic sums grow with the count: 0.2 to 0.5 s from 1e7 on.
    const bool classic = n <= 1e6;
    cases.push_back({3, {n, 0.3, std::floor(0.3 * n), 0}, w, classic});
    cases.push_back({4, {n, 0.3, 0.5, 0}, w, classic});
    cases.push_back({17, {n / 2, 10 * n, n, 5 * n}, w, classic});
    cases.push_back({18, {n, 0.5, n, 0}, w, classic});
    cases.push_back({19, {n, n, 0, 0}, w, classic});
  }
  for (double df : {1e2, 1e4, 1e6}) {
    const std::string w = "DF " + Power(df);
    cases.push_back({6, {df, 0, df, 0}, w, true});
    cases.push_back({7, {df, 0, 0.95, 0}, w, true});
    cases.push_back({9, {df, df, 0, 1.01}, w, true});
    cases.push_back({10, {df, df, 0, 0.95}, w, true});
    cases.push_back({15, {df, 0, 2, 0}, w, true});
    cases.push_back({16, {df, 0, 0.975, 0}, w, true});
  }
  for (double ncp : {1e2, 1e3, 1e4}) {
    const std::string w = "NCP " + Power(ncp);
    cases.push_back({1, {2, 3, ncp, 0.9}, w, true});
    cases.push_back({2, {2, 3, ncp, 0.5}, w, true});
    cases.push_back({6, {5, ncp, ncp + 5, 0}, w, true});
    cases.push_back({7, {5, ncp, 0.5, 0}, w, true});
    cases.push_back({9, {5, 10, ncp, ncp / 5}, w, true});
    cases.push_back({10, {5, 10, ncp, 0.5}, w, true});
    cases.push_back({15, {10, ncp, ncp, 0}, w, true});
    cases.push_back({16, {10, ncp, 0.5, 0}, w, true});
  }
  // Both incomplete-beta shapes near 1e12 to 1e13, where the central rows
  // use the large-shape expansion; the classic entries are not timed here.
  const std::vector<std::pair<int, std::array<double, 4>>> huge = {
      {1, {1e12, 1e12, 0, 0.5000003}},    {2, {1e12, 1e12, 0, 0.975}},
      {3, {1e13, 0.3, 3e12, 0}},          {4, {1e13, 0.3, 0.5, 0}},
      {9, {1e13, 1e13, 0, 1.000001}},     {10, {1e13, 1e13, 0, 0.95}},
      {18, {1e12, 0.6, 666666666667, 0}}, {1, {1e12, 1e12, 1e5, 0.5000003}},
      {2, {1e12, 1e12, 1e5, 0.975}},      {10, {1e13, 1e13, 1e5, 0.95}},
  };
  for (const auto& [row, x] : huge)
    cases.push_back({row, x, "shapes 1e12", false});
  // The noncentral rows at NCP 1e5: the mixture of the large-shape
  // expansion (both shapes above 2e9), far tails among them, and Boost's
  // noncentral series at shapes between 30 and 2e9.
  const std::vector<std::pair<int, std::array<double, 4>>> hugeNcp = {
      {9, {1e13, 1e13, 1e5, 1.00001}},    {2, {1e12, 1e12, 1e5, 1e-300}},
      {2, {3e9, 1e15, 1e5, 1 - 0x1p-53}}, {10, {1e13, 1e13, 1e5, 1e-300}},
      {10, {1e10, 1e15, 1e5, 0.5}},       {1, {3e9, 3e9, 1e5, 0.4997}},
  };
  for (const auto& [row, x] : hugeNcp)
    cases.push_back({row, x, "NCP 1e5, shapes 3e9 to 1e15", false});
  const std::vector<std::pair<int, std::array<double, 4>>> midNcp = {
      {1, {1e6, 1e6, 1e5, 0.5}},   {2, {1e6, 1e6, 1e5, 0.975}}, {1, {1e9, 1e9, 1e5, 0.5}},
      {2, {1e9, 1e9, 1e5, 1e-15}}, {9, {1e8, 1e8, 1e5, 1.001}}, {10, {1e8, 1e8, 1e5, 0.95}},
  };
  for (const auto& [row, x] : midNcp)
    cases.push_back({row, x, "NCP 1e5, shapes 1e6 to 1e9", false});
  // One shape below 2e9 and the other far above: Boost's noncentral beta at
  // 0.2 ms an evaluation, its quantile search 5 to 8 ms.
  const std::vector<std::pair<int, std::array<double, 4>>> mixedNcp = {
      {2, {1.9e9, 1e12, 1000, 0.5}},
      {10, {3.8e9, 2e12, 3e4, 0.5}},
  };
  for (const auto& [row, x] : mixedNcp)
    cases.push_back({row, x, "NCP 1e3 to 3e4, shapes 1.9e9 and 1e12", false});
  // Inputs that once ran for a second or more (hangs among them): past the
  // noncentralities and counts the rows promise, and DF far above NCP.  The
  // classic entries are not timed here.
  const std::vector<std::pair<int, std::array<double, 4>>> hard = {
      {7, {6.45825, 1e300, 6.2526e-05, 0}},        // NCP 1e300: hung
      {7, {6.45, 6e9, 0.3, 0}},                    // NCP 6e9: hung
      {6, {6.45, 1e12, 1e12, 0}},                  // hung
      {7, {1e30, 1e8, 0.2, 0}},                    // 2 s
      {6, {1.3070155699003613e19, 1e9, 1e15, 0}},  // 0.8 s
      {7, {1e15, 10, 0.5, 0}},
      {4, {1e20, 0.5, 0.3, 0}},     // N past 2^53: hung
      {16, {10, 1e6, 0.3, 0}},      // 0.2 s
      {16, {10, 65113.2, 0.5, 0}},  // 0.3 s
      {16, {1, 1e5, 1e-300, 0}},    // 0.5 s
      {15, {9695192.5, 1e5, 99999, 0}},
      {2, {4.38e-7, 5.3e9, 1e9, 5e-324}},
      {2, {1e-300, 1e-30, 1e-9, 0.9938}},  // 2.4 s
      {10, {1, 1.5, 1e9, 0.99999999999999989}},
      {16, {1e3, 1e5, 1e-300, 0}},   // 9 ms
      {16, {1e3, 3000, 1e-300, 0}},  // 12 ms
      {16, {1, 1, 1e-300, 0}},       // not computed
      {16, {1, 30, 1e-300, 0}},      // not computed
      {16, {10, 100, 1e-5, 0}},      // 95 ms
      {16, {1e7, 1, 1e-5, 0}},       // 78 ms
      {16, {5, 100, 1.5e-3, 0}},     // 0.12 s
      {7, {1e10, 100, 0.5, 0}},      // 32 ms
      {6, {1e7, 1e5, 9.9e6, 0}},     // 0.24 s on a sum from j = 0
      // Found by probcalc-accuracy --slowest.
      {6, {1914.2, 3.3e-5, 1.3e-243, 0}},     // 31 ms: the sum from j = 0 ran out
      {6, {2, 3.87e9, 3.87e9, 0}},            // 10 ms on Boost's series
      {7, {726185629.8, 1.33e9, 1e-300, 0}},  // 0.1 s
      {7, {1e4, 1e7, 1e-300, 0}},             // 14 ms
      {15, {3175714.7, 2.8e-6, -91.3, 0}},    // 15 ms, then not computed
      {15, {1, 0.0165, -1.43e57, 0}},         // 11 ms, then not computed
      {15, {1e6, 0.0019, -6.3, 0}},           // 5 ms
      {16, {1.88e60, 3.17, 7.6e-45, 0}},      // 28 ms
      {16, {5.76e67, 2e-6, 1e-5, 0}},         // 10 ms
      {4, {4042011, 0.5, 0.5, 0}},            // 5 ms on a tie
      // A first shape below 1e-3 at NCP from 1e3: the search through the
      // mixture (40 to 50 sums).
      {2,
       {1.6794765872509133e-150, 1.0800565118982118e-37, 14655.920553197702,
        3.9171819905544482e-119}},  // 5.3 ms
      {2,
       {2.4158457460423767e-188, 5.8359569076036412e-251, 8809.5635228493938,
        1.1112371663044425e-297}},  // 6.1 ms
      {2,
       {2.3630302783368964e-211, 0.007869737799364878, 6281.4951051729877,
        0.46304031836649157}},  // 3.4 ms, then not computed
      // One shape huge, the other small, NCP below 1e3: the search through
      // the mixture.
      {2,
       {0.29893266211575364, 1839003510276.094, 150.83358128748398, 0.99999999999816291}},  // 11 ms
      {10,
       {1.0974927259021152, 995219277290752.75, 99.187299244922158, 0.9999999999999909}},  // 11 ms
  };
  for (const auto& [row, x] : hard)
    cases.push_back({row, x, "hard input", false});
  return cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

std::string Name(std::size_t i, bool accurate) {
  return std::string(accurate ? "accurate/" : "accurate-classic/") + std::to_string(i);
}

void Time(benchmark::State& state, const Case* c, CalculationEntry entry) {
  for (auto _ : state) {
    InputVector x(c->x);
    EntryOutcome outcome = entry(x);
    benchmark::DoNotOptimize(outcome);
  }
}

std::string Micro(double ns) {
  char buffer[32];
  if (ns >= 1e6) {
    std::snprintf(buffer, sizeof buffer, "%.1f ms", ns / 1e6);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f µs", ns / 1e3);
  }
  return buffer;
}

std::string InputsText(const Case& c) {
  const int used = RecordAt(c.row)->InputCount();
  std::string text;
  for (int i = 0; i < used; ++i)
    text += (text.empty() ? "" : ", ") + ShortestText(c.x[static_cast<std::size_t>(i)]);
  return text;
}

}  // namespace

void RegisterAccurateBenchmarks() {
  const std::vector<Case>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    benchmark::RegisterBenchmark(Name(i, true).c_str(), Time, &cases[i],
                                 AccurateEntryOf(cases[i].row));
    if (cases[i].classic) {
      benchmark::RegisterBenchmark(Name(i, false).c_str(), Time, &cases[i],
                                   RecordAt(cases[i].row)->classic);
    }
  }
}

// The goals: 20 µs at the start values and 5 ms at every input, except for
// the rows whose methods are our own (bivariate normal, correlation,
// studentized range), which have goals of their own at their start values
// and 20 ms at every input.
struct Goal {
  double ns;
  const char* text;
};
Goal GoalOf(int row, bool start) {
  switch (static_cast<Row>(row)) {
    case Row::BivariateNormal:
    case Row::Correlation:
      return start ? Goal{10e3, " (10 µs)"} : Goal{20e6, " (20 ms)"};
    case Row::StudentizedRange:
      return start ? Goal{100e3, " (100 µs)"} : Goal{20e6, " (20 ms)"};
    case Row::InverseStudentizedRange:
      return start ? Goal{500e3, " (500 µs)"} : Goal{20e6, " (20 ms)"};
    case Row::InverseCorrelation:
      return start ? Goal{50e3, " (50 µs)"} : Goal{20e6, " (20 ms)"};
    default:
      return start ? Goal{20e3, " (20 µs)"} : Goal{5e6, " (5 ms)"};
  }
}

void WriteAccurateTable(std::ostream& out, std::ostream& summary, const Results& results) {
  out << "| Row | Calculation | Case | Inputs | Classic | Accurate | Goal |\n"
      << "|---:|---|---|---|---:|---:|---|\n";
  Calculator names;
  names.StartUp();
  double slowestStart = 0;
  double slowest = 0;
  int missed = 0;
  const std::vector<Case>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto accurate = results.find(Name(i, true));
    const auto classic = results.find(Name(i, false));
    const bool ran = accurate != results.end() && accurate->second.Ran();
    const double ns = ran ? accurate->second.Median() : 0;
    const bool start = c.what == "start values";
    const Goal goal = GoalOf(c.row, start);
    if (ran && ns > goal.ns) ++missed;
    const bool common = goal.ns == (start ? 20e3 : 5e6);
    if (start && common) slowestStart = std::max(slowestStart, ns);
    if (common) slowest = std::max(slowest, ns);
    out << "| " << c.row << " | " << names.Catalogue()[c.row].Name << " | " << c.what << " | "
        << InputsText(c) << " | "
        << (classic != results.end() && classic->second.Ran() ? Micro(classic->second.Median())
                                                              : "not timed")
        << " | " << (ran ? Micro(ns) : "not run") << " | "
        << (ran ? (ns <= goal.ns ? "met" : "**missed**") : "") << goal.text << " |\n";
  }
  summary << "Accurate mode: slowest at the start values " << Micro(slowestStart)
          << " (goal 20 µs), slowest case " << Micro(slowest)
          << " (goal 5 ms), both without rows 5, 8, 22, 23 and 24, whose goals are their own; "
          << missed << " case(s) over their goal.\n";
}

}  // namespace probcalc::bench
