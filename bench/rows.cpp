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
#include "app/core/row_table.h"
#include "bench/bench.h"

namespace probcalc::bench {

namespace {

// Builds one fixed list of cases, times each through a Calculator and writes the times up as
// Markdown tables. The position in that list ties the parts together: RegisterRowBenchmarks names
// a benchmark after it, and WriteRowTable uses the same name to find the measured result.
// Registration therefore has to come before the benchmarks run, and the table after them. Timing
// and reporting each prepare a fresh Calculator from the case, so the texts shown are those that
// were timed.
struct Case {
  Row row;
  // The texts typed into the first boxes; the others keep the row's start
  // texts.  Empty: the start values.
  std::vector<const char*> inputs;
  // Why these inputs are slow, for the table.
  const char* why;
};

// The slowest accepted inputs found for each row by a search of its accepted
// inputs: a grid of small, large and boundary values for every input, then
// random steps from the slowest points that kept a step when it made the row
// slower.
// clang-format off
const std::vector<Case> kSlowCases = {
    {Row::Beta, {"418.32299284846715", "7.9807424616267812e-11", "318266.05031621695", "0.999999999999"},
     "the incomplete beta of term 0 runs into its bound of 500,000 AS 63 terms"},
    {Row::InverseBeta, {"4459302701.6345196", "350981625452052.31", "0.0023507858182468038",
         "0.52828161340072932"},
     "70 bisection steps, each an AS 63 series of nearly 500,000 terms for shapes of 4.5e9 and "
     "3.5e14"},
    {Row::Binomial, {"30000000", "0.032107714636789866", "954850"}, "two incomplete betas with shapes near 1e6 and 3e7"},
    {Row::InverseBinomial, {"30000000", "0.95", "0.5"},
     "one term per count up to the answer: 28,500,006 terms of two logarithms each"},
    {Row::InverseBinomial, {"1056509432.003345", "0.5542461559016052", "0.96820602620883633"},
     "the answer lies beyond the bound of 30,000,000 terms, each 0, and none can settle the sum: "
     "known before any is formed (0.6 s when they were)"},
    {Row::BivariateNormal, {"-1000000", "-1000000", "-0.999999"}, "a correlation at the edge of its range"},
    {Row::ChiSquare, {"1000", "2512385.8949633581", "1000000"},
     "the mixture runs into its limit of 30,000 terms"},
    {Row::InverseChiSquare, {"50000", "45000", "0.9999999999"},
     "the upward bracket search, in steps of 8 from 1, takes some 12,300 evaluations of the "
     "mixture before it passes the quantile near 98,400"},
    {Row::InverseChiSquare, {"1e307", "32767", "1e-10"},
     "ln Gamma(DF/2) overflows, so every term of the mixture is 0: 32,767 probes at constant P "
     "(4.7 s when each summed its 16,000 terms)"},
    {Row::Correlation, {"5.132485023737539", "0.999999", "0.98832071848812486"},
     "the series of central F probabilities runs to its 2,000 terms"},
    {Row::F, {"1270898.6217455738", "1", "0", "0.5"},
     "the incomplete beta runs into its bound of 500,000 AS 63 terms"},
    {Row::InverseF, {"8825177066.4961414", "5404319264821238", "18266.812443595791", "0.19357299621569435"},
     "73 bisection steps, each an AS 63 series of nearly 500,000 terms for shapes of 4.4e9 and "
     "2.7e15"},
    {Row::Gamma, {"100000", "10", "1000000"}, "the series at shape 1e5 near its mean runs into its limit of 1,000 terms"},
    {Row::InverseGamma, {"489600.90106864896", "7.458934439405124", "0.99999999999702105"},
     "the upward bracket search, in steps of 15 from 1, spends the 16-bit count of 32,767 "
     "evaluations before it reaches the quantile near 490,000"},
    {Row::Normal, {"-5", "1", "-1"}, "the error function by its continued fraction at z = 4"},
    {Row::InverseNormal, {"-1000000", "1e-300", "1e-12"}, "a far tail: ten third-order steps at most"},
    {Row::T, {"5.0778166991789506", "4348.5216668796738", "-1000000"},
     "the AS 243 series runs to its 9,999 repetitions"},
    {Row::InverseT, {"184.8683235493466", "100", "0.999999999999"},
     "the bracket search's probes each take hundreds of series repetitions, until the work "
     "bound of 40,000,000 incomplete-beta terms ends the search"},
    {Row::Hypergeometric, {"5599514", "122317899749", "5622782", "13940073"},
     "5.6 million terms, each from running log binomial coefficients: about eight logarithms "
     "per unit of the sample size, 45 million in all"},
    {Row::NegativeBinomial, {"30000000", "0.5", "30000000"}, "30,000,000 terms of two logarithms each"},
    {Row::NegativeBinomial, {"1e9", "0.5", "1e9"},
     "no step can settle the sum before its bound of 30,000,000 terms: known before any is formed"},
    {Row::NegativeBinomial, {"1.7976931348623157e+308", "0.2", "30000000"},
     "R ln p overflows, so every one of the 30,000,000 terms is 0: the sum is 0 before any is "
     "formed"},
    {Row::Poisson, {"1000000000", "1000000000"},
     "no step can settle the sum before its bound of 50,000,000 terms: known before any is formed "
     "(0.4 s when they were)"},
    {Row::Weibull, {"1e-10", "1e-10", "1e-10"}, "closed form; exp and pow far from 1"},
    {Row::InverseWeibull, {"1e-10", "1", "0.999999999999"}, "closed form"},
    {Row::StudentizedRange, {"2.3357636263896144", "200", "1060.2514421704443"},
     "AS 190's quadrature at its widest, 200 means"},
    {Row::InverseStudentizedRange, {"2.8207676127327854", "196.43856208963811", "0.99999999999992328"},
     "83 evaluations of the AS 190 probability near P = 1"},
    {Row::InverseCorrelation, {"3.2194326134762354", "0.999999", "3.4180927441490666e-13"},
     "13 bisection steps, each a series of 2,000 central F probabilities whose incomplete "
     "betas converge slowly at N = 3.2"},
    {Row::InverseCorrelation, {"3", "-0.999999999", "0.95"},
     "the bisection spends its work bound of 1e8 incomplete-beta terms, the two F probabilities "
     "of each term side by side (0.66 s one after the other)"},
};
// clang-format on

std::vector<Case> MakeCases() {
  // The start-value cases must come first, one for each row, because WriteRowTable begins its
  // second table at index kEntryCount. Their empty input list is also what marks them as start
  // cases there: it selects the 1 ms goal and leaves out the reason column.
  std::vector<Case> cases;
  for (const RowRecord& record : Rows())
    cases.push_back({record.row, {}, "start values"});
  cases.insert(cases.end(), kSlowCases.begin(), kSlowCases.end());
  return cases;
}

const std::vector<Case>& Cases() {
  // Built on the first call and never changed afterwards. The registered benchmarks hold pointers
  // to the elements, so the vector must not grow or be rebuilt. The first call must also come
  // after kSlowCases has been initialised, or the copy would lack the slow cases.
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

std::string Name(std::size_t i) {
  // The number is the position in Cases(), not the row's number, since a row can occur several
  // times; InverseBinomial, for one, has two slow cases besides its start case. With 24 rows the
  // start cases are row/0 to row/23 and the first slow one is row/24.
  return "row/" + std::to_string(i);
}

// Filled in place by Prepare, so the caller owns the calculator and keeps it alive for as long as
// it calculates.
struct Prepared {
  Calculator calculator;
  std::array<std::string, 4> texts;
};

// A calculator started as the window starts, with the case's row selected,
// and the texts of the four boxes.
void Prepare(const Case& c, Prepared& p) {
  // The order matters: the start texts are read from the selected entry, so the row must be
  // selected first, on a calculator that has been started.
  p.calculator.StartUp();
  p.calculator.Select(IndexOf(c.row));
  p.texts = p.calculator.Selected().InputText;
  // Only the leading boxes are overwritten. The Poisson case gives two texts, so boxes 2 and 3
  // keep the row's start texts. The bound of 4 keeps a longer list from writing past the array.
  for (std::size_t i = 0; i < c.inputs.size() && i < 4; ++i)
    p.texts[i] = c.inputs[i];
}

void Time(benchmark::State& state, const Case* c) {
  // Start-up and selection stay outside the loop, so only Calculate is timed. The same calculator
  // and texts serve every pass.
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
  // Calculate has to run before the result texts are read, because they are taken from the
  // selected entry and not from the report.
  const CalculationReport report = p.calculator.Calculate(p.texts);
  const DistributionEntry& entry = p.calculator.Selected();
  // For inputs that are not accepted the message stands in for the results, so the table never
  // shows result texts left from an earlier state as if they belonged to this case.
  if (report.kind != CalculationReport::Kind::Accepted) return report.message;
  std::string shown;
  for (int j = 0; j < 3; ++j) {
    // Results the row does not use are skipped, and the comma is put only before a later text, so
    // a gap in the middle leaves no stray separator.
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
    // Lists the texts as prepared, including start texts the case left alone, so the cell gives
    // the full input even for a case that sets only some boxes.
    if (!entry.UsesInput(i)) continue;
    text += (text.empty() ? "" : ", ") + p.texts[static_cast<std::size_t>(i)];
  }
  return text;
}

}  // namespace

void RegisterRowBenchmarks() {
  const std::vector<Case>& cases = Cases();
  // Passes the address of the list element, not of a copy, so the case is still there when the
  // benchmark runs later.
  for (std::size_t i = 0; i < cases.size(); ++i)
    benchmark::RegisterBenchmark(Name(i).c_str(), Time, &cases[i]);
}

void WriteRowTable(std::ostream& out, std::ostream& summary, const Results& results) {
  out << "| Row | Calculation | Inputs | Shows | Latency | Goal |\n"
      << "|---:|---|---|---|---:|---|\n";
  const std::vector<Case>& cases = Cases();
  // Serves only to look up the calculation names; the cases are calculated on calculators of their
  // own.
  Calculator names;
  names.StartUp();
  double slowestStart = 0;
  int slowestStartRow = 0;
  // The two counts overlap: a slow case of 1.2e9 ns adds one to both. Start cases enter neither.
  int over100 = 0;
  int over1s = 0;
  double slowest = 0;
  int slowestRow = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Closes the table of start values and opens the second, which has a seventh column for the
    // reason. This relies on the order in which MakeCases fills the list.
    if (i == static_cast<std::size_t>(kEntryCount)) {
      out << "\nThe slowest accepted inputs found:\n\n"
          << "| Row | Calculation | Inputs | Shows | Latency | Goal | Why it is slow |\n"
          << "|---:|---|---|---|---:|---|---|\n";
    }
    // Runs the calculation once more, outside any timing, so writing the report takes about as
    // long again as one pass of every case, including those that were filtered out of the run.
    const std::string shown = Outcome(c);
    // The same index is printed as the row number and used to find the name in the catalogue.
    out << "| " << IndexOf(c.row) << " | " << names.Catalogue()[IndexOf(c.row)].Name << " | "
        << InputsText(c) << " | ";
    const auto found = results.find(Name(i));
    // A case can be absent when only some benchmarks were run. Its line still gets an empty goal
    // cell, and in the second table an empty reason cell, so the columns stay aligned; it is left
    // out of the counts and maxima.
    if (found == results.end() || !found->second.Ran()) {
      out << shown << " | not run | |" << (c.inputs.empty() ? "" : " |") << '\n';
      continue;
    }
    // In nanoseconds, so the limits below read 1e6 for 1 ms, 1e8 for 100 ms and 1e9 for 1 s.
    const double ns = found->second.Median();
    if (c.inputs.empty() && ns > slowestStart) {
      slowestStart = ns;
      slowestStartRow = IndexOf(c.row);
    }
    if (!c.inputs.empty()) {
      // The comparison includes the limit itself, matching the goal text below: exactly 1e8 ns is
      // counted here and is not reported as met.
      over100 += ns >= 1e8 ? 1 : 0;
      over1s += ns >= 1e9 ? 1 : 0;
      if (ns > slowest) {
        slowest = ns;
        slowestRow = IndexOf(c.row);
      }
    }
    std::string goal;
    // Start cases are held to 1 ms and slow ones to 100 ms. A time of 5e6 ns is thus a miss for a
    // start case but meets the goal for a slow one.
    if (c.inputs.empty()) {
      goal = ns < 1e6 ? "met (< 1 ms)" : "**missed** (1 ms)";
    } else if (ns < 1e8) {
      goal = "met (< 100 ms)";
    } else {
      goal = ns < 1e9 ? "over 100 ms, under 1 s" : "**over 1 s**";
    }
    out << shown << " | " << Duration(ns) << " | " << goal << " |";
    // Fills the seventh cell, which only the second table has; written for a start case it would
    // break the first table's six columns.
    if (!c.inputs.empty()) out << ' ' << c.why << " |";
    out << '\n';
  }
  // The exception is added only when the slowest start case took 1 ms or more, so the sentence
  // agrees with the goals in the table.
  summary << "- Rows at their start values: all under 1 ms"
          << (slowestStart < 1e6 ? "" : " **except row " + std::to_string(slowestStartRow) + "**")
          << " (the slowest, row " << slowestStartRow << ", " << Duration(slowestStart)
          << "). Slowest accepted inputs found: " << over100
          << " over 100 ms, each for the reason in its row, " << over1s
          << " over 1 s; the slowest, row " << slowestRow << ", " << Duration(slowest) << ".\n";
}

}  // namespace probcalc::bench
