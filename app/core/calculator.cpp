#include "app/core/calculator.h"

#include <string_view>

#include "app/core/accuracy_notes.h"
#include "app/core/number_text.h"
#include "app/core/read_past.h"

namespace probcalc {

namespace {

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

void Calculator::StartUp() {
  Precision = 1e-10;
  if (SelectedEntry < 1) SelectedEntry = kStartEntry;
  if (CatalogueLoaded == 0) {
    FillCatalogue(Catalogue);
    CatalogueLoaded = 1;
  }
}

void Calculator::Select(int index) {
  SelectedEntry = static_cast<std::int16_t>(index);
}

CalculationReport Calculator::Calculate(const std::array<std::string, 4>& inputTexts) {
  const int index = SelectedEntry;
  DistributionEntry& entry = Catalogue[index];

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

  const CalculationEntry calculate = EntryFor(index);
  if (calculate == nullptr) return {};
  const EntryOutcome outcome = calculate(x);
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
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& slot = outcome.results()[j];
    if (!slot.used) continue;
    const bool count = slot.format == ResultFormat::Count;
    entry.ResultText[j] = FormatValue(slot.value, count ? CountFormat : ProbabilityFormat);
    shown[j] = {true, count, slot.value};
  }
  acceptedInputs_.at(static_cast<std::size_t>(index - 1)) = x.values();
  CalculationReport report;
  report.note = AccuracyNote(index, x.values(), shown);
  report.readPast = ReadPastNote(entry);
  report.status = report.readPast;
  if (!report.status.empty() && !report.note.empty()) report.status += '\n';
  report.status += report.note;
  acceptedNotes_.at(static_cast<std::size_t>(index - 1)) = report.note;
  return report;
}

}  // namespace probcalc
