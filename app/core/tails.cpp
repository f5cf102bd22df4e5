/*
 * Turns the stored results of an accepted calculation into one tail or interval, with its label,
 * its text and its region for the picture. ComputeTail looks up the row's record and hands inverse
 * rows to InverseTail and the bivariate normal to BivariateTail; it answers the other rows itself.
 * The plain tails reuse stored results, while anything needing another input value runs on a copy
 * of the calculator, so the caller's stays unchanged. DefaultBound supplies the second bound when
 * the caller gives none, and it shares Support with PointOf so that both keep to the same limits.
 */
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

// The values a forward row accepts at its point, given its other inputs.
void Support(const RowVariable& v, const std::array<double, 4>& x, double& lo, double& hi) {
  // The record's fixed limits come first and the other inputs can only narrow them. For the
  // surplus, x[1] is the population: with 10 there and 7 and 6 in the other two slots, the point
  // is at least 7 - 10 + 6 = 3.
  lo = v.lo;
  hi = v.hi;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if ((v.hiInputs >> i & 1U) != 0) hi = std::min(hi, x[i]);
  }
  if (v.sampleSurplus) lo = std::max(lo, x[2] - x[1] + x[3]);
}

bool Accurate(const Calculator& calculator, int index) {
  return calculator.AcceptedMethod(index) == Method::Accurate;
}

// `count` describes the value being printed, not the row's variable: a probability from a count
// row is still printed with the probability format. The formatter follows the method of the stored
// results, so a tail is printed in the same way as they are.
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

// Only `slot` is replaced; the other texts are those the catalogue holds for the row. Taking the
// accepted method matters because callers combine this run with stored results, and a difference
// between two methods would mix their errors.
Run RunWith(const Calculator& calculator, int index, int slot, double value) {
  Calculator copy = calculator;
  copy.Select(index);
  copy.SetMethod(calculator.AcceptedMethod(index));
  std::array<std::string, 4> texts = calculator.Catalogue()[index].InputText;
  texts[static_cast<std::size_t>(slot)] = ShortestText(value);
  const CalculationReport report = copy.Calculate(texts);
  Run run;
  if (report.kind != CalculationReport::Kind::Accepted) {
    // The message names the value because it was derived here, and the user may never have typed
    // it. `results` stays at zero, so callers must test `ok` first.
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
  const RowVariable& shape = RecordOf(record.inverseOf).variable;
  const int slot = record.quantileResult;
  const bool count = record.results[static_cast<std::size_t>(slot)].shown == Shown::Count;
  // The record numbers the probability input from 1 and the arrays start at 0. An inverse row has
  // 1 to 4 here, so the slot cannot become negative.
  const int given = record.probabilityInput - 1;
  const double p = calculator.AcceptedInputs(index)[static_cast<std::size_t>(given)];
  const std::string v = shape.name;
  // Runs the inverse row at another probability. `q` is written only on success and `message` only
  // on failure, so a caller can return its outcome at once with `ok` still false.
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
      // A count's cumulative probability rises in jumps and may step over P, so the label promises
      // an inequality where a continuous variable has equality.
      out.label = "P(" + v + (count ? " ≤ X) ≥ " : " ≤ X) = ") + ShortestText(p);
      out.value = entry.ResultText[static_cast<std::size_t>(slot)];
      out.region = {{-kInf, out.probability}};
      out.ok = true;
      return out;
    case Tail::Upper: {
      double q = 0;
      // The upper tail is P where the lower one is 1 - P: for P = 0.05 this asks for the 0.95
      // quantile. For a count, P(x ≤ q) ≥ 0.95 gives P(x > q) ≤ 0.05, hence the turned sign in the
      // label.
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
      // P is split equally: 0.05 gives the quantiles at 0.025 and 0.975. If the first run fails
      // the second is not made, so the message belongs to the first failure.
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

TailOutcome BivariateTail(const Calculator& calculator, int index, Tail tail) {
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
    // Both signs must change in the same run, which is why RunWith, replacing a single slot, does
    // not serve here. The remaining texts stay as they are, since turning both variables round
    // leaves their correlation unchanged.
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

// Whether the row is symmetric at inputs x, and about which centre.
bool Symmetric(const RowRecord& record, const std::array<double, 4>& x, double& centre) {
  // `centre` has a meaning only when the result is true: it is left alone for a row without
  // symmetry, but already written when the `whileZero` input turns out not to be 0.
  const RowSymmetry& symmetry = record.symmetry;
  if (!symmetry.symmetric) return false;
  centre = symmetry.centreInput < 0 ? 0 : x[static_cast<std::size_t>(symmetry.centreInput)];
  return symmetry.whileZero < 0 || x[static_cast<std::size_t>(symmetry.whileZero)] == 0;
}

// The distribution's mean, or its median where it has no mean.
std::optional<double> Centre(int index, const std::array<double, 4>& x,
                             const std::array<double, 3>& results) {
  // Positions 1 and 5 of the details list are the mean and the median, so this depends on the
  // order ComputeDetails uses. A median given as a pair counts as its midpoint: 3 and 4 give 3.5.
  const std::vector<DetailItem> details = ComputeDetails(index, x, results);
  const DetailQuantity& mean = details.at(1).quantity;
  const DetailQuantity& median = details.at(5).quantity;
  if (mean.kind == DetailQuantity::Kind::Value) return mean.value;
  if (median.kind == DetailQuantity::Kind::Value) return median.value;
  if (median.kind == DetailQuantity::Kind::Pair) return (median.value + median.other) / 2;
  return std::nullopt;
}

}  // namespace

std::optional<PointShape> PointOf(const Calculator& calculator, int index) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr || record->inverse() || record->row == Row::BivariateNormal) {
    return std::nullopt;
  }
  const RowVariable& shape = record->variable;
  PointShape point;
  point.slot = shape.input;
  point.count = shape.count;
  Support(shape, calculator.AcceptedInputs(index), point.lo, point.hi);
  // The upper limit may come from an input with a fraction; a limit of 10.7 allows whole numbers
  // up to 10. An infinite limit passes through unchanged.
  if (shape.count) point.hi = std::floor(point.hi);
  return point;
}

std::optional<double> DefaultBound(const Calculator& calculator, int index) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr || record->inverse() || record->plot == PlotFamily::BivariateNormal) {
    return std::nullopt;
  }
  const std::array<double, 4>& x = calculator.AcceptedInputs(index);
  const RowVariable& shape = record->variable;
  double centre = 0;
  if (!Symmetric(*record, x, centre)) {
    // The centre does not move with the point: a drag of X asks for it at
    // every step, and the last one found is kept.
    std::array<double, 4> parameters = x;
    // Zeroing the point's slot makes the key equal for all positions of X, so that only a change
    // of row or of another input causes a new search.
    parameters[static_cast<std::size_t>(shape.input)] = 0;
    thread_local struct {
      // Index 0 is no row, so the first call on each thread cannot match. An empty centre is kept
      // as well, and is not searched for again.
      int index = 0;
      std::array<double, 4> parameters{};
      std::optional<double> centre;
    } last;
    if (last.index != index || last.parameters != parameters) {
      last = {index, parameters, Centre(index, x, calculator.AcceptedResults(index))};
    }
    if (!last.centre) return std::nullopt;
    centre = *last.centre;
  }
  // Mirrors X in the centre: centre 5 and X = 7.2 give 2.8. Counts are rounded before the clamp,
  // so the result cannot be rounded out of the limits; centre 2 and X = 7 give -3, which becomes 0
  // where the lower limit is 0. std::clamp requires `lo` not above `hi`.
  double a = 2 * centre - x[static_cast<std::size_t>(shape.input)];
  if (shape.count) a = std::round(a);
  double lo = 0;
  double hi = 0;
  Support(shape, x, lo, hi);
  if (shape.count) hi = std::floor(hi);
  return std::clamp(a, lo, hi);
}

TailOutcome ComputeTail(const Calculator& calculator, int index, Tail tail,
                        std::optional<double> bound) {
  const RowRecord* record = RecordAt(index);
  if (record == nullptr) return Refused("No such row");
  if (record->inverse()) return InverseTail(calculator, *record, tail);
  if (record->plot == PlotFamily::BivariateNormal) return BivariateTail(calculator, index, tail);

  const RowVariable& shape = record->variable;
  const std::array<double, 4>& x = calculator.AcceptedInputs(index);
  const std::array<double, 3>& results = calculator.AcceptedResults(index);
  const double point = x[static_cast<std::size_t>(shape.input)];
  const double lower = results[static_cast<std::size_t>(shape.lower)];
  const double upper = results[static_cast<std::size_t>(shape.upper)];
  const std::string v = shape.name;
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
      // Tails of 0.975 and 0.025 give 0.05. For a symmetric row this equals the probability of
      // lying at least as far from the centre as X, so both branches below share it and differ
      // only in label and region. The cap holds when both stored tails come out just above 0.5.
      out.probability = std::min(1.0, 2 * std::min(lower, upper));
      double centre = 0;
      if (Symmetric(*record, x, centre)) {
        const std::string distance = ShortestText(std::fabs(point - centre));
        // The sign is chosen by hand to avoid a double minus: centre -2 reads "x + 2" and centre 3
        // reads "x - 3".
        const std::string offset = centre == 0 ? v
                                               : v + (centre < 0 ? " + " + ShortestText(-centre)
                                                                 : " - " + ShortestText(centre));
        out.label = "P(|" + offset + "| ≥ " + distance + ")";
        const double d = std::fabs(point - centre);
        out.region = {{-kInf, centre - d}, {centre + d, kInf}};
      } else {
        out.label = "2 · min(P(" + v + " ≤ " + at + "), P(" + v + upperSign + at + "))";
        // The picture gets only the smaller tail, although the probability is twice its area;
        // equal tails choose the lower one.
        out.region = {lower <= upper ? TailInterval{-kInf, point} : TailInterval{point, kInf}};
      }
      break;
    }
    case Tail::Between:
    case Tail::Outside: {
      std::optional<double> a = bound ? bound : DefaultBound(calculator, index);
      if (!a) return Refused("No second bound for this row");
      double other = *a;
      // A whole-number variable has P(x ≤ 3.7) = P(x ≤ 3), so a fractional bound is lowered, not
      // rounded. A bound from the caller is not clamped: if the row does not accept it, the run's
      // message is returned.
      if (shape.count) other = std::floor(other);
      const Run run = RunWith(calculator, index, shape.input, other);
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
        // Lower tails of 0.02 and 0.3 give 0.28 directly. Far to the right, upper tails of 3e-12
        // and 1e-12 give 2e-12, where the lower tails are both so near 1 that their difference
        // would be mostly rounding.
        const double p = lowerMax <= 0.5 ? lowerMax - lowerMin : upperMax - upperMin;
        out.probability = std::clamp(p, 0.0, 1.0);
        out.label = "P(" + lo + " < " + v + " ≤ " + hi + ")";
        out.region = {{std::min(point, other), std::max(point, other)}};
      } else {
        // The smaller lower tail belongs to the left bound and the smaller upper tail to the right
        // one, so it does not matter which of X and A is larger. Bounds of ±1.96 on a standard
        // normal give 0.025 + 0.025 = 0.05.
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
