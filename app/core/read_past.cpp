/*
 * Rereads the stored text of each used input with ReadNumber and, where something other than
 * blanks follows the number, adds a sentence that quotes what was read.
 */
#include "app/core/read_past.h"

#include <string_view>

#include "app/core/number_text.h"

namespace probcalc {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A number text as the sentence quotes it: whole up to a length that fits a
// status line, its start and "..." beyond.
std::string Quoted(std::string_view number) {
  constexpr std::size_t kLongest = 24;
  if (number.size() <= kLongest) return std::string(number);
  // 21 characters and the three dots make 24 again.
  return std::string(number.substr(0, kLongest - 3)) + "...";
}

}  // namespace

std::string ReadPastNote(const DistributionEntry& entry) {
  std::string note;
  for (int i = 0; i < 4; ++i) {
    if (!entry.UsesInput(i)) continue;
    const auto slot = static_cast<std::size_t>(i);
    const std::string_view text = entry.InputText[slot];
    const NumberRead read = ReadNumber(text);
    std::size_t rest = read.end;
    while (rest < text.size() && IsBlank(text[rest]))
      ++rest;
    // An empty or all-blank text also reaches its end here and gets no sentence.
    if (rest == text.size()) continue;

    std::string sentence =
        "Input " + std::to_string(i + 1) + " (" + entry.InputLabel[slot] + ") was read as ";
    if (read.end == 0) {
      sentence += "0: its text does not start with a number.";
    } else {
      std::size_t start = 0;
      // Needs no length check: the character at rest is not blank and stops the scan.
      while (IsBlank(text[start]))
        ++start;
      // A negative zero also equals 0, so it is written without its sign.
      sentence += (read.value == 0 ? std::string("0") : ShortestText(read.value)) +
                  ": the text after \"" + Quoted(text.substr(start, read.end - start)) +
                  "\" was ignored.";
    }
    if (!note.empty()) note += ' ';
    note += sentence;
  }
  return note;
}

}  // namespace probcalc
