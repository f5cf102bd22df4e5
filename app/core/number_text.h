// Reading numbers from the text of an input box, and writing results in the
// two formats of the result boxes.  Both are pinned to "." as the decimal
// point whatever the locale.
#ifndef PROBCALC_APP_CORE_NUMBER_TEXT_H
#define PROBCALC_APP_CORE_NUMBER_TEXT_H

#include <string>
#include <string_view>

namespace probcalc {

inline constexpr std::string_view ProbabilityFormat = "#########0.0000000000";
inline constexpr std::string_view CountFormat = "#########0";

struct NumberRead {
  double value = 0.0;
  // The text's number lies beyond the double range; value is then 0.
  bool outOfRange = false;
  // How many characters of the text were read, the blanks before the number
  // included; 0 when the text does not start with a number.
  std::size_t end = 0;
};

// The text-to-number rule: leading blanks are skipped, then an optional sign
// and digits with an optional "." and an optional exponent (E or e, optional
// sign, digits) are read as far as they form a number; the rest is ignored.
// A text that does not start with a number reads as 0.  The result is never
// infinite or NaN.
NumberRead ReadNumber(std::string_view text);

// Formats a finite value with one of the two result formats: rounded half
// away from zero to the format's decimals, every integer digit shown, no
// grouping, and no sign on a value that rounds to zero.
std::string FormatValue(double value, std::string_view format);

// The accurate mode's rule: a value shown with ProbabilityFormat whose
// magnitude is above 0 and below 1e-5 (a far tail, a quantile near 0) is
// written with ten significant digits in exponent form, "1.128588406e-19":
// a sign where negative, one digit, "." and nine decimals, "e", the
// exponent's sign and at least two exponent digits.  Every other value,
// and every count, is written as FormatValue writes it.
std::string FormatAccurateValue(double value, std::string_view format);

// The shortest text that reads back to the same double, as tables write the
// values of the input they vary ("0.1", "1e-12", "1000000").
std::string ShortestText(double value);

// A range argument of a table (From, To, Step): the whole text must be one
// finite number, with an optional "+"; unlike ReadNumber, nothing may follow.
bool ReadWholeNumber(std::string_view text, double& value);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_NUMBER_TEXT_H
