// What a result box may show: nothing, or a well-formed number text.
#ifndef PROBCALC_FUZZ_RESULT_TEXT_H
#define PROBCALC_FUZZ_RESULT_TEXT_H

#include <cstddef>
#include <string_view>

namespace probcalc::fuzz {

namespace detail {

// The digits from text[i] on; i moves past them.
inline std::size_t Digits(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  return i - start;
}

// The accurate mode's form of a ten-decimal value of magnitude above 0 and
// below 1e-5: ten significant digits in exponent form, "1.128588406e-19"
// (an optional "-", a digit 1 to 9, "." and nine digits, "e-" and at least
// two exponent digits).
inline bool ExponentForm(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  if (i == text.size() || text[i] < '1' || text[i] > '9') return false;
  ++i;
  if (i == text.size() || text[i] != '.') return false;
  ++i;
  if (Digits(text, i) != 9) return false;
  if (text.substr(i, 2) != "e-") return false;
  i += 2;
  return Digits(text, i) >= 2 && i == text.size();
}

}  // namespace detail

// An optional "-", digits, and for the ten-decimal format "." and exactly
// ten digits; no "-" on a text that shows zero.  With `exponentForm` (the
// accurate mode), a ten-decimal result may also be in the exponent form of
// a value near 0.
inline bool WellFormed(std::string_view text, bool tenDecimals, bool exponentForm = false) {
  if (text.empty()) return false;
  if (tenDecimals && exponentForm && detail::ExponentForm(text)) return true;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  if (detail::Digits(text, i) == 0) return false;
  if (tenDecimals) {
    if (i == text.size() || text[i] != '.') return false;
    ++i;
    if (detail::Digits(text, i) != 10) return false;
  }
  if (i != text.size()) return false;
  if (negative && text.find_first_not_of("-0.") == std::string_view::npos) return false;
  return true;
}

}  // namespace probcalc::fuzz

#endif  // PROBCALC_FUZZ_RESULT_TEXT_H
