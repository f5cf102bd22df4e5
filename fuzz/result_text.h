// What a result box may show: nothing, or a well-formed number text.
#ifndef PROBCALC_FUZZ_RESULT_TEXT_H
#define PROBCALC_FUZZ_RESULT_TEXT_H

#include <string_view>

namespace probcalc::fuzz {

// An optional "-", digits, and for the ten-decimal format "." and exactly
// ten digits; no "-" on a text that shows zero.
inline bool WellFormed(std::string_view text, bool tenDecimals) {
  if (text.empty()) return false;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  const std::size_t integerStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  if (i == integerStart) return false;
  if (tenDecimals) {
    if (i == text.size() || text[i] != '.') return false;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    if (i - fractionStart != 10) return false;
  }
  if (i != text.size()) return false;
  if (negative && text.find_first_not_of("-0.") == std::string_view::npos) return false;
  return true;
}

}  // namespace probcalc::fuzz

#endif  // PROBCALC_FUZZ_RESULT_TEXT_H
