// The whole calculation cycle as the window feeds it: an entry index and four
// arbitrary box texts.  Every result box a row uses shows nothing or a
// well-formed number, a probability lies in [0, 1], a calculation that is not
// accepted stores nothing and says why, and the same inputs give the same
// outcome again.
//
// Input layout: the first byte picks the entry (1 to 24); the rest is split
// at line feeds into the four texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "fuzz/result_text.h"

namespace {

using probcalc::CalculationReport;
using probcalc::DistributionEntry;

[[noreturn]] void Fail() {
  std::abort();
}

void CheckShown(const DistributionEntry& entry, int index, bool accepted) {
  for (std::size_t j = 0; j < 3; ++j) {
    if (!entry.UsesResult(static_cast<int>(j))) continue;
    const std::string& text = entry.ResultText[j];
    if (text.empty()) {
      if (accepted) Fail();  // an accepted calculation fills every result it uses
      continue;
    }
    if (!probcalc::fuzz::WellFormed(text, index != 4)) Fail();
    if (entry.ResultLabel[j].rfind("Prob", 0) == 0) {
      const double p = probcalc::ReadNumber(text).value;
      if (p < 0 || p > 1) Fail();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int index = data[0] % probcalc::kEntryCount + 1;
  std::array<std::string, 4> texts;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::string& text : texts) {
    const std::size_t end = rest.find('\n');
    text = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  probcalc::Calculator calculator;
  calculator.StartUp();
  calculator.Select(index);
  const std::array<std::string, 3> before = calculator.Selected().ResultText;
  const CalculationReport report = calculator.Calculate(texts);
  const DistributionEntry& entry = calculator.Selected();
  const bool accepted = report.kind == CalculationReport::Kind::Accepted;
  if (accepted != report.message.empty()) Fail();
  if (!accepted && entry.ResultText != before) Fail();
  if (entry.InputText != texts) Fail();
  CheckShown(entry, index, accepted);

  // The numeric functions keep no state: the same inputs give the same
  // outcome.
  const std::array<std::string, 3> shown = entry.ResultText;
  const CalculationReport again = calculator.Calculate(texts);
  if (again.kind != report.kind || again.message != report.message) Fail();
  if (accepted && calculator.Selected().ResultText != shown) Fail();
  return 0;
}
