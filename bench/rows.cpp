// The latency of each of the 24 rows through the calculation cycle, the path
// the window's Calculate takes: the four input texts stored and read as
// numbers, the entry run, its results checked and formatted with ten
// decimals.  Each row at its start values, then the slowest accepted inputs
// found for it.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "bench/bench.h"

namespace probcalc::bench {

namespace {

struct Case {
  int row;
  // The texts typed into the first boxes; the others keep the row's start
  // texts.  Empty: the start values.
  std::vector<const char*> inputs;
  // Why these inputs are slow, for the table.
  const char* why;
};

// clang-format off
const std::vector<Case> kSlowCases = {
    // Filled from a search of each row's accepted inputs: a grid of large,
    // small and boundary values, then random steps from the slowest points.
};
// clang-format on

std::vector<Case> MakeCases() {
  std::vector<Case> cases;
  for (int row = 1; row <= kEntryCount; ++row)
    cases.push_back({row, {}, "start values"});
  cases.insert(cases.end(), kSlowCases.begin(), kSlowCases.end());
  return cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

std::string Name(std::size_t i) {
  return "row/" + std::to_string(i);
}

struct Prepared {
  Calculator calculator;
  std::array<std::string, 4> texts;
};

// A calculator started as the window starts, with the case's row selected,
// and the texts of the four boxes.
void Prepare(const Case& c, Prepared& p) {
  p.calculator.StartUp();
  p.calculator.Select(c.row);
  p.texts = p.calculator.Selected().InputText;
  for (std::size_t i = 0; i < c.inputs.size() && i < 4; ++i)
    p.texts[i] = c.inputs[i];
}

void Time(benchmark::State& state, const Case* c) {
  Prepared p;
  Prepare(*c, p);
  for (auto _ : state) {
    CalculationReport report = p.calculator.Calculate(p.texts);
    benchmark::DoNotOptimize(report);
  }
}

// What the row shows for the case: its result texts, or the status line.
std::string Outcome(const Case& c) {
  Prepared p;
  Prepare(c, p);
  const CalculationReport report = p.calculator.Calculate(p.texts);
  const DistributionEntry& entry = p.calculator.Selected();
  if (report.kind != CalculationReport::Kind::Accepted) return report.message;
  std::string shown;
  for (int j = 0; j < 3; ++j) {
    if (!entry.UsesResult(j)) continue;
    shown += (shown.empty() ? "" : ", ") + entry.ResultText[static_cast<std::size_t>(j)];
  }
  return shown;
}

std::string InputsText(const Case& c) {
  Prepared p;
  Prepare(c, p);
  std::string text;
  const DistributionEntry& entry = p.calculator.Selected();
  for (int i = 0; i < 4; ++i) {
    if (!entry.UsesInput(i)) continue;
    text += (text.empty() ? "" : ", ") + p.texts[static_cast<std::size_t>(i)];
  }
  return text;
}

}  // namespace

void RegisterRowBenchmarks() {
  const std::vector<Case>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i)
    benchmark::RegisterBenchmark(Name(i).c_str(), Time, &cases[i]);
}

void WriteRowTable(std::ostream& out, const Results& results) {
  out << "| Row | Calculation | Inputs | Shows | Latency | Goal |\n"
      << "|---:|---|---|---|---:|---|\n";
  const std::vector<Case>& cases = Cases();
  Calculator names;
  names.StartUp();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i == static_cast<std::size_t>(kEntryCount)) {
      out << "\nThe slowest accepted inputs found:\n\n"
          << "| Row | Calculation | Inputs | Shows | Latency | Goal | Why it is slow |\n"
          << "|---:|---|---|---|---:|---|---|\n";
    }
    const std::string shown = Outcome(c);
    out << "| " << c.row << " | " << names.Catalogue[c.row].Name << " | " << InputsText(c) << " | ";
    const auto found = results.find(Name(i));
    if (found == results.end() || !found->second.Ran()) {
      out << shown << " | not run | |" << (c.inputs.empty() ? "" : " |") << '\n';
      continue;
    }
    const double ns = found->second.Median();
    std::string goal;
    if (c.inputs.empty()) {
      goal = ns < 1e6 ? "met (< 1 ms)" : "**missed** (1 ms)";
    } else if (ns < 1e8) {
      goal = "met (< 100 ms)";
    } else {
      goal = ns < 1e9 ? "over 100 ms, under 1 s" : "**over 1 s**";
    }
    out << shown << " | " << Duration(ns) << " | " << goal << " |";
    if (!c.inputs.empty()) out << ' ' << c.why << " |";
    out << '\n';
  }
}

}  // namespace probcalc::bench
