// Searches every row for slow inputs, the way an attacker would: random
// points of a grid of far, small, boundary and everyday values for every
// input box, then mutations of the slowest inputs found so far (a value
// scaled by a power of ten or by a few per cent, moved a few doubles, put
// next to 1 or -1, rounded, swapped for another grid value), each kept in
// the row's pool when it is slower than the pool's quickest.  Each
// calculation is the window's Calculate on a calculator after start-up.
//
//   probcalc-slow-search [--seed N] [--seconds S] [--rows LIST] [--top K]
//                        [--corpus DIR] [--accurate]
//
// --seconds is the search time per row (default 20); --rows a list such as
// 4,7,24 (default all 24); --top the number of slowest inputs printed per
// row (default 3).  The choices come from a generator seeded with --seed
// (default 1); which mutation is kept depends on the measured times, so a
// run repeats exactly only where the times rank the same.  The search ranks
// by the calculating thread's processor time, which other work on the
// machine disturbs less than the wall time; the slowest inputs are then
// timed again (wall time, the median of three) and printed with their
// outcome.  --corpus DIR writes the slowest input of each row as a cycle_fuzz
// input, DIR/slow-NN (row NN, texts separated by line feeds).  --accurate
// times the full-accuracy methods instead of the classic ones (whose
// calculation also runs the accurate entry beside it, for its note).
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/calculator.h"

namespace {

using probcalc::CalculationReport;
using probcalc::Calculator;
using probcalc::kEntryCount;

using Texts = std::array<std::string, 4>;

// Far magnitudes, the boundaries the rows' conditions name and their
// neighbours, probabilities near 0 and 1, counts from a few to 1e12.
const double kGrid[] = {
    0,
    4.9406564584124654e-324,
    1e-300,
    1e-100,
    1e-30,
    1e-12,
    1e-10,
    1e-9,
    1e-6,
    1e-3,
    0.01,
    0.05,
    0.1,
    0.2,
    0.5,
    0.8,
    0.9,
    0.95,
    0.99,
    0.999999,
    0.999999999,
    0.999999999999,
    0.99999999999999989,
    1,
    1.0000000000000002,
    1.5,
    2,
    2.5,
    3,
    3.2,
    4,
    5,
    10,
    30,
    100,
    200,
    201,
    1000,
    1e4,
    3e4,
    1e5,
    100001,
    1e6,
    1e7,
    3e7,
    1e8,
    1e9,
    1e10,
    1e12,
    1e15,
    1.01e15,
    9007199254740992,
    9007199254740994,
    1e20,
    1e30,
    1e100,
    1e200,
    1e300,
    1e306,
    1e307,
    1.7976931348623157e308,
    -0.5,
    -0.9,
    -0.999999,
    -0.999999999,
    -0.99999999999999989,
    -1,
    -5,
    -100,
    -1e6,
    -1e300,
};

struct Point {
  std::array<double, 4> values{};
  double cpuMs = 0;
};

std::string Text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class Row {
 public:
  Row(int row, unsigned seed, probcalc::Method method)
      : row_(row), random_(seed * 1000003u + static_cast<unsigned>(row)) {
    start_.StartUp();
    start_.SetMethod(method);
    start_.Select(row);
    texts_ = start_.Selected().InputText;
    for (int i = 0; i < 4; ++i)
      used_[static_cast<std::size_t>(i)] = start_.Selected().UsesInput(i);
  }

  Texts TextsOf(const Point& p) const {
    Texts texts = texts_;
    for (std::size_t i = 0; i < 4; ++i) {
      if (used_[i]) texts[i] = Text(p.values[i]);
    }
    return texts;
  }

  // The processor time of one calculation, and its report.
  double Measure(const Point& p, CalculationReport* report = nullptr) {
    Calculator calculator = start_;
    const Texts texts = TextsOf(p);
    const double before = ThreadCpuMs();
    CalculationReport r = calculator.Calculate(texts);
    const double took = ThreadCpuMs() - before;
    ++calculations_;
    if (report != nullptr) *report = r;
    return took;
  }

  // Wall time of one calculation, the median of three.
  double WallMs(const Point& p) {
    std::array<double, 3> times{};
    for (double& t : times) {
      Calculator calculator = start_;
      const Texts texts = TextsOf(p);
      const auto before = std::chrono::steady_clock::now();
      calculator.Calculate(texts);
      t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
              .count();
    }
    std::sort(times.begin(), times.end());
    return times[1];
  }

  void Search(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const auto timeLeft = [&] { return std::chrono::steady_clock::now() < end; };
    // The start values, then random grid points for a fifth of the time.
    Point startPoint;
    for (std::size_t i = 0; i < 4; ++i) {
      if (used_[i]) startPoint.values[i] = std::strtod(texts_[i].c_str(), nullptr);
    }
    Offer(startPoint);
    const auto gridEnd =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds / 5);
    while (std::chrono::steady_clock::now() < gridEnd) {
      Point p;
      for (std::size_t i = 0; i < 4; ++i)
        p.values[i] = GridValue();
      Offer(p);
    }
    // Mutations of the pool's inputs, the slowest most often.
    while (timeLeft()) {
      std::sort(pool_.begin(), pool_.end(),
                [](const Point& a, const Point& b) { return a.cpuMs > b.cpuMs; });
      std::geometric_distribution<std::size_t> pick(0.35);
      const std::size_t k = std::min(pick(random_), pool_.size() - 1);
      Point p = pool_[k];
      const int changes = Chance(0.3) ? 2 : 1;
      for (int c = 0; c < changes; ++c)
        Mutate(p);
      Offer(p);
    }
    std::sort(pool_.begin(), pool_.end(),
              [](const Point& a, const Point& b) { return a.cpuMs > b.cpuMs; });
  }

  const std::vector<Point>& pool() const { return pool_; }
  long calculations() const { return calculations_; }
  int row() const { return row_; }

 private:
  static constexpr std::size_t kPool = 16;

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  double GridValue() {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kGrid) - 1);
    return kGrid[pick(random_)];
  }

  void Mutate(Point& p) {
    std::vector<std::size_t> inputs;
    for (std::size_t i = 0; i < 4; ++i) {
      if (used_[i]) inputs.push_back(i);
    }
    std::uniform_int_distribution<std::size_t> which(0, inputs.size() - 1);
    double& v = p.values[inputs[which(random_)]];
    std::uniform_real_distribution<double> unit(0, 1);
    switch (std::uniform_int_distribution<int>(0, 8)(random_)) {
      case 0:
        v = GridValue();
        break;
      case 1:  // a power of ten, up to 1e3 either way
        v *= std::pow(10.0, std::uniform_real_distribution<double>(-3, 3)(random_));
        break;
      case 2:  // a few per cent
        v *= 1 + std::normal_distribution<double>(0, 0.03)(random_);
        break;
      case 3:  // a few doubles
        for (int n = std::uniform_int_distribution<int>(1, 8)(random_); n > 0; --n)
          v = std::nextafter(v, Chance(0.5) ? HUGE_VAL : -HUGE_VAL);
        break;
      case 4: {  // nearer to or farther from 1 or -1
        const double edge = v < 0 ? -1.0 : 1.0;
        const double factor =
            std::pow(10.0, std::uniform_real_distribution<double>(-3, 2)(random_));
        v = edge - (edge - v) * factor;
        break;
      }
      case 5:
        v = std::round(v);
        break;
      case 6:  // a small step
        v += std::uniform_int_distribution<int>(-3, 3)(random_);
        break;
      case 7:
        v = -v;
        break;
      default:  // a random magnitude
        v = std::pow(10.0, std::uniform_real_distribution<double>(-12, 12)(random_)) *
            (1 + unit(random_));
        break;
    }
    if (!std::isfinite(v)) v = GridValue();
  }

  void Offer(Point p) {
    p.cpuMs = Measure(p);
    if (pool_.size() < kPool) {
      pool_.push_back(p);
      return;
    }
    auto quickest =
        std::min_element(pool_.begin(), pool_.end(),
                         [](const Point& a, const Point& b) { return a.cpuMs < b.cpuMs; });
    if (p.cpuMs > quickest->cpuMs) *quickest = p;
  }

  int row_;
  std::mt19937_64 random_;
  Calculator start_;
  Texts texts_;
  std::array<bool, 4> used_{};
  std::vector<Point> pool_;
  long calculations_ = 0;
};

std::vector<int> ParseRows(std::string_view list) {
  std::vector<int> rows;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string item(list.substr(0, comma));
    const int row = std::atoi(item.c_str());
    if (row >= 1 && row <= kEntryCount) rows.push_back(row);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 1;
  double seconds = 20;
  std::size_t top = 3;
  std::vector<int> rows;
  std::string corpus;
  probcalc::Method method = probcalc::Method::Classic;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--seconds" && hasValue) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (arg == "--rows" && hasValue) {
      rows = ParseRows(argv[++i]);
    } else if (arg == "--top" && hasValue) {
      top = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--corpus" && hasValue) {
      corpus = argv[++i];
    } else if (arg == "--accurate") {
      method = probcalc::Method::Accurate;
    } else {
      std::fprintf(stderr,
                   "usage: probcalc-slow-search [--seed N] [--seconds S] [--rows LIST] "
                   "[--top K] [--corpus DIR] [--accurate]\n");
      return 64;
    }
  }
  if (rows.empty()) {
    for (int row = 1; row <= kEntryCount; ++row)
      rows.push_back(row);
  }
  std::printf("seed %u, %.0f s per row%s\n", seed, seconds,
              method == probcalc::Method::Accurate ? ", full accuracy" : "");
  for (const int index : rows) {
    Row row(index, seed, method);
    row.Search(seconds);
    Calculator shown;
    shown.StartUp();
    shown.SetMethod(method);
    shown.Select(index);
    std::printf("row %d (%s): %ld calculations\n", index, shown.Selected().Name.c_str(),
                row.calculations());
    const std::vector<Point>& pool = row.pool();
    for (std::size_t k = 0; k < std::min(top, pool.size()); ++k) {
      const Point& p = pool[k];
      CalculationReport report;
      row.Measure(p, &report);
      const double wall = row.WallMs(p);
      const Texts texts = row.TextsOf(p);
      shown.Calculate(texts);
      std::string inputs;
      std::string results;
      for (std::size_t i = 0; i < 4; ++i) {
        if (!shown.Selected().UsesInput(static_cast<int>(i))) continue;
        inputs += (inputs.empty() ? "" : " ") + texts[i];
      }
      if (report.kind == CalculationReport::Kind::Accepted) {
        for (std::size_t j = 0; j < 3; ++j) {
          if (shown.Selected().UsesResult(static_cast<int>(j)))
            results += (results.empty() ? "" : " ") + shown.Selected().ResultText[j];
        }
      } else {
        results = report.message;
      }
      if (results.size() > 120) results = results.substr(0, 117) + "...";
      std::printf("  %9.1f ms  %s -> %s\n", wall, inputs.c_str(), results.c_str());
      std::fflush(stdout);
      if (k == 0 && !corpus.empty()) {
        char name[16];
        std::snprintf(name, sizeof name, "/slow-%02d", index);
        std::ofstream out(corpus + name, std::ios::binary);
        out.put(static_cast<char>(index - 1));
        out.put('\0');
        for (std::size_t i = 0; i < 4; ++i)
          out << texts[i] << (i < 3 ? "\n" : "");
      }
    }
  }
  return 0;
}
