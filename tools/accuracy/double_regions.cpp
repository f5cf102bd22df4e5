// The accurate entries' double regions on random points (double_regions.h).
#include "tools/accuracy/double_regions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "tools/accuracy/accurate_reference.h"
#include "tools/accuracy/parallel.h"

namespace probcalc::accuracy {

namespace {

using Draw = std::function<EntryInputs(std::mt19937_64&)>;

double Uniform(std::mt19937_64& g, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(g);
}

// Log-uniform on [lo, hi], lo > 0.
double LogUniform(std::mt19937_64& g, double lo, double hi) {
  // Evenly spread logarithms give each decade the same share: from 1 to 1e4, about a quarter of
  // the draws fall between 1 and 10 and a quarter between 1000 and 1e4.
  return std::exp(Uniform(g, std::log(lo), std::log(hi)));
}

// A probability: half log-uniform from lo up to 1/2, half its complement
// down to highGap below 1.
double Probability(std::mt19937_64& g, double lo, double highGap) {
  if (Uniform(g, 0, 1) < 0.5) return LogUniform(g, lo, 0.5);
  // Next to 1 doubles lie 2^-53 apart, so with that highGap the subtraction can reach the last
  // double below 1 without giving 1 itself.
  return 1 - LogUniform(g, highGap, 0.5);
}

// A point of a distribution of mean m and standard deviation sd, z up to
// 40 either way, or log-uniform over [lo, hi] (half each), at least lo.
double Around(std::mt19937_64& g, double m, double sd, double lo, double hi) {
  if (Uniform(g, 0, 1) < 0.5) return LogUniform(g, lo, hi);
  // Only lo bounds this half. With m 1 and sd 0.1 the draws run from -3 to 5 and the negative ones
  // become lo; the callers' m + 40 sd stays below their hi.
  return std::max(lo, m + Uniform(g, -40, 40) * sd);
}

struct DoubleRegion {
  int row;
  const char* description;
  Draw draw;
};

const std::vector<DoubleRegion>& Regions() {
  static const std::vector<DoubleRegion> regions = {
      {1, "NCP 0, A and B 0.01 to 1e4, X 1e-300 to 0.999999",
       [](std::mt19937_64& g) {
         const double a = LogUniform(g, 0.01, 1e4);
         const double b = LogUniform(g, 0.01, 1e4);
         const double u = Uniform(g, 0, 1);
         const double mean = a / (a + b);
         const double sd = std::sqrt(mean * (1 - mean) / (a + b + 1));
         // A quarter each: towards 0, towards 1, evenly, and within 40 standard deviations of the
         // mean. With A and B 2 the last has mean 0.5 and deviation 0.224, so it runs far outside
         // 0 to 1 and the clamp below gathers those draws at the two ends.
         double x = u < 0.25   ? LogUniform(g, 1e-300, 1)
                    : u < 0.5  ? 1 - LogUniform(g, 1e-6, 0.5)
                    : u < 0.75 ? Uniform(g, 0, 1)
                               : mean + Uniform(g, -40, 40) * sd;
         x = std::clamp(x, 1e-300, 0.999999);
         return EntryInputs{a, b, 0, x};
       }},
      {2, "NCP 0, A and B 0.01 to 1e6, P 1e-100 to 1 - 1e-12",
       [](std::mt19937_64& g) {
         return EntryInputs{LogUniform(g, 0.01, 1e6), LogUniform(g, 0.01, 1e6), 0,
                            Probability(g, 1e-100, 1e-12)};
       }},
      {3, "whole N 1 to 1e4, p 1e-6 to 0.999999, X across the support",
       [](std::mt19937_64& g) {
         const double n = std::floor(LogUniform(g, 1, 1e4));
         const double p =
             Uniform(g, 0, 1) < 0.5 ? LogUniform(g, 1e-6, 0.5) : 1 - LogUniform(g, 1e-6, 0.5);
         // The second half is centred on the mean n p: N 100 and p 0.5 give 50 with deviation 5,
         // so draws from -150 to 250, which the clamp below brings back to 0 to 100.
         const double x = std::floor(
             Uniform(g, 0, 1) < 0.5 ? Uniform(g, 0, n)
                                    : n * p + Uniform(g, -40, 40) * std::sqrt(n * p * (1 - p)));
         return EntryInputs{n, p, std::clamp(x, 0.0, n), 0};
       }},
      {6, "NCP 0, DF 1 to 2e4, X 1e-300 to 1e6",
       [](std::mt19937_64& g) {
         const double df = LogUniform(g, 1, 2e4);
         return EntryInputs{df, 0, Around(g, df, std::sqrt(2 * df), 1e-300, 1e6), 0};
       }},
      {7, "NCP 0, DF 1 to 2e6, P 1e-300 to 1 - 2^-53",
       [](std::mt19937_64& g) {
         return EntryInputs{LogUniform(g, 1, 2e6), 0, Probability(g, 1e-300, 0x1p-53), 0};
       }},
      {9, "NCP 0, DF1 and DF2 1 to 1e4, F 1e-30 to 1e30",
       [](std::mt19937_64& g) {
         const double df1 = LogUniform(g, 1, 1e4);
         const double df2 = LogUniform(g, 1, 1e4);
         const double sd = std::sqrt(2 / df1 + 2 / df2);
         return EntryInputs{df1, df2, 0, Around(g, 1, std::min(sd, 0.1), 1e-30, 1e30)};
       }},
      {10, "NCP 0, DF1 and DF2 1 to 1e6, P 1e-100 to 1 - 2^-53",
       [](std::mt19937_64& g) {
         return EntryInputs{LogUniform(g, 1, 1e6), LogUniform(g, 1, 1e6), 0,
                            Probability(g, 1e-100, 0x1p-53)};
       }},
      {11, "A 0.01 to 1e4, B 1e-3 to 1e3, X across the support",
       [](std::mt19937_64& g) {
         const double a = LogUniform(g, 0.01, 1e4);
         const double b = LogUniform(g, 1e-3, 1e3);
         return EntryInputs{a, b, b * Around(g, a, std::sqrt(a), 1e-300, 1e6), 0};
       }},
      {12, "A 0.01 to 1e6, B 1e-3 to 1e3, P 1e-300 to 1 - 2^-53",
       [](std::mt19937_64& g) {
         return EntryInputs{LogUniform(g, 0.01, 1e6), LogUniform(g, 1e-3, 1e3),
                            Probability(g, 1e-300, 0x1p-53), 0};
       }},
      {17, "N 1 to 1e4, R and M 1 to N, X across the support",
       [](std::mt19937_64& g) {
         const double n = std::floor(LogUniform(g, 1, 1e4));
         const double r = std::floor(Uniform(g, 1, n + 1));
         const double m = std::floor(Uniform(g, 1, n + 1));
         // X can be no less than R + M - N and no more than the smaller of R and M: N 10, R 7 and
         // M 6 leave 3 to 6.
         const double lo = std::max(0.0, r + m - n);
         const double hi = std::min(r, m);
         const double mean = r * m / n;
         // At N 1 the divisor N - 1 would be 0 and the quotient 0/0; the floor of 1 makes the
         // deviation 0 instead.
         const double sd = std::sqrt(mean * (1 - m / n) * (n - r) / std::max(n - 1, 1.0));
         const double x =
             Uniform(g, 0, 1) < 0.5 ? Uniform(g, lo, hi + 1) : mean + Uniform(g, -40, 40) * sd;
         return EntryInputs{std::floor(std::clamp(x, lo, hi)), n, r, m};
       }},
      {18, "R 1 to 1e4, p 1e-6 to 0.999999, X 0 to R",
       [](std::mt19937_64& g) {
         const double r = std::floor(LogUniform(g, 1, 1e4));
         const double p =
             Uniform(g, 0, 1) < 0.5 ? LogUniform(g, 1e-6, 0.5) : 1 - LogUniform(g, 1e-6, 0.5);
         return EntryInputs{r, p, std::floor(Uniform(g, 0, r + 1)), 0};
       }},
      {19, "Mean 1e-3 to 1e3, X 0 to 1e3",
       [](std::mt19937_64& g) {
         const double mean = LogUniform(g, 1e-3, 1e3);
         const double x = Uniform(g, 0, 1) < 0.5 ? Uniform(g, 0, 1e3)
                                                 : mean + Uniform(g, -40, 40) * std::sqrt(mean);
         return EntryInputs{mean, std::floor(std::clamp(x, 0.0, 1e3)), 0, 0};
       }},
      {13, "z -38 to 38, Mean up to 1e10 either sign, Sigma 1e-5 to 1e5 either sign",
       [](std::mt19937_64& g) {
         const double mean = (Uniform(g, 0, 1) < 0.5 ? 1 : -1) * LogUniform(g, 1e-10, 1e10);
         const double sigma = (Uniform(g, 0, 1) < 0.5 ? 1 : -1) * LogUniform(g, 1e-5, 1e5);
         // Adding rounds to the spacing of doubles near Mean: at Mean 1e10 that is about 1.9e-6,
         // so with Sigma 1e-5 the z really measured moves in steps of about 0.19.
         return EntryInputs{mean, sigma, mean + Uniform(g, -38, 38) * sigma, 0};
       }},
      {14, "Mean 0 or of the sign of z Sigma, Sigma 1e-5 to 1e5 either sign, P 1e-300 to 1 - 2^-53",
       [](std::mt19937_64& g) {
         const double u = Uniform(g, 0, 1);
         const double mean = u < 0.25 ? 0.0 : (u < 0.625 ? 1 : -1) * LogUniform(g, 1e-10, 1e10);
         const double sigma = (Uniform(g, 0, 1) < 0.5 ? 1 : -1) * LogUniform(g, 1e-5, 1e5);
         return EntryInputs{mean, sigma, Probability(g, 1e-300, 0x1p-53), 0};
       }},
      {15, "NCP 0, DF 1 to 1e6, T -1e10 to 1e10",
       [](std::mt19937_64& g) {
         const double t = (Uniform(g, 0, 1) < 0.5 ? 1 : -1) * LogUniform(g, 1e-10, 1e10);
         return EntryInputs{LogUniform(g, 1, 1e6), 0, t, 0};
       }},
      {16, "NCP 0, DF 1 to 1e6, P 1e-100 to 1 - 2^-53",
       [](std::mt19937_64& g) {
         return EntryInputs{LogUniform(g, 1, 1e6), 0, Probability(g, 1e-100, 0x1p-53), 0};
       }},
  };
  return regions;
}

// The room the shown text leaves for a value's own error.
double Room(double truth) {
  const double m = std::fabs(truth);
  // A true 250 leaves 2.5e-10, a true 0.3 leaves 1e-12 and a true 2e-7 leaves 2e-18; a true 0
  // leaves no room at all.
  return m >= 1e-5 ? 1e-12 * std::max(1.0, m) : 1e-11 * m;
}

// The tally of one row, shared by the threads and changed only under the row's mutex. ratio is the
// largest error in units of its room, at the inputs that gave it; the text stays empty while ratio
// is 0.
struct Worst {
  long points = 0;
  long shown = 0;
  long noReference = 0;
  double ratio = 0;
  std::string at;
};

std::string Text(const EntryInputs& x, int used) {
  std::string text;
  for (int i = 0; i < used; ++i) {
    if (i > 0) text += ' ';
    text += ShortestText(x[static_cast<std::size_t>(i)]);
  }
  return text;
}

// Computes one point outside the lock and takes the lock just to add to w, so the slow work runs
// in parallel. A rejected point is left out of every count; one that is neither accepted nor
// rejected counts as a point but not as shown.
void MeasurePoint(int row, const EntryInputs& x, Worst& w, std::mutex& lock) {
  InputVector in(x);
  const EntryOutcome outcome = RecordAt(row)->accurate(in);
  if (outcome.kind() == EntryOutcome::Kind::Rejected) return;
  std::array<Real, 3> truth;
  bool reference = true;
  try {
    truth = AccurateReference(row, in.values());
  } catch (const std::exception&) {
    reference = false;
  }
  double ratio = 0;
  if (reference && outcome.kind() == EntryOutcome::Kind::Accepted) {
    for (std::size_t j = 0; j < 3; ++j) {
      const EntryOutcome::Slot& slot = outcome.results()[j];
      if (!slot.used) continue;
      const double t = truth[j].convert_to<double>();
      // The difference is taken in Real and only then rounded to double; rounding the truth first
      // would add its own error to the one measured.
      const double error = Real(abs(Real(slot.value) - truth[j])).convert_to<double>();
      // std::max keeps its first argument against a NaN, so a true 0 met exactly, 0/0, changes
      // nothing, while an error against a true 0 gives infinity.
      ratio = std::max(ratio, error / Room(t));
    }
  }
  const std::lock_guard<std::mutex> guard(lock);
  ++w.points;
  if (!reference) ++w.noReference;
  if (reference && outcome.kind() == EntryOutcome::Kind::Accepted) ++w.shown;
  if (ratio > w.ratio) {
    w.ratio = ratio;
    w.at = Text(in.values(), RecordAt(row)->InputCount());
  }
}

}  // namespace

// Rows are taken in the order of Regions(), and those without a region are passed over silently. A
// row over the limit sets the result but does not stop the ones after it.
int MeasureDoubleRegions(const std::set<int>& rows, unsigned threads, long points) {
  int result = 0;
  for (const DoubleRegion& region : Regions()) {
    if (!rows.count(region.row)) continue;
    // All points are drawn on this thread from a generator seeded with the row number before any
    // is measured, so a row gets the same points whatever the thread count and the other rows
    // asked for.
    std::mt19937_64 g(static_cast<unsigned>(region.row));
    std::vector<EntryInputs> draws;
    for (long i = 0; i < points; ++i)
      draws.push_back(region.draw(g));
    Worst w;
    std::mutex lock;
    ForEachIndex(draws.size(), threads,
                 [&](std::size_t i, unsigned) { MeasurePoint(region.row, draws[i], w, lock); });
    // w is read here without the lock, which needs ForEachIndex to return only after its last call
    // has ended.
    std::printf("row %d\t%s\t%ld points\t%ld shown\t%ld no reference\t%.2e of the room\tat %s\n",
                region.row, region.description, w.points, w.shown, w.noReference, w.ratio,
                w.at.c_str());
    std::fflush(stdout);
    if (w.ratio > 0.5) result = 1;
  }
  return result;
}

}  // namespace probcalc::accuracy
