#include "app/core/calculator.h"

#include <string_view>

#include "app/core/accuracy_notes.h"
#include "app/core/number_text.h"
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

  const EntryOutcome outcome = record->classic(x);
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
    entry.ResultText[j] = FormatValue(slot.value, count ? CountFormat : ProbabilityFormat);
    shown[j] = {true, count, slot.value};
  }
  acceptedInputs_.at(static_cast<std::size_t>(index - 1)) = x.values();
  CalculationReport report;
  report.note = AccuracyNote(index, x.values(), shown);
  report.status = report.note;
  acceptedNotes_.at(static_cast<std::size_t>(index - 1)) = report.note;
  return report;
}

}  // namespace probcalc
