#include "app/core/calculator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/core/accuracy_notes.h"
#include "app/core/number_text.h"
#include "app/core/read_past.h"
#include "app/core/row_table.h"

namespace probcalc {

namespace {

// The convergence tolerance of the numeric routines for the whole run.
constexpr double kPrecision = 1e-10;

constexpr std::string_view kShownResults =
    ": the results shown are from the last accepted calculation.";

std::string FailureMessage(const std::string& label, Failure failure) {
  switch (failure) {
    case Failure::NotConverged:
      return label + " could not be computed to the accuracy shown";
    case Failure::Impossible:
      return label + " could not be computed: the method gave an impossible value";
    case Failure::NotFinite:
    case Failure::None:
      break;
  }
  return label + " could not be computed: the computation has no finite result";
}

bool HasResults(const DistributionEntry& entry) {
  for (const std::string& text : entry.ResultText) {
    if (!text.empty()) return true;
  }
  return false;
}

CalculationReport Report(CalculationReport::Kind kind, std::string message,
                         const DistributionEntry& entry) {
  CalculationReport report;
  report.kind = kind;
  report.status = message;
  report.status += HasResults(entry) ? kShownResults : std::string_view(".");
  report.message = std::move(message);
  return report;
}

constexpr std::string_view kNotAvailable =
    "Full accuracy is not available for this row yet: these results come from the classic "
    "method.";

// A shown classic value this close to the full-accuracy one needs no note:
// 1e-9, relative above 1.
constexpr double kAgreement = 1e-9;
// How much larger a later result's error must be to be quoted instead.
constexpr double kLaterWorse = 1.001;

// A difference with one significant digit, rounded up so that the note
// never claims less than the difference: "8e-3", "0.2", "20", "7e6".
std::string AboutText(double difference) {
  int exponent = static_cast<int>(std::floor(std::log10(difference)));
  auto digit =
      static_cast<long long>(std::ceil(difference / std::pow(10.0, exponent) * (1 - 1e-12)));
  if (digit >= 10) {
    digit = 1;
    ++exponent;
  }
  if (exponent < -1 || exponent > 5) return std::to_string(digit) + "e" + std::to_string(exponent);
  // Written from the digit, not from digit * 0.1, whose double prints as
  // 0.30000000000000004 for 3.
  if (exponent == -1) return "0." + std::to_string(digit);
  return ShortestText(static_cast<double>(digit) * std::pow(10.0, exponent));
}

// The note of a classic calculation measured against the full-accuracy
// values at the same inputs: where a shown value is off by more than
// kAgreement, by how much and what the full-accuracy method gives; empty
// where they agree.
std::string MeasuredNote(const EntryOutcome& classic, const EntryOutcome& accurate,
                         const std::string& hint) {
  double worst = 0;
  double worstScaled = kAgreement;
  std::string accurateText;
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& shown = classic.results()[j];
    const EntryOutcome::Slot& exact = accurate.results()[j];
    if (!shown.used || !exact.used) continue;
    const double difference = std::fabs(shown.value - exact.value);
    const double scaled = difference / std::max(1.0, std::fabs(exact.value));
    // A later result is quoted only where it is clearly the worse: P and
    // 1 - P are off by the same up to rounding, and the note should not
    // turn from one to the other with the last bit.
    if (accurateText.empty() ? scaled > worstScaled : scaled > worstScaled * kLaterWorse) {
      worstScaled = scaled;
      worst = difference;
      accurateText = FormatAccurateValue(
          exact.value, exact.format == ResultFormat::Count ? CountFormat : ProbabilityFormat);
    }
  }
  if (accurateText.empty()) return {};
  return "The classic method is off by about " + AboutText(worst) + " here; " + hint + " gives " +
         accurateText + ".";
}

}  // namespace

void Calculator::StartUp(const std::function<void()>& beforeFill) {
  Precision = kPrecision;
  if (selectedEntry_ < 1) selectedEntry_ = kStartEntry;
  if (catalogueLoaded_ == 0) {
    if (beforeFill) beforeFill();
    FillCatalogue(catalogue_);
    catalogueLoaded_ = 1;
  }
}

void Calculator::Select(int index) {
  selectedEntry_ = static_cast<std::int16_t>(index);
}

CalculationReport Calculator::Calculate(const std::array<std::string, 4>& inputTexts) {
  const int index = selectedEntry_;
  const RowRecord* record = RecordAt(index);
  if (record == nullptr) return {};
  DistributionEntry& entry = catalogue_[index];

  InputVector x;
  int outOfRange = -1;
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    entry.InputText[slot] = inputTexts[slot];
    const NumberRead read = ReadNumber(entry.InputText[slot]);
    x(i + 1) = read.value;
    if (read.outOfRange && entry.UsesInput(i) && outOfRange < 0) outOfRange = i;
  }
  if (outOfRange >= 0) {
    return Report(CalculationReport::Kind::OutOfRange,
                  "Input " + std::to_string(outOfRange + 1) + " (" +
                      entry.InputLabel[static_cast<std::size_t>(outOfRange)] +
                      ") is beyond the range of numbers",
                  entry);
  }

  // The entries truncate counts in place: the full-accuracy method beside a
  // classic one reads the inputs as the cycle read them.
  const InputVector read = x;
  const bool accurate = method_ == Method::Accurate && record->accurate != nullptr;
  const EntryOutcome outcome = accurate ? record->accurate(x) : record->classic(x);
  switch (outcome.kind()) {
    case EntryOutcome::Kind::Rejected:
      return Report(CalculationReport::Kind::Rejected,
                    "Inputs not accepted (" + std::string(outcome.conditions()) + ")", entry);
    case EntryOutcome::Kind::Failed:
      return Report(
          CalculationReport::Kind::Failed,
          FailureMessage(entry.ResultLabel.at(static_cast<std::size_t>(outcome.failedSlot())),
                         outcome.failure()),
          entry);
    case EntryOutcome::Kind::Accepted:
      break;
  }
  ShownResults shown{};
  std::array<double, 3>& values = acceptedResults_.at(static_cast<std::size_t>(index - 1));
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& slot = outcome.results()[j];
    values[j] = slot.used ? slot.value : 0.0;
    if (!slot.used) continue;
    const bool count = slot.format == ResultFormat::Count;
    const std::string_view format = count ? CountFormat : ProbabilityFormat;
    entry.ResultText[j] =
        accurate ? FormatAccurateValue(slot.value, format) : FormatValue(slot.value, format);
    shown[j] = {true, count, slot.value};
  }
  const auto slot = static_cast<std::size_t>(index - 1);
  acceptedInputs_.at(slot) = x.values();
  CalculationReport report;
  report.method = accurate ? Method::Accurate : Method::Classic;
  if (!accurate) {
    EntryOutcome measured = EntryOutcome::Rejected({});
    if (record->accurate != nullptr) {
      InputVector again = read;
      measured = record->accurate(again);
    }
    report.note = measured.kind() == EntryOutcome::Kind::Accepted
                      ? MeasuredNote(outcome, measured, accurateHint_)
                      : AccuracyNote(index, x.values(), shown);
    if (method_ == Method::Accurate)
      report.note = std::string(kNotAvailable) + (report.note.empty() ? "" : "\n") + report.note;
  }
  report.readPast = ReadPastNote(entry);
  report.status = report.readPast;
  if (!report.status.empty() && !report.note.empty()) report.status += '\n';
  report.status += report.note;
  acceptedNotes_.at(slot) = report.note;
  acceptedMethods_.at(slot) = report.method;
  return report;
}

}  // namespace probcalc
