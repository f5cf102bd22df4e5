#include "app/core/tails.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/details.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"

namespace probcalc {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// How a forward row names its variable, which input holds its point, which
// results hold its two tails, and the values its point may take.
struct Shape {
  const char* variable;
  int point;  // input slot, 0-based
  int lower;  // result slots, 0-based
  int upper;
  bool count;
};

Shape ShapeOf(Row row) {
  switch (row) {
    case Row::Beta:
      return {"x", 3, 0, 1, false};
    case Row::Binomial:
      return {"x", 2, 1, 2, true};
    case Row::ChiSquare:
      return {"x", 2, 0, 1, false};
    case Row::Correlation:
      return {"r", 2, 0, 1, false};
    case Row::F:
      return {"f", 3, 0, 1, false};
    case Row::Gamma:
      return {"x", 2, 0, 1, false};
    case Row::Normal:
      return {"x", 2, 1, 2, false};
    case Row::T:
      return {"t", 2, 0, 1, false};
    case Row::Hypergeometric:
      return {"x", 0, 1, 2, true};
    case Row::NegativeBinomial:
      return {"x", 2, 1, 2, true};
    case Row::Poisson:
      return {"x", 1, 1, 2, true};
    case Row::Weibull:
      return {"t", 2, 0, 1, false};
    case Row::StudentizedRange:
      return {"r", 2, 0, 1, false};
    default:
      break;
  }
  return {"x", 0, 0, 0, false};
}

// The values a forward row accepts at its point, given its other inputs.
void Support(Row row, const std::array<double, 4>& x, double& lo, double& hi) {
  lo = -kInf;
  hi = kInf;
  switch (row) {
    case Row::Beta:
      lo = 0;
      hi = 1;
      break;
    case Row::Binomial:
      lo = 0;
      hi = x[0];
      break;
    case Row::Correlation:
      lo = -1;
      hi = 1;
      break;
    case Row::ChiSquare:
    case Row::F:
    case Row::Gamma:
    case Row::Weibull:
    case Row::StudentizedRange:
    case Row::Poisson:
      lo = 0;
      break;
    case Row::Hypergeometric:
      lo = std::max(0.0, x[2] - x[1] + x[3]);
      hi = std::min(x[3], x[2]);
      break;
    case Row::NegativeBinomial:
      lo = 0;
      hi = x[0];
      break;
    default:
      break;
  }
}

bool Accurate(const Calculator& calculator, int index) {
  return calculator.AcceptedMethod(index) == Method::Accurate;
}

std::string ShownText(const Calculator& calculator, int index, double v, bool count) {
  const std::string_view format = count ? CountFormat : ProbabilityFormat;
  return Accurate(calculator, index) ? FormatAccurateValue(v, format) : FormatValue(v, format);
}

TailOutcome Refused(std::string message) {
  TailOutcome out;
  out.message = std::move(message);
  return out;
}

// The row's results with one input replaced, through a copy of the cycle
// with the method of the stored results.
struct Run {
  bool ok = false;
  std::string message;
  std::array<double, 3> results{};
};

Run RunWith(const Calculator& calculator, int index, int slot, double value) {
  Calculator copy = calculator;
  copy.Select(index);
  copy.SetMethod(calculator.AcceptedMethod(index));
  std::array<std::string, 4> texts = calculator.Catalogue()[index].InputText;
  texts[static_cast<std::size_t>(slot)] = ShortestText(value);
  const CalculationReport report = copy.Calculate(texts);
  Run run;
  if (report.kind != CalculationReport::Kind::Accepted) {
    run.message = "At " + ShortestText(value) + ": " + report.message;
    return run;
  }
  run.ok = true;
  run.results = copy.AcceptedResults(index);
  return run;
}

TailOutcome InverseTail(const Calculator& calculator, const RowRecord& record, Tail tail) {
  const int index = record.index();
  const DistributionEntry& entry = calculator.Catalogue()[index];
  const Shape shape = ShapeOf(record.inverseOf);
  const int slot = record.row == Row::InverseNormal ? 1 : 0;
  const bool count = record.results[static_cast<std::size_t>(slot)].shown == Shown::Count;
  const int given = record.probabilityInput - 1;
  const double p = calculator.AcceptedInputs(index)[static_cast<std::size_t>(given)];
  const std::string v = shape.variable;
  const auto quantile = [&](double at, double& q, std::string& message) {
    const Run run = RunWith(calculator, index, given, at);
    if (!run.ok) {
      message = run.message;
      return false;
    }
    q = run.results[static_cast<std::size_t>(slot)];
    return true;
  };
  TailOutcome out;
  switch (tail) {
    case Tail::Lower:
      out.probability = calculator.AcceptedResults(index)[static_cast<std::size_t>(slot)];
      out.label = "P(" + v + (count ? " ≤ X) ≥ " : " ≤ X) = ") + ShortestText(p);
      out.value = entry.ResultText[static_cast<std::size_t>(slot)];
      out.region = {{-kInf, out.probability}};
      out.ok = true;
      return out;
    case Tail::Upper: {
      double q = 0;
      if (!quantile(1 - p, q, out.message)) return out;
      out.probability = q;
      out.label = "P(" + v + (count ? " > X) ≤ " : " ≥ X) = ") + ShortestText(p);
      out.value = ShownText(calculator, index, q, count);
      out.region = {{q, kInf}};
      out.ok = true;
      return out;
    }
    case Tail::TwoSided: {
      double a = 0;
      double b = 0;
      if (!quantile(p / 2, a, out.message) || !quantile(1 - p / 2, b, out.message)) return out;
      const std::string half = ShortestText(p / 2);
      out.probability = a;
      out.second = b;
      out.label = count ? "P(" + v + " ≤ X1) ≥ " + half + ", P(" + v + " > X2) ≤ " + half
                        : "P(" + v + " ≤ X1) = P(" + v + " ≥ X2) = " + half;
      out.value =
          ShownText(calculator, index, a, count) + " and " + ShownText(calculator, index, b, count);
      out.region = {{-kInf, a}, {b, kInf}};
      out.ok = true;
      return out;
    }
    case Tail::Between:
    case Tail::Outside:
      break;
  }
  return Refused("Between and Outside apply to the rows that give a probability, not to " +
                 entry.Name);
}

TailOutcome BivariateTail(const Calculator& calculator, Tail tail) {
  const int index = IndexOf(Row::BivariateNormal);
  const std::array<double, 4>& x = calculator.AcceptedInputs(index);
  const std::string h = ShortestText(x[0]);
  const std::string k = ShortestText(x[1]);
  TailOutcome out;
  if (tail == Tail::Lower) {
    out.probability = calculator.AcceptedResults(index)[0];
    out.label = "P(X < " + h + ", Y < " + k + ")";
  } else if (tail == Tail::Upper) {
    // P(X > h, Y > k) = P(X < -h, Y < -k) for the standard pair.
    Calculator copy = calculator;
    copy.Select(index);
    copy.SetMethod(calculator.AcceptedMethod(index));
    std::array<std::string, 4> texts = calculator.Catalogue()[index].InputText;
    texts[0] = ShortestText(-x[0]);
    texts[1] = ShortestText(-x[1]);
    const CalculationReport report = copy.Calculate(texts);
    if (report.kind != CalculationReport::Kind::Accepted) return Refused(report.message);
    out.probability = copy.AcceptedResults(index)[0];
    out.label = "P(X > " + h + ", Y > " + k + ")";
  } else {
    return Refused("Bivariate Normal gives the lower and upper quadrants only");
  }
  out.value = ShownText(calculator, index, out.probability, false);
  out.ok = true;
  return out;
}

bool Symmetric(Row row, const std::array<double, 4>& x, double& centre) {
  switch (row) {
    case Row::Normal:
      centre = x[0];
      return true;
    case Row::T:
      centre = 0;
      return x[1] == 0;
    case Row::Correlation:
      centre = 0;
      return x[1] == 0;
    default:
      return false;
  }
}

}  // namespace

std::optional<PointShape> PointOf(const Calculator& calculator, int index) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr || record->inverse() || record->row == Row::BivariateNormal) {
    return std::nullopt;
  }
  const Shape shape = ShapeOf(record->row);
  PointShape point;
  point.slot = shape.point;
  point.count = shape.count;
  Support(record->row, calculator.AcceptedInputs(index), point.lo, point.hi);
  if (shape.count) point.hi = std::floor(point.hi);
  return point;
}

std::optional<double> DefaultBound(const Calculator& calculator, int index) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr || record->inverse() || record->row == Row::BivariateNormal) {
    return std::nullopt;
  }
  const std::array<double, 4>& x = calculator.AcceptedInputs(index);
  const Shape shape = ShapeOf(record->row);
  double centre = 0;
  if (!Symmetric(record->row, x, centre)) {
    const std::vector<DetailItem> details =
        ComputeDetails(index, x, calculator.AcceptedResults(index));
    const DetailQuantity& mean = details.at(1).quantity;
    const DetailQuantity& median = details.at(5).quantity;
    if (mean.kind == DetailQuantity::Kind::Value) {
      centre = mean.value;
    } else if (median.kind == DetailQuantity::Kind::Value) {
      centre = median.value;
    } else if (median.kind == DetailQuantity::Kind::Pair) {
      centre = (median.value + median.other) / 2;
    } else {
      return std::nullopt;
    }
  }
  double a = 2 * centre - x[static_cast<std::size_t>(shape.point)];
  if (shape.count) a = std::round(a);
  double lo = 0;
  double hi = 0;
  Support(record->row, x, lo, hi);
  if (shape.count) hi = std::floor(hi);
  return std::clamp(a, lo, hi);
}

TailOutcome ComputeTail(const Calculator& calculator, int index, Tail tail,
                        std::optional<double> bound) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr) return Refused("No such row");
  if (record->inverse()) return InverseTail(calculator, *record, tail);
  if (record->row == Row::BivariateNormal) return BivariateTail(calculator, tail);

  const Shape shape = ShapeOf(record->row);
  const std::array<double, 4>& x = calculator.AcceptedInputs(index);
  const std::array<double, 3>& results = calculator.AcceptedResults(index);
  const double point = x[static_cast<std::size_t>(shape.point)];
  const double lower = results[static_cast<std::size_t>(shape.lower)];
  const double upper = results[static_cast<std::size_t>(shape.upper)];
  const std::string v = shape.variable;
  const std::string at = ShortestText(point);
  const std::string upperSign = shape.count ? " > " : " ≥ ";
  TailOutcome out;
  switch (tail) {
    case Tail::Lower:
      out.probability = lower;
      out.label = "P(" + v + " ≤ " + at + ")";
      out.region = {{-kInf, point}};
      break;
    case Tail::Upper:
      out.probability = upper;
      out.label = "P(" + v + upperSign + at + ")";
      out.region = {{point, kInf}};
      break;
    case Tail::TwoSided: {
      out.probability = std::min(1.0, 2 * std::min(lower, upper));
      double centre = 0;
      if (Symmetric(record->row, x, centre)) {
        const std::string distance = ShortestText(std::fabs(point - centre));
        const std::string offset = centre == 0 ? v
                                               : v + (centre < 0 ? " + " + ShortestText(-centre)
                                                                 : " - " + ShortestText(centre));
        out.label = "P(|" + offset + "| ≥ " + distance + ")";
        const double d = std::fabs(point - centre);
        out.region = {{-kInf, centre - d}, {centre + d, kInf}};
      } else {
        out.label = "2 · min(P(" + v + " ≤ " + at + "), P(" + v + upperSign + at + "))";
        out.region = {lower <= upper ? TailInterval{-kInf, point} : TailInterval{point, kInf}};
      }
      break;
    }
    case Tail::Between:
    case Tail::Outside: {
      std::optional<double> a = bound ? bound : DefaultBound(calculator, index);
      if (!a) return Refused("No second bound for this row");
      double other = *a;
      if (shape.count) other = std::floor(other);
      const Run run = RunWith(calculator, index, shape.point, other);
      if (!run.ok) return Refused(run.message);
      const double lowerA = run.results[static_cast<std::size_t>(shape.lower)];
      const double upperA = run.results[static_cast<std::size_t>(shape.upper)];
      const std::string lo = ShortestText(std::min(point, other));
      const std::string hi = ShortestText(std::max(point, other));
      // The row's tails at the two bounds; the difference is taken on the
      // side where both tails are small, so that no digits are lost.
      const double lowerMin = std::min(lower, lowerA);
      const double lowerMax = std::max(lower, lowerA);
      const double upperMin = std::min(upper, upperA);
      const double upperMax = std::max(upper, upperA);
      if (tail == Tail::Between) {
        const double p = lowerMax <= 0.5 ? lowerMax - lowerMin : upperMax - upperMin;
        out.probability = std::clamp(p, 0.0, 1.0);
        out.label = "P(" + lo + " < " + v + " ≤ " + hi + ")";
        out.region = {{std::min(point, other), std::max(point, other)}};
      } else {
        out.probability = std::min(1.0, lowerMin + upperMin);
        out.label = "P(" + v + " ≤ " + lo + " or " + v + " > " + hi + ")";
        out.region = {{-kInf, std::min(point, other)}, {std::max(point, other), kInf}};
      }
      break;
    }
  }
  out.value = ShownText(calculator, index, out.probability, false);
  out.ok = true;
  return out;
}

}  // namespace probcalc
