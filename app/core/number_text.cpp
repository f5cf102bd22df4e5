#include "app/core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace probcalc {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// An exponent's value saturates here: beyond the length of any text, so that
// adding the mantissa's digit count to it still tells an overflow from an
// underflow, and far inside the range of long long.
constexpr long long kExponentLimit = 1000000000000000000;  // 1e18

// The decimal exponent of the leading nonzero digit of an unsigned decimal
// mantissa with an exponent: enough to tell an overflow from an underflow
// when std::from_chars reports either.  Every digit counts, however long the
// mantissa.
long long LeadingExponent(std::string_view mantissa, long long exponent) {
  long long integerDigits = 0;
  long long leadingFractionZeros = 0;
  bool inFraction = false;
  bool seenNonzero = false;
  for (char c : mantissa) {
    if (c == '.') {
      if (seenNonzero) break;  // the integer digits are all counted
      inFraction = true;
    } else if (!seenNonzero && c == '0') {
      if (inFraction) ++leadingFractionZeros;
    } else {
      seenNonzero = true;
      if (inFraction) break;  // the leading zeros are all counted
      ++integerDigits;
    }
  }
  return seenNonzero && integerDigits > 0 ? exponent + integerDigits - 1
                                          : exponent - leadingFractionZeros - 1;
}

}  // namespace

NumberRead ReadNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos]))
    ++pos;
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t mantissaStart = pos;
  std::size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos]))
    ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos]))
      ++pos, ++digits;
  }
  if (digits == 0) return {};
  const std::size_t mantissaEnd = pos;

  // An exponent counts only with at least one digit after the letter and
  // its sign; otherwise the number ends before the letter.
  long long exponent = 0;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t e = pos + 1;
    bool negative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) negative = text[e++] == '-';
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) {
        if (exponent < kExponentLimit / 10) exponent = exponent * 10 + (text[e] - '0');
        ++e;
      }
      if (negative) exponent = -exponent;
      pos = e;
    }
  }

  // std::from_chars takes no leading "+"; the sign is applied afterwards.
  const bool negative = text[start] == '-';
  double magnitude = 0.0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + pos;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    const std::string_view mantissa(first, mantissaEnd - mantissaStart);
    if (LeadingExponent(mantissa, exponent) > 0) return {0.0, true, pos};
    magnitude = 0.0;  // too small for a double
  } else if (ec != std::errc() || ptr != last) {
    return {};
  }
  return {negative ? -magnitude : magnitude, false, pos};
}

std::string FormatValue(double value, std::string_view format) {
  if (!std::isfinite(value)) return {};
  const std::size_t point = format.find('.');
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(format.size() - point - 1);

  // Enough room for every integer digit of the largest double, the decimals
  // and a sign.
  std::array<char, 340> buffer;
  char* const begin = buffer.data();
  char* const end = begin + buffer.size();
  const double magnitude = std::fabs(value);
  auto [last, ec] = std::to_chars(begin, end, magnitude, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return {};

  // std::to_chars rounds a tie to even.  A tie at `decimals` places means
  // the exact value has exactly decimals + 1 places, that is magnitude times
  // 2^(decimals + 1) is an odd whole number; then round away from zero.
  const double scaled = std::ldexp(magnitude, decimals + 1);
  if (scaled < 9007199254740992.0 && scaled == std::floor(scaled) &&
      std::fmod(scaled, 2.0) == 1.0) {
    std::array<char, 340> exact;
    auto [exactLast, exactEc] = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                              std::chars_format::fixed, decimals + 1);
    if (exactEc == std::errc()) {
      // Drop the final 5 and add one unit in the last place kept.
      std::string digits(exact.data(), exactLast - 1);
      if (!digits.empty() && digits.back() == '.') digits.pop_back();
      int i = static_cast<int>(digits.size()) - 1;
      for (; i >= 0; --i) {
        char& c = digits[static_cast<std::size_t>(i)];
        if (c == '.') continue;
        if (c == '9') {
          c = '0';
        } else {
          ++c;
          break;
        }
      }
      if (i < 0) digits.insert(digits.begin(), '1');
      last = std::copy(digits.begin(), digits.end(), begin);
    }
  }

  std::string text(begin, last);
  const bool allZero = text.find_first_not_of("0.") == std::string::npos;
  if (std::signbit(value) && !allZero) text.insert(text.begin(), '-');
  return text;
}

std::string FormatAccurateValue(double value, std::string_view format) {
  const double magnitude = std::fabs(value);
  if (format != ProbabilityFormat || !(magnitude > 0 && magnitude < 1e-5)) {
    return FormatValue(value, format);
  }
  // std::to_chars writes the exponent with its sign and at least two
  // digits, and rounds to nearest; no value below 1e-5 lies exactly halfway
  // between two ten-digit decimals.
  std::array<char, 32> buffer;
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, 9);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string ShortestText(double value) {
  std::array<char, 32> buffer;
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

bool ReadWholeNumber(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

}  // namespace probcalc
