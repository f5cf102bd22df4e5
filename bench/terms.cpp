// The cost of one unit of work in the routines whose algorithm fixes how many
// units they take (one series term, one Poisson term, one bisection step),
// against the cost of what such a unit cannot do without: the exp and log it
// needs, or the chain of dependent arithmetic that links one term to the next,
// or, for a search, one evaluation of the function it searches on.
//
// A routine's unit count comes from its counting hook (Convergence::count);
// its time per unit is the time of the whole call divided by that count, so
// the inputs are chosen to take many units and make the fixed part small.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "numeric/numeric.h"

namespace probcalc::bench {

namespace {

// ---------------------------------------------------------------------------
// What a unit needs: elementary operations timed in the same run.

constexpr int kBlock = 256;

// exp and log over a block of varied arguments whose results do not depend
// on each other: the throughput of a loop of terms whose exp and log can
// overlap.
void ExpThroughput(benchmark::State& state) {
  std::array<double, kBlock> args{};
  for (int i = 0; i < kBlock; ++i)
    args[static_cast<std::size_t>(i)] = -700.0 * i / kBlock - 0.5;
  for (auto _ : state) {
    double s = 0;
    for (double a : args)
      s += std::exp(a);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void LogThroughput(benchmark::State& state) {
  std::array<double, kBlock> args{};
  for (int i = 0; i < kBlock; ++i)
    args[static_cast<std::size_t>(i)] = 1.0 + 1e6 * i;
  for (auto _ : state) {
    double s = 0;
    for (double a : args)
      s += std::log(a);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// Dependent chains: each operation waits for the one before, as in a series
// whose next term is formed from the last.
void DivideLatency(benchmark::State& state) {
  double d = 1.0000001;
  benchmark::DoNotOptimize(d);
  for (auto _ : state) {
    double x = 1.5;
    for (int i = 0; i < kBlock; ++i)
      x = d / x;
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void MultiplyLatency(benchmark::State& state) {
  double m = 0.9999999;
  benchmark::DoNotOptimize(m);
  for (auto _ : state) {
    double x = 1.5;
    for (int i = 0; i < kBlock; ++i)
      x = x * m;
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void AddLatency(benchmark::State& state) {
  double a = 1e-9;
  benchmark::DoNotOptimize(a);
  for (auto _ : state) {
    double x = 1.5;
    for (int i = 0; i < kBlock; ++i)
      x = x + a;
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

struct Operation {
  const char* name;  // as the "needs" column writes it
  void (*run)(benchmark::State&);
};

constexpr Operation kOperations[] = {
    {"exp", ExpThroughput},   {"log", LogThroughput}, {"div", DivideLatency},
    {"mul", MultiplyLatency}, {"add", AddLatency},
};

std::string OperationName(const Operation& op) {
  return std::string("operation/") + op.name;
}

// ---------------------------------------------------------------------------
// The routines.

using Counted = double (*)(const double* v, Convergence* status);

struct Need {
  const char* operation;  // one of kOperations, or "eval": one evaluation
  int times;
};

struct Case {
  const char* routine;
  const char* unit;
  const char* inputs;
  std::array<double, 4> v;
  Counted run;
  std::vector<Need> needs;
  // For a search: the function it evaluates, called with the search's
  // answer in place of its first argument, as the floor of one step.
  Counted evaluation = nullptr;
  const char* evaluationName = nullptr;
  // For a routine without a counting hook whose unit count its algorithm
  // fixes: that count.
  std::int32_t units = 0;
};

constexpr std::int16_t kIncGammaTerms = 1000;

// A routine whose units need the operations given.
Case Routine(const char* routine, const char* unit, const char* inputs, std::array<double, 4> v,
             Counted run, std::vector<Need> needs) {
  Case c{routine, unit, inputs, v, run, std::move(needs)};
  return c;
}

// A search whose step is one evaluation of the function named.
Case Search(const char* routine, const char* inputs, std::array<double, 4> v, Counted run,
            const char* evaluationName, Counted evaluation) {
  Case c{routine, "evaluation", inputs, v, run, {{"eval", 1}}};
  c.evaluation = evaluation;
  c.evaluationName = evaluationName;
  return c;
}

std::vector<Case> MakeCases() {
  using V = std::array<double, 4>;
  std::vector<Case> c;
  c.push_back(Routine(
      "IncGammaSeries", "term", "a = 1e4, x = 9999", V{1e4, 9999},
      [](const double* v, Convergence* s) { return IncGammaSeries(v[0], v[1], kIncGammaTerms, s); },
      {{"mul", 1}, {"div", 1}}));
  c.push_back(Routine("IncGammaFraction", "term", "a = 1e4, x = 10001", V{1e4, 10001},
                      [](const double* v, Convergence* s) {
                        return IncGammaFraction(v[0], v[1], kIncGammaTerms, s);
                      },
                      {{"div", 1}, {"mul", 2}, {"add", 1}}));
  c.push_back(Routine("IncBeta", "term", "x = 0.5, a = b = 1e6", V{0.5, 1e6, 1e6},
                      [](const double* v, Convergence* s) { return IncBeta(v[0], v[1], v[2], s); },
                      {{"mul", 2}, {"div", 1}}));

  const Counted incBeta = [](const double* v, Convergence* s) {
    return IncBeta(v[0], v[1], v[2], s);
  };
  const Counted invIncBeta = [](const double* v, Convergence* s) {
    return InvIncBeta(v[0], v[1], v[2], s);
  };
  c.push_back(Search("InvIncBeta", "p = 0.5, a = b = 1e4", V{0.5, 1e4, 1e4}, invIncBeta, "IncBeta",
                     incBeta));
  c.push_back(Search("InvIncBeta", "p = 0.05, a = 1, b = 2 (row 2)", V{0.05, 1, 2}, invIncBeta,
                     "IncBeta", incBeta));
  const Counted incGamma = [](const double* v, Convergence* s) { return IncGamma(v[0], v[1], s); };
  const Counted invIncGamma = [](const double* v, Convergence* s) {
    return InvIncGamma(v[0], v[1], s);
  };
  c.push_back(Search("InvIncGamma", "p = 0.999, a = 1000", V{0.999, 1000}, invIncGamma, "IncGamma",
                     incGamma));
  c.push_back(Search("InvIncGamma", "p = 0.05, a = 1 (row 12)", V{0.05, 1}, invIncGamma, "IncGamma",
                     incGamma));
  Case invNormal = Search(
      "InvNormal", "p = 1e-9", V{1e-9},
      [](const double* v, Convergence* s) { return InvNormal(v[0], s); }, "NormalCdf",
      [](const double* v, Convergence* s) { return NormalCdf(v[0], s); });
  invNormal.unit = "third-order step";
  invNormal.needs.push_back({"exp", 1});  // the density
  c.push_back(invNormal);

  // A lone call forms the x-free parts of each term too: the log of the
  // ratio, the log and the exp of the Poisson weight.
  const Counted ncBeta = [](const double* v, Convergence* s) {
    return NoncentralBetaCdf(v[0], v[1], v[2], v[3], s);
  };
  c.push_back(Routine("NoncentralBetaCdf", "Poisson term", "x = 0.5, a = b = 10, NCP = 1000",
                      V{0.5, 10, 10, 1000}, ncBeta, {{"exp", 3}, {"log", 3}, {"div", 1}}));
  c.push_back(Search(
      "InvNoncentralBeta", "p = 0.5, a = b = 10, NCP = 1000", V{0.5, 10, 10, 1000},
      [](const double* v, Convergence* s) { return InvNoncentralBeta(v[0], v[1], v[2], v[3], s); },
      "NoncentralBetaCdf", ncBeta));

  // A lone call forms the weight of every term up to its underflow (a
  // logarithm and an exponential) and ln(df + 2i - 2), and the evaluation
  // takes at most one exponential a term.
  const Counted ncChi = [](const double* v, Convergence* s) {
    return NoncentralChiSquareCdf(v[0], v[1], v[2], s);
  };
  c.push_back(Routine("NoncentralChiSquareCdf", "Poisson term", "x = 1e4, df = 100, NCP = 1e4",
                      V{1e4, 100, 1e4}, ncChi, {{"log", 2}, {"exp", 2}}));
  c.push_back(Search(
      "InvNoncentralChiSquare", "p = 0.95, df = 100, NCP = 1e4", V{0.95, 100, 1e4},
      [](const double* v, Convergence* s) { return InvNoncentralChiSquare(v[0], v[1], v[2], s); },
      "NoncentralChiSquareCdf", ncChi));

  // A lone call forms each repetition's weights and step factors (four
  // logarithms, two exponentials, two divisions) and then its two decrements
  // (two exponentials).
  const Counted ncT = [](const double* v, Convergence* s) {
    return NoncentralTCdf(v[0], v[1], v[2], s);
  };
  c.push_back(Routine("NoncentralTCdf", "series repetition", "t = 40, df = 10, NCP = 37",
                      V{40, 10, 37}, ncT, {{"log", 4}, {"exp", 4}, {"div", 2}}));
  c.push_back(Search(
      "InvNoncentralT", "p = 0.95, df = 10, NCP = 37", V{0.95, 10, 37},
      [](const double* v, Convergence* s) { return InvNoncentralT(v[0], v[1], v[2], s); },
      "NoncentralTCdf", ncT));

  c.push_back(Search(
      "InvCorrelation", "p = 0.95, n = 1e4, rho = 0.2", V{0.95, 1e4, 0.2},
      [](const double* v, Convergence* s) { return InvCorrelation(v[0], v[1], v[2], s); },
      "CorrelationCdf",
      [](const double* v, Convergence* s) { return CorrelationCdf(v[0], v[1], v[2], s); }));

  // The tail's rule has 32 outer nodes that add to the sum, each with a
  // 17-node inner rule; an inner node takes two ApproxNormalCdf (an
  // exponential and a division each), a logarithm and an exponential.
  c.push_back(Routine(
      "StudentizedRangeTail", "inner node", "q = 2, k = 4, nu = 9", V{2, 4, 9},
      [](const double* v, Convergence* s) { return StudentizedRangeTail(v[0], v[1], v[2], s); },
      {{"exp", 3}, {"log", 1}, {"div", 2}}));
  c.back().units = 32 * 17;
  c.push_back(Search(
      "InvStudentizedRange", "p = 0.95, r = 4, nu = 9 (row 23)", V{0.95, 4, 9},
      [](const double* v, Convergence* s) {
        return InvStudentizedRange(v[0], static_cast<std::int16_t>(v[1]), v[2], s);
      },
      "StudentizedRangeCdf",
      [](const double* v, Convergence* s) { return StudentizedRangeCdf(v[0], v[1], v[2], s); }));

  // Inputs whose every term is formed (none below exp's underflow).
  c.push_back(Routine("PoissonCdf", "term", "x = 700, mean = 700", V{700, 700},
                      [](const double* v, Convergence* s) { return PoissonCdf(v[0], v[1], s); },
                      {{"log", 1}, {"exp", 1}}));
  c.push_back(
      Routine("NegBinomialCdf", "term", "x = 1000, r = 1000, p = 0.5", V{1000, 1000, 0.5},
              [](const double* v, Convergence* s) { return NegBinomialCdf(v[0], v[1], v[2], s); },
              {{"log", 2}, {"exp", 1}}));
  c.push_back(
      Routine("InvBinomial", "term", "prob = 0.999, n = 1000, p = 0.5", V{0.999, 1000, 0.5},
              [](const double* v, Convergence* s) { return InvBinomial(v[0], v[1], v[2], s); },
              {{"log", 2}, {"exp", 1}}));
  c.push_back(Routine(
      "HypergeometricCdf", "term", "x = R = 1e5, N = 1e6, M = 5e5", V{1e5, 1e6, 1e5, 5e5},
      [](const double* v, Convergence* s) { return HypergeometricCdf(v[0], v[1], v[2], v[3], s); },
      {{"log", 8}, {"exp", 1}}));
  return c;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

std::string Name(std::size_t i, const char* what) {
  return "term/" + std::to_string(i) + "/" + what;
}

void Time(benchmark::State& state, Counted f, const std::array<double, 4>& v) {
  Convergence status;
  for (auto _ : state) {
    status = Convergence{};
    const double r = f(v.data(), &status);
    benchmark::DoNotOptimize(r);
  }
  state.counters["units"] = status.count;
}

double MedianOf(const Results& results, const std::string& name) {
  const auto found = results.find(name);
  return found == results.end() || !found->second.Ran() ? -1 : found->second.Median();
}

// ns per item of an operation benchmark (each iteration does kBlock).
double PerOperation(const Results& results, const char* op) {
  for (const Operation& o : kOperations) {
    if (std::string(o.name) == op) {
      const double t = MedianOf(results, OperationName(o));
      return t < 0 ? -1 : t / kBlock;
    }
  }
  return -1;
}

}  // namespace

void RegisterTermBenchmarks() {
  for (const Operation& op : kOperations)
    benchmark::RegisterBenchmark(OperationName(op).c_str(), op.run);
  const std::vector<Case>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    benchmark::RegisterBenchmark(Name(i, "routine").c_str(), Time, c.run, c.v);
    if (c.evaluation != nullptr) {
      std::array<double, 4> atAnswer = c.v;
      atAnswer[0] = c.run(c.v.data(), nullptr);
      benchmark::RegisterBenchmark(Name(i, "evaluation").c_str(), Time, c.evaluation, atAnswer);
    }
  }
}

void WriteTermTable(std::ostream& out, std::ostream& summary, const Results& results) {
  out << "Elementary operations in the same run: ";
  bool first = true;
  for (const Operation& op : kOperations) {
    const double t = PerOperation(results, op.name);
    if (t < 0) continue;
    out << (first ? "" : ", ") << op.name << ' ' << Duration(t);
    first = false;
  }
  out << " (exp and log: throughput over independent arguments; div, mul, add: latency in a "
         "dependent chain).\n\n";
  out << "| Routine | Inputs | Unit | Units | Time per unit | A unit needs | Their cost | "
         "Ratio |\n"
      << "|---|---|---|---:|---:|---|---:|---:|\n";
  const std::vector<Case>& cases = Cases();
  double largest = 0;
  std::string largestAt;
  double largestStep = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    out << "| `" << c.routine << "` | " << c.inputs << " | " << c.unit << " | ";
    const auto found = results.find(Name(i, "routine"));
    if (found == results.end() || !found->second.Ran()) {
      out << "not run | | | | |\n";
      continue;
    }
    const Measurement& m = found->second;
    const auto units = m.counters.find("units");
    double count = units == m.counters.end() ? 0 : units->second;
    if (c.units > 0) count = c.units;
    if (count <= 0) {
      out << "0 | | | | |\n";
      continue;
    }
    const double perUnit = m.Median() / count;
    out << static_cast<long long>(count) << " | " << Duration(perUnit) << " | ";
    double floor = 0;
    std::string needs;
    for (const Need& need : c.needs) {
      double cost;
      std::string what;
      if (std::string(need.operation) == "eval") {
        cost = MedianOf(results, Name(i, "evaluation"));
        what = std::string("one `") + c.evaluationName + "` at the answer";
      } else {
        cost = PerOperation(results, need.operation);
        what = (need.times > 1 ? std::to_string(need.times) + " " : std::string()) + need.operation;
      }
      if (cost < 0) {
        floor = -1;
        break;
      }
      floor += need.times * cost;
      needs += (needs.empty() ? "" : " + ") + what;
    }
    if (floor <= 0) {
      out << needs << " | | |\n";
      continue;
    }
    out << needs << " | " << Duration(floor) << " | " << Ratio(perUnit / floor) << " |\n";
    if (c.evaluation != nullptr) {
      largestStep = std::max(largestStep, perUnit / floor);
    } else if (perUnit / floor > largest) {
      largest = perUnit / floor;
      largestAt = std::string("`") + c.routine + "` at " + c.inputs;
    }
  }
  summary << "- Cost per term: every series term or node within " << Ratio(largest)
          << " times the cost of the operations it needs (the most: " << largestAt
          << "); a search step at most " << Ratio(largestStep)
          << " times one evaluation of its function at the answer.\n";
}

}  // namespace probcalc::bench
