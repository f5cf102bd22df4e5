/*
 * Parses each recorded line into a row number and input texts, then recomputes the row by the
 * classic and the full-accuracy calculation instead of relying on the results in the line.
 * Repeated inputs are dropped through a set kept for the whole run, and cases that either
 * calculation rejects are passed over. For the rest it works out the error bound of the classic
 * region table and, when judging, a 50-digit reference. Each result whose two values differ by
 * more than the bound is then printed with its errors and a verdict.
 */
#include "tools/accuracy/disagreements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/core/accuracy_notes.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "tools/accuracy/accurate_reference.h"
#include "tools/accuracy/reference.h"

namespace probcalc::accuracy {

namespace {

// The texts of a line "row N: "t1" "t2" -> ...", with their \xHH escapes
// undone.
bool ParseLine(const std::string& line, int& row, std::vector<std::string>& texts) {
  // Returns false for lines of another form and for row numbers outside the table, so the caller
  // can look the row up directly. row and texts may already have been changed by then. A line
  // beginning row 8: "20" "0\x2e5" gives 8 and the texts 20 and 0.5.
  if (line.rfind("row ", 0) != 0) return false;
  row = std::atoi(line.c_str() + 4);
  const std::size_t arrow = line.find(" -> ");
  std::size_t i = line.find(':');
  if (i == std::string::npos || arrow == std::string::npos) return false;
  texts.clear();
  // Quotes past the arrow belong to the results and are left alone.
  while ((i = line.find('"', i)) != std::string::npos && i < arrow) {
    std::string text;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
        text.push_back(static_cast<char>(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16)));
        i += 3;
      } else {
        text.push_back(line[i]);
      }
    }
    texts.push_back(text);
    // Steps over the closing quote, which the next search would otherwise take for an opening one.
    ++i;
  }
  return row >= 1 && row <= kEntryCount;
}

// What the full-accuracy mode may be off by for the text it shows.
double Allowance(const std::string& text, double truth) {
  // Half a unit of the last shown digit plus a small share for the calculation itself. Text with
  // an exponent is measured at the ninth decimal of its mantissa: 1.234567890e-05 allows 0.5e-14
  // plus about 1.2e-16. Other text is measured at the tenth decimal.
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return 0.5e-10 + 1e-12 * std::max(1.0, std::fabs(truth));
  const int exponent = std::atoi(text.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - 9) + 1e-11 * std::fabs(truth);
}

// Seventeen significant digits are enough to restore the same double.
std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string Short(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.3g", v);
  return buffer;
}

}  // namespace

int ClassifyDisagreements(const std::string& path, bool judge) {
  std::ifstream file;
  if (path != "-") file.open(path);
  std::istream& in = path == "-" ? std::cin : file;
  // The same inputs reach the fuzzer many times: each is judged once.
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    int row = 0;
    std::vector<std::string> texts;
    if (!ParseLine(line, row, texts)) continue;
    const RowRecord& record = *RecordAt(row);
    if (record.accurate == nullptr) continue;
    InputVector x;
    // The texts are packed: they hold only the inputs the row uses, so next moves on only for
    // those, while i counts all four positions.
    std::size_t next = 0;
    for (int i = 0; i < 4; ++i) {
      if (!record.UsesInput(i) || next >= texts.size()) continue;
      x(i + 1) = ReadNumber(texts[next++]).value;
    }
    const EntryInputs read = x.values();
    // The key is built from the values as read, not from the texts, so two spellings of one number
    // count as the same input.
    std::string inputs;
    for (int i = 0; i < 4; ++i) {
      if (!record.UsesInput(i)) continue;
      if (!inputs.empty()) inputs += ' ';
      inputs += ShortestText(read[static_cast<std::size_t>(i)]);
    }
    if (!seen.insert(std::to_string(row) + ' ' + inputs).second) continue;
    const EntryOutcome classic = record.classic(x);
    const EntryOutcome accurate = record.accurate(x);
    if (classic.kind() != EntryOutcome::Kind::Accepted ||
        accurate.kind() != EntryOutcome::Kind::Accepted)
      continue;
    ShownResults shown{};
    ShownResults exactShown{};
    std::array<double, 3> classicValues{};
    for (std::size_t j = 0; j < 3; ++j) {
      const EntryOutcome::Slot& slot = classic.results()[j];
      if (slot.used) shown[j] = {true, slot.format == ResultFormat::Count, slot.value};
      const EntryOutcome::Slot& exact = accurate.results()[j];
      if (exact.used) exactShown[j] = {true, exact.format == ResultFormat::Count, exact.value};
      classicValues[j] = slot.value;
    }
    // As cycle_fuzz bounds it: the region's error at the larger of the two
    // calculations' sizes, with the rounding of its four digits.
    const double table = 1.001 * std::max(ClassicErrorBound(row, read, shown),
                                          ClassicErrorBound(row, read, exactShown));
    const AccuracyRegion* region = RegionOf(row, read);
    std::array<Real, 3> truth{};
    // Turns false when no reference is wanted or forming one throws; the disagreement is then
    // still printed, but without a judgement.
    bool reference = judge;
    if (judge) try {
        // The studentized range rows have no tail references of their own;
        // the classic table's reference takes DF and K as the row truncates
        // them.
        EntryInputs truncated = read;
        for (int i = 0; i < 4; ++i) {
          if (record.Truncates(i))
            truncated[static_cast<std::size_t>(i)] =
                std::floor(truncated[static_cast<std::size_t>(i)]);
        }
        truth = row == 22 || row == 23 ? Reference(row, truncated, classicValues)
                                       : AccurateReference(row, read);
      } catch (const std::exception&) {
        reference = false;
      }
    for (std::size_t j = 0; j < 3; ++j) {
      const EntryOutcome::Slot& mine = classic.results()[j];
      const EntryOutcome::Slot& exact = accurate.results()[j];
      if (!mine.used || !exact.used) continue;
      // The bound never falls below the note threshold, which is absolute for values up to 1 and
      // relative above that.
      const double bound = std::max(table, kNoteThreshold * std::max(1.0, std::fabs(exact.value)));
      // As cycle_fuzz compares them: the classic value as its box shows it,
      // against the full-accuracy value (a count as its box shows it too).
      const auto shownAs = [](const EntryOutcome::Slot& slot) {
        return ReadNumber(FormatValue(slot.value, slot.format == ResultFormat::Count
                                                      ? CountFormat
                                                      : ProbabilityFormat))
            .value;
      };
      const double shownValue = shownAs(mine);
      const double truer = exact.format == ResultFormat::Count ? shownAs(exact) : exact.value;
      if (std::fabs(shownValue - truer) <= bound) continue;
      std::cout << row << '\t' << inputs << '\t' << (region != nullptr ? region->id : "none")
                << '\t' << j + 1 << '\t' << Number(shownValue) << '\t' << Number(exact.value);
      // Dashes fill the columns that need a reference, so these lines have as many fields as the
      // judged ones.
      if (!reference) {
        std::cout << "\t-\t" << Short(std::fabs(shownValue - truer)) << '\t' << Short(bound)
                  << "\t-\t-\t" << (judge ? "no-reference" : "not-judged") << '\n';
        continue;
      }
      const double t = truth[j].convert_to<double>();
      // The subtraction is done in 50 digits and only the result is rounded to double; rounding
      // the reference first could hide an error near the last digit of a double.
      const double classicError = Real(abs(Real(shownValue) - truth[j])).convert_to<double>();
      const double accurateError = Real(abs(Real(exact.value) - truth[j])).convert_to<double>();
      const std::string text = exact.format == ResultFormat::Count
                                   ? FormatValue(exact.value, CountFormat)
                                   : FormatAccurateValue(exact.value, ProbabilityFormat);
      // A count has to match the reference exactly, so it gets no allowance.
      const double allowance = exact.format == ResultFormat::Count ? 0.0 : Allowance(text, t);
      // The full-accuracy value is tested first, so "accurate-wrong" says nothing about the
      // classic one. With an accurate error of 2e-13 against an allowance of 5e-11, and a classic
      // error of 3e-5 against a bound of 1e-5, the verdict is "hole".
      const char* verdict = accurateError > allowance ? "accurate-wrong"
                            : classicError > bound    ? "hole"
                                                      : "agree";
      std::cout << '\t' << Number(t) << '\t' << Short(classicError) << '\t' << Short(bound) << '\t'
                << Short(accurateError) << '\t' << Short(allowance) << '\t' << verdict << '\n';
    }
  }
  return 0;
}

}  // namespace probcalc::accuracy
