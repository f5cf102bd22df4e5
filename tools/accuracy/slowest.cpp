// The slowest accurate calculations on random inputs (slowest.h).
#include "tools/accuracy/slowest.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "tools/accuracy/parallel.h"

namespace probcalc::accuracy {

namespace {

using Inputs = std::array<double, 4>;
using Rng = std::mt19937_64;

constexpr double kMaxDouble = std::numeric_limits<double>::max();

double Uniform(Rng& g, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(g);
}

// Spreads draws evenly over orders of magnitude, so both bounds must be positive for std::log.
// Between 1 and 1e4, about half of the draws fall below 100.
double LogUniform(Rng& g, double lo, double hi) {
  return std::exp(Uniform(g, std::log(lo), std::log(hi)));
}

bool Chance(Rng& g, double p) {
  return Uniform(g, 0, 1) < p;
}

double Sign(Rng& g) {
  return Chance(g, 0.5) ? 1.0 : -1.0;
}

// The integer distribution includes both ends, hence size() - 1. The list must not be empty, or
// that subtraction would wrap round to a huge index.
double Pick(Rng& g, const std::vector<double>& values) {
  return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(g)];
}

// A finite value: an overflow becomes the largest double of its sign.
double Finite(double v) {
  // NaN needs its own test because it compares false with both limits, so std::clamp would hand it
  // back unchanged. Products such as 0 * infinity in the draws below can produce it.
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kMaxDouble, kMaxDouble);
}

// A positive parameter (shape, scale, rate, mean): log-uniform over the
// whole double range, or one of its edges.
double Positive(Rng& g) {
  if (Chance(g, 0.15)) {
    return Pick(g, {5e-324, 2.2250738585072014e-308, 1e-300, 1e-15, 1e-5, 1, 1e5, 1e15, 1e16, 1e300,
                    kMaxDouble});
  }
  return LogUniform(g, 1e-300, 1e300);
}

// A count of 1 or more: log-uniform to 2^53 and beyond, or an edge.
double Count(Rng& g, double least = 1) {
  if (Chance(g, 0.2)) {
    // The max lifts edges that are too small for the caller: with least = 3, the picks 1 and 2
    // both become 3.
    return std::max(least,
                    Pick(g, {1, 2, 3, 1e2, 1e7, 1e9, 0x1p53 - 1, 0x1p53, 0x1p53 + 2, 1e18, 1e300}));
  }
  // Four in five of these draws stop at 2^53. Above that every double is whole already, so the
  // floor changes nothing there.
  return std::floor(LogUniform(g, least, Chance(g, 0.8) ? 0x1p53 : 1e30));
}

// Degrees of freedom (1 or more, not necessarily whole).
double Df(Rng& g) {
  if (Chance(g, 0.15)) return Pick(g, {1, 1 + 0x1p-52, 2, 1e5, 1e6, 1e15, 1e16, 1e300});
  const double df = LogUniform(g, 1, Chance(g, 0.8) ? 1e15 : 1e300);
  return Chance(g, 0.3) ? std::floor(df) : df;
}

// A noncentrality: 0, log-uniform to 1e12, or an edge.
double Ncp(Rng& g) {
  // A single u splits the cases: 30% zero, 10% edge values, and 60% log-uniform, of which seven in
  // ten stay within 1e5.
  const double u = Uniform(g, 0, 1);
  if (u < 0.3) return 0;
  if (u < 0.4) return Pick(g, {1e-300, 1e-15, 1, 1e4, 1e5, 1e6, 1e12});
  return LogUniform(g, 1e-10, Chance(g, 0.7) ? 1e5 : 1e12);
}

// A probability input in [0, 1]: the special values, or log-uniform towards
// either end.
double Probability(Rng& g) {
  const double u = Uniform(g, 0, 1);
  if (u < 0.35) return Pick(g, {0, 1, 5e-324, 1e-300, 1e-15, 1 - 0x1p-53, 0.5, 1e-5});
  if (u < 0.65) return LogUniform(g, 1e-300, 0.5);
  // Draws the distance from 1, so values crowd towards 1 as the previous branch crowds towards 0.
  // Doubles just below 1 are 2^-53 apart, so the smallest distance still gives a result different
  // from 1.
  return 1 - LogUniform(g, 0x1p-53, 0.5);
}

// A parameter inside (0, 1), such as a success probability.
double OpenProbability(Rng& g) {
  const double p = Probability(g);
  // Probability returns exactly 0 or 1 among its special values; those are replaced here by points
  // close to the ends, so that the interval stays open.
  return p <= 0 || p >= 1 ? Pick(g, {5e-324, 1e-300, 1 - 0x1p-53}) : p;
}

// A point of a distribution of mean m and spread sd: near the mean, far in
// either tail, anywhere in [lo, hi] log-uniformly, or at lo.
double Around(Rng& g, double m, double sd, double lo, double hi) {
  // The shares are 40% within 10 sd of the mean, 25% from 10 to 1e8 sd away, 25% log-uniform
  // regardless of the mean, and 10% exactly lo.
  const double u = Uniform(g, 0, 1);
  double x;
  if (u < 0.4) {
    x = m + Uniform(g, -10, 10) * sd;
  } else if (u < 0.65) {
    x = m + Sign(g) * LogUniform(g, 10, 1e8) * sd;
  } else if (u < 0.9) {
    // LogUniform needs a positive lower bound, so when lo is zero or negative a magnitude from
    // 1e-300 up is drawn and given a random sign. With lo = 0 the clamp below turns the negative
    // half into 0.
    x = lo > 0 ? LogUniform(g, lo, hi) : Sign(g) * LogUniform(g, 1e-300, hi);
  } else {
    x = lo;
  }
  // Finite has to come first: it turns NaN into 0, which the clamp can then bring into [lo, hi].
  // Callers can therefore pass an sd that has overflowed.
  return std::clamp(Finite(x), lo, hi);
}

// A correlation coefficient inside (-1, 1).
double Rho(Rng& g) {
  if (Chance(g, 0.4)) {
    return Sign(g) * Pick(g, {0, 1e-300, 1e-8, 0.5, 0.9, 0.999999, 1 - 0x1p-53});
  }
  return Uniform(g, -1, 1);
}

using Draw = std::function<Inputs(Rng&)>;

// The mean and sd are those of the distribution without noncentrality; ncp is drawn afterwards and
// does not move x. With a = b = 2 the mean is 0.5 and the sd is sqrt(0.25 / 5), about 0.22.
Inputs Beta(Rng& g) {
  const double a = Positive(g);
  const double b = Positive(g);
  const double mean = a / (a + b);
  const double sd = std::sqrt(mean * (1 - mean) / (a + b + 1));
  double x =
      Chance(g, 0.2) ? Pick(g, {0, 1, 5e-324, 1e-300, 1 - 0x1p-53}) : Around(g, mean, sd, 0, 1);
  return {a, b, Ncp(g), x};
}

Inputs Binomial(Rng& g) {
  double n = Count(g);
  if (Chance(g, 0.1)) n *= Uniform(g, 1, 1.5);  // taken as read
  const double p = OpenProbability(g);
  const double x = Around(g, n * p, std::sqrt(n * p * (1 - p)), 0, n);
  // One x in five keeps its fraction, so counts that are not whole are timed too.
  return {n, p, Chance(g, 0.8) ? std::floor(x) : x, 0};
}

Inputs ChiSquare(Rng& g) {
  const double df = Df(g);
  const double ncp = Ncp(g);
  return {df, ncp, Around(g, df + ncp, std::sqrt(2 * (df + 2 * ncp)), 0, 1e300), 0};
}

Inputs Correlation(Rng& g) {
  const double n = Count(g, 3);
  const double rho = Rho(g);
  return {n, rho, Around(g, rho, (1 - rho * rho) / std::sqrt(n), -1, 1), 0};
}

Inputs F(Rng& g) {
  const double df1 = Df(g);
  const double df2 = Df(g);
  const double ncp = Ncp(g);
  // This centre leaves out the factor df2 / (df2 - 2) of the exact mean, which breaks down at df2
  // = 2, a value Df can return. It is just a place to aim x at.
  const double mean = (df1 + ncp) / df1;
  return {df1, df2, ncp, Around(g, mean, mean * std::sqrt(2 / df1 + 2 / df2), 0, 1e300)};
}

Inputs Gamma(Rng& g) {
  const double a = Positive(g);
  const double b = Positive(g);
  // The point is drawn for scale 1 and then multiplied by b. The product can overflow, as with
  // 1e10 * 1e300, so Finite is applied again outside Around.
  return {a, b, Finite(b * Around(g, a, std::sqrt(a), 0, 1e300)), 0};
}

Inputs Normal(Rng& g) {
  const double mean = Chance(g, 0.3) ? 0.0 : Sign(g) * LogUniform(g, 1e-300, 1e300);
  const double sigma = Sign(g) * Positive(g);
  double x = mean + Uniform(g, -40, 40) * sigma;
  // Replaces x by a value unrelated to mean and sigma in 30% of the draws, which can put it far
  // beyond 40 sigma.
  if (Chance(g, 0.3)) x = Sign(g) * LogUniform(g, 1e-300, 1e300);
  return {mean, sigma, Finite(x), 0};
}

Inputs T(Rng& g) {
  const double df = Df(g);
  const double ncp = Ncp(g);
  // The spread is at least 1 and grows with the noncentrality when df is small: ncp = 1000 and df
  // = 4 give 500.
  return {df, ncp, Around(g, ncp, std::max(1.0, ncp / std::sqrt(df)), -1e300, 1e300), 0};
}

Inputs Hypergeometric(Rng& g) {
  const double n = Count(g);
  const auto part = [&] {
    if (Chance(g, 0.15)) return Pick(g, {1.0, n, std::max(1.0, n - 1)});
    return std::max(1.0,
                    std::floor(n * (Chance(g, 0.5) ? Uniform(g, 0, 1) : LogUniform(g, 1e-300, 1))));
  };
  const double r = std::min(n, part());
  const double m = std::min(n, part());
  // The count x must lie between max(0, r + m - n) and min(r, m). For n = 10, r = 7 and m = 6 that
  // is 3 to 6, around a mean of 4.2.
  const double lo = std::max(0.0, r + m - n);
  const double hi = std::min(r, m);
  const double mean = r * m / n;
  // The max avoids dividing by zero when n is 1.
  const double sd = std::sqrt(mean * (1 - m / n) * (n - r) / std::max(n - 1, 1.0));
  // Here x comes first in the inputs, ahead of the parameters, unlike in the other draws.
  return {std::floor(Around(g, mean, sd, lo, hi)), n, r, m};
}

Inputs NegativeBinomial(Rng& g) {
  const double r = Count(g);
  const double p = OpenProbability(g);
  const double mean = r * (1 - p) / p;
  return {r, p, std::floor(Around(g, mean, std::sqrt(r * (1 - p)) / p, 0, r)), 0};
}

Inputs Poisson(Rng& g) {
  const double mean = Positive(g);
  return {mean, std::floor(Around(g, mean, std::sqrt(mean), 0, 1e300)), 0, 0};
}

Inputs Weibull(Rng& g) {
  const double lambda = Positive(g);
  const double shape = Positive(g);
  // The median times a factor whose shape-th power is spread evenly in log.
  const double median = std::pow(std::log(2.0), 1 / shape) / lambda;
  // Raised to the power shape, this factor is exp(u) with u in [-40, 40], so (lambda * t)^shape
  // runs from ln 2 * e^-40 to ln 2 * e^40 whatever the shape. For a tiny shape the median can
  // underflow to 0 while the factor overflows; their NaN product becomes 0 in Finite.
  const double factor = std::exp(Uniform(g, -40, 40) / shape);
  const double t = Chance(g, 0.6) ? median * factor : LogUniform(g, 1e-300, 1e300);
  return {lambda, shape, Finite(Chance(g, 0.05) ? 0.0 : t), 0};
}

Inputs StudentizedRange(Rng& g) {
  const double df = Count(g);
  const double k =
      Chance(g, 0.3) ? Pick(g, {2, 3, 10, 100, 199, 200}) : std::floor(LogUniform(g, 2, 201));
  const double u = Uniform(g, 0, 1);
  const double range = u < 0.5   ? Uniform(g, 0, 12)
                       : u < 0.8 ? LogUniform(g, 1e-300, 1e300)
                                 : Pick(g, {0, 5e-324, 1e-300, 1e-8, 30, 100, 1e3});
  return {df, k, range, 0};
}

// The row's draw; its last probability input, where it has one, set to a
// probability instead of its forward variable.
Draw DrawFor(int row) {
  // Runs the whole forward draw and then overwrites one slot, so the parameters keep their usual
  // spread. The captures are by value because the returned function outlives this call. The slot
  // must be the position of the forward variable: 3 for Beta and F, 2 for the others wrapped here.
  const auto withP = [](Draw forward, std::size_t slot) -> Draw {
    return [forward, slot](Rng& g) {
      Inputs x = forward(g);
      x[slot] = Probability(g);
      return x;
    };
  };
  switch (row) {
    case 1:
      return Beta;
    case 2:
      return withP(Beta, 3);
    case 3:
      return Binomial;
    case 4:
      return withP(Binomial, 2);
    case 5:
      return [](Rng& g) {
        const auto limit = [&] {
          const double u = Uniform(g, 0, 1);
          if (u < 0.5) return Uniform(g, -40, 40);
          if (u < 0.8) return Sign(g) * LogUniform(g, 1e-300, 1e300);
          return Sign(g) * Pick(g, {0, 1e-300, 8, 38, 40, 1e300});
        };
        const double h = limit();
        const double k = limit();
        return Inputs{h, k, Rho(g), 0};
      };
    case 6:
      return ChiSquare;
    case 7:
      return withP(ChiSquare, 2);
    case 8:
      return Correlation;
    case 9:
      return F;
    case 10:
      return withP(F, 3);
    case 11:
      return Gamma;
    case 12:
      return withP(Gamma, 2);
    case 13:
      return Normal;
    case 14:
      return withP(Normal, 2);
    case 15:
      return T;
    case 16:
      return withP(T, 2);
    case 17:
      return Hypergeometric;
    case 18:
      return NegativeBinomial;
    case 19:
      return Poisson;
    case 20:
      return Weibull;
    case 21:
      return withP(Weibull, 2);
    case 22:
      return StudentizedRange;
    case 23:
      return withP(StudentizedRange, 2);
    case 24:
      return withP(Correlation, 2);
    default:
      // An empty function marks a row without a draw; MeasureSlowest tests for it and skips the
      // row.
      return {};
  }
}

struct Timed {
  double seconds = 0;
  Inputs inputs{};
  // The result texts joined by " | ", or the calculator's message if the inputs were not accepted.
  std::string shown;
};

std::string InputsText(const DistributionEntry& entry, const Inputs& x) {
  std::string text;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!entry.UsesInput(static_cast<int>(i))) continue;
    if (!text.empty()) text += ' ';
    text += ShortestText(x[i]);
  }
  return text;
}

// Times one calculation on a calculator that the calling thread must have to itself, since the
// selection and the result texts are held there between the steps.
Timed TimeOne(Calculator& calculator, int row, const Inputs& x) {
  calculator.Select(row);
  const DistributionEntry& entry = calculator.Selected();
  std::array<std::string, 4> texts;
  for (std::size_t i = 0; i < 4; ++i)
    texts[i] = entry.UsesInput(static_cast<int>(i)) ? ShortestText(x[i]) : "";
  // An untimed run on the same inputs, so that one-off costs of a first run stay out of the
  // measurement below.
  calculator.Calculate(texts);
  const auto start = std::chrono::steady_clock::now();
  const CalculationReport report = calculator.Calculate(texts);
  const auto end = std::chrono::steady_clock::now();
  Timed t;
  t.seconds = std::chrono::duration<double>(end - start).count();
  t.inputs = x;
  if (report.kind == CalculationReport::Kind::Accepted) {
    for (std::size_t j = 0; j < 3; ++j) {
      if (!entry.UsesResult(static_cast<int>(j))) continue;
      if (!t.shown.empty()) t.shown += " | ";
      // Read after the timed call, through the reference taken before it, and copied because the
      // next calculation on this row reuses the entry.
      t.shown += entry.ResultText[j];
    }
  } else {
    t.shown = report.message;
  }
  return t;
}

std::string Milliseconds(double seconds) {
  std::array<char, 32> buffer;
  std::snprintf(buffer.data(), buffer.size(), "%.3f ms", seconds * 1e3);
  return buffer.data();
}

}  // namespace

// Returns 1 if some calculation took more than 5 ms, otherwise 0. Both threads and points must be
// at least 1, as calculators[0] and the middle element of timed are read without a check.
int MeasureSlowest(const std::set<int>& rows, unsigned threads, long points, int shown,
                   unsigned seed) {
  int result = 0;
  for (int row : rows) {
    const Draw draw = DrawFor(row);
    if (!draw || RecordAt(row)->accurate == nullptr) continue;
    // Seeding per row keeps a row's inputs independent of which other rows are requested. They are
    // also all drawn before the threads start, so the thread count does not affect them.
    Rng g(seed + static_cast<unsigned>(row));
    std::vector<Inputs> draws;
    for (long i = 0; i < points; ++i)
      draws.push_back(draw(g));
    std::vector<Timed> timed(draws.size());
    // One calculator per thread, indexed by t below, because TimeOne changes the calculator it
    // uses. Each task writes its own element of timed, so no lock is needed.
    std::vector<Calculator> calculators(threads);
    for (Calculator& calculator : calculators) {
      calculator.StartUp();
      calculator.SetMethod(Method::Accurate);
      calculator.SetAccurateHint("--accurate");
    }
    ForEachIndex(draws.size(), threads, [&](std::size_t i, unsigned t) {
      timed[i] = TimeOne(calculators[t], row, draws[i]);
    });

    // Slowest first: the report below takes the top entries from the front and the median from the
    // middle. For an even number of points that is the faster of the two middle times.
    std::sort(timed.begin(), timed.end(),
              [](const Timed& a, const Timed& b) { return a.seconds > b.seconds; });
    const auto over = [&](double limit) {
      return std::count_if(timed.begin(), timed.end(),
                           [&](const Timed& t) { return t.seconds > limit; });
    };
    const DistributionEntry& entry = calculators[0].Catalogue()[row];
    std::printf(
        "row %d %s: %ld points, median %s, over 5 ms: %ld, over 20 ms: %ld, over 1 s: %ld\n", row,
        entry.Name.c_str(), points, Milliseconds(timed[timed.size() / 2].seconds).c_str(),
        over(5e-3), over(20e-3), over(1.0));
    for (std::size_t i = 0; i < timed.size() && i < static_cast<std::size_t>(shown); ++i) {
      std::printf("  %s\t%s\t%s\n", Milliseconds(timed[i].seconds).c_str(),
                  InputsText(entry, timed[i].inputs).c_str(), timed[i].shown.c_str());
    }
    std::fflush(stdout);
    if (over(5e-3) > 0) result = 1;
  }
  return result;
}

}  // namespace probcalc::accuracy
