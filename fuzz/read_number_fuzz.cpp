// The text-to-number rule on arbitrary bytes (any length, any encoding,
// embedded NULs), and the result formats on the values it reads:
//   - the value is never infinite or NaN, and an out-of-range text reads 0;
//   - the value is the C library's strtod of the number at the start of the
//     text (an independent conversion), an overflow is out of range and an
//     underflow reads as zero or as the same tiny value;
//   - what follows the number does not change it;
//   - every formatted text is well formed and reads back to the rounded value.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/number_text.h"
#include "fuzz/result_text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "read_number_fuzz: %s\n", what);
  std::abort();
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// The number at the start of the text as the rule reads it: blanks, a sign,
// digits with an optional point, an exponent only with digits after it.
// Empty when the text does not start with a number.
std::string_view Prefix(std::string_view text, std::size_t& blanks) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  blanks = i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && Digit(text[i]))
    ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && Digit(text[i]))
      ++i, ++digits;
  }
  if (digits == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && Digit(text[e])) {
      while (e < text.size() && Digit(text[e]))
        ++e;
      i = e;
    }
  }
  return text.substr(start, i - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const probcalc::NumberRead read = probcalc::ReadNumber(text);
  if (!std::isfinite(read.value)) Fail("a text read as infinite or NaN");
  if (read.outOfRange && read.value != 0) Fail("an out-of-range text read as a number");

  std::size_t blanks = 0;
  const std::string_view prefix = Prefix(text, blanks);
  if (read.end != (prefix.empty() ? 0 : blanks + prefix.size()))
    Fail("the reader stopped elsewhere than after the number");
  if (prefix.empty()) {
    if (read.value != 0 || read.outOfRange) Fail("a text without a number read as one");
  } else {
    // strtod reads the same syntax here: the prefix has no hexadecimal,
    // infinity or NaN form, and the "C" locale's point is ".".
    const std::string number(prefix);
    errno = 0;
    char* end = nullptr;
    const double reference = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) Fail("strtod did not read the whole number");
    if (errno == ERANGE && std::isinf(reference)) {
      if (!read.outOfRange) Fail("an overflow was not reported");
    } else if (errno == ERANGE) {
      // Underflow: zero, or the same value below the normal range.
      if (read.outOfRange || (read.value != 0 && read.value != reference))
        Fail("an underflow read wrongly");
    } else if (read.outOfRange || read.value != reference) {
      Fail("the value differs from strtod's");
    }
    // What follows the number is ignored.
    const std::string_view head = text.substr(0, blanks + prefix.size());
    const probcalc::NumberRead alone = probcalc::ReadNumber(head);
    if (alone.outOfRange != read.outOfRange ||
        std::signbit(alone.value) != std::signbit(read.value) || alone.value != read.value)
      Fail("the rest of the text changed the number");
  }

  for (const std::string_view format : {probcalc::ProbabilityFormat, probcalc::CountFormat}) {
    const std::string shown = probcalc::FormatValue(read.value, format);
    if (!probcalc::fuzz::WellFormed(shown, format == probcalc::ProbabilityFormat))
      Fail("a formatted value is malformed");
    // The shown text reads back within half a unit of its last place.
    const double back = probcalc::ReadNumber(shown).value;
    const double unit = format == probcalc::ProbabilityFormat ? 1e-10 : 1.0;
    if (std::fabs(back - read.value) > unit / 2 + std::fabs(read.value) * 1e-15)
      Fail("a formatted value does not read back to its rounding");
  }
  return 0;
}
