// The text-to-number rule and the two result formats, also under a locale
// with a decimal comma.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "app/core/number_text.h"

namespace probcalc {
namespace {

struct ReadCase {
  const char* text;
  double value;
};

class ReadNumberTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTable, ReadsTheLeadingNumber) {
  const ReadCase& c = GetParam();
  const NumberRead read = ReadNumber(c.text);
  EXPECT_FALSE(read.outOfRange) << c.text;
  EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
  EXPECT_FALSE(std::signbit(read.value) && read.value == 0 && !std::signbit(c.value)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ReadNumberTable,
    testing::Values(ReadCase{"", 0}, ReadCase{"abc", 0}, ReadCase{"2.5abc", 2.5},
                    ReadCase{"1,5", 1}, ReadCase{"   -3.25", -3.25}, ReadCase{"\t+7", 7},
                    ReadCase{".5", 0.5}, ReadCase{"5.", 5}, ReadCase{"-.25", -0.25},
                    ReadCase{"1e3", 1000}, ReadCase{"1E-2", 0.01}, ReadCase{"2.5e+1x", 25},
                    ReadCase{"1e", 1}, ReadCase{"1e+", 1}, ReadCase{"3E-x", 3}, ReadCase{"1d5", 1},
                    ReadCase{"1 2", 1}, ReadCase{"0x1p3", 0}, ReadCase{"inf", 0},
                    ReadCase{"nan", 0}, ReadCase{"-", 0}, ReadCase{".", 0}, ReadCase{"+.e5", 0},
                    ReadCase{"1e-400", 0}, ReadCase{"-1e-400", -0.0},
                    ReadCase{"4e-324", 4.9406564584124654e-324},
                    ReadCase{"1.7976931348623157e308", 1.7976931348623157e308},
                    ReadCase{"0.1", 0.1}, ReadCase{"000123.4500", 123.45},
                    ReadCase{"1e-99999999999999999999", 0}, ReadCase{"0e99999", 0}));

TEST(ReadNumber, ValuesBeyondTheDoubleRangeAreOutOfRangeNotInfinite) {
  for (const char* text :
       {"1e309", "-1e309", "1.7976931348623159e308", "123456e99999999999", "0.000001e315"}) {
    const NumberRead read = ReadNumber(text);
    EXPECT_TRUE(read.outOfRange) << text;
    EXPECT_EQ(read.value, 0.0) << text;
  }
}

TEST(ReadNumber, ArbitraryBytesAndLongTexts) {
  EXPECT_EQ(ReadNumber(std::string_view("12\0"
                                        "34",
                                        5))
                .value,
            12);
  EXPECT_EQ(ReadNumber("\xC3\xA9"
                       "5")
                .value,
            0);
  EXPECT_EQ(ReadNumber(std::string(100000, '9')).outOfRange, true);
  EXPECT_EQ(ReadNumber("0." + std::string(100000, '0') + "1").value, 0);
  EXPECT_EQ(ReadNumber(std::string(100000, '0') + "1.5").value, 1.5);
}

// Every mantissa digit counts towards the size of the number, however many
// there are: a long mantissa with a large negative exponent can still lie
// beyond the range.
TEST(ReadNumber, LongMantissasWithExponentsKeepTheirSize) {
  const std::string ones(110000, '1');
  EXPECT_TRUE(ReadNumber(ones + "e-109000").outOfRange);          // about 1.1e999
  EXPECT_TRUE(ReadNumber("-" + ones + ".5e-109000").outOfRange);  // about -1.1e999
  EXPECT_EQ(ReadNumber(ones + "e-110300").value, 1.11111111111111111111111111e-301);
  const NumberRead under = ReadNumber(ones + "e-110400");  // about 1.1e-401
  EXPECT_FALSE(under.outOfRange);
  EXPECT_EQ(under.value, 0);
  EXPECT_TRUE(ReadNumber("0." + std::string(200000, '0') + "1e200310").outOfRange);  // 1e309
}

// A million random doubles (random bit patterns and values of the sizes
// inputs have) against the C library's conversions: the shortest text reads
// back to the same bits, ReadNumber reads what strtod reads, and both
// result formats give printf's exactly rounded digits up to 1e20 (ties,
// which printf rounds to even, left out).
TEST(NumberText, AgreesWithTheCLibraryOnAMillionRandomDoubles) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  char text[1200];
  for (int i = 0; i < 1000000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0:
        x = std::bit_cast<double>(random());
        if (!std::isfinite(x)) continue;
        break;
      case 1:
        x = unit(random);
        break;
      case 2:
        x = std::pow(10.0, 40 * unit(random) - 20) * (random() % 2 != 0 ? -1 : 1);
        break;
      default:
        x = static_cast<double>(random() % 2000000) / 1024 - 900;
    }
    const std::string shortest = ShortestText(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ReadNumber(shortest).value),
              std::bit_cast<std::uint64_t>(x))
        << shortest;
    std::snprintf(text, sizeof text, "%.17g", x);
    const double read = ReadNumber(text).value;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read),
              std::bit_cast<std::uint64_t>(std::strtod(text, nullptr)))
        << text;
    // (Beyond 1e20 only the integer digits differ, and printing them all
    // takes long.)
    if (std::fabs(x) > 1e20) continue;
    for (const int decimals : {10, 0}) {
      // A tie: the exact value has a 5 just after the last decimal kept
      // and nothing after it.
      std::snprintf(text, sizeof text, "%.*f", decimals + 60, std::fabs(x));
      const std::string exact = text;
      const std::size_t cut = exact.size() - 60;
      if (exact[cut] == '5' && exact.find_first_not_of('0', cut + 1) == std::string::npos) continue;
      std::snprintf(text, sizeof text, "%.*f", decimals, x);
      std::string expected = text;
      if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-')
        expected.erase(0, 1);  // no sign on a value shown as zero
      ASSERT_EQ(FormatValue(x, decimals == 10 ? ProbabilityFormat : CountFormat), expected)
          << exact;
    }
  }
}

struct FormatCase {
  double value;
  const char* probability;
  const char* count;
};

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsRoundHalfAwayFromZero) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatValue(c.value, ProbabilityFormat), c.probability) << c.value;
  EXPECT_EQ(FormatValue(c.value, CountFormat), c.count) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTable,
    testing::Values(FormatCase{0.5, "0.5000000000", "1"},
                    FormatCase{1234.5, "1234.5000000000", "1235"},
                    FormatCase{-0.25, "-0.2500000000", "0"}, FormatCase{1e-12, "0.0000000000", "0"},
                    FormatCase{-1e-12, "0.0000000000", "0"}, FormatCase{-0.0, "0.0000000000", "0"},
                    FormatCase{3, "3.0000000000", "3"}, FormatCase{2.5, "2.5000000000", "3"},
                    FormatCase{-2.5, "-2.5000000000", "-3"}, FormatCase{-0.4, "-0.4000000000", "0"},
                    // Exact ties at the tenth decimal: 2^-11 and its neighbours.
                    FormatCase{0.00048828125, "0.0004882813", "0"},
                    FormatCase{-0.00048828125, "-0.0004882813", "0"},
                    FormatCase{0.99951171875, "0.9995117188", "1"},
                    FormatCase{1e15 + 0.5, "1000000000000000.5000000000", "1000000000000001"},
                    FormatCase{0.4511883639, "0.4511883639", "0"}));

TEST(FormatValue, ShowsEveryIntegerDigit) {
  EXPECT_EQ(FormatValue(1e22, CountFormat), "10000000000000000000000");
  const std::string big = FormatValue(std::numeric_limits<double>::max(), ProbabilityFormat);
  EXPECT_EQ(big.size(), 309u + 11u);
  EXPECT_EQ(big.substr(0, 6), "179769");
  EXPECT_EQ(big.substr(big.size() - 11), ".0000000000");
  EXPECT_EQ(FormatValue(std::numeric_limits<double>::infinity(), ProbabilityFormat), "");
}

struct AccurateFormatCase {
  double value;
  const char* probability;
  const char* count;
};

class AccurateFormatTable : public testing::TestWithParam<AccurateFormatCase> {};

TEST_P(AccurateFormatTable, ExponentFormOnlyBelowTheThreshold) {
  const AccurateFormatCase& c = GetParam();
  EXPECT_EQ(FormatAccurateValue(c.value, ProbabilityFormat), c.probability) << c.value;
  EXPECT_EQ(FormatAccurateValue(c.value, CountFormat), c.count) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Accurate, AccurateFormatTable,
    testing::Values(AccurateFormatCase{1.1285884059538406e-19, "1.128588406e-19", "0"},
                    AccurateFormatCase{-1.1285884059538406e-19, "-1.128588406e-19", "0"},
                    AccurateFormatCase{3.720075976020836e-44, "3.720075976e-44", "0"},
                    // The threshold 1e-5 from both sides.
                    AccurateFormatCase{1e-5, "0.0000100000", "0"},
                    AccurateFormatCase{-1e-5, "-0.0000100000", "0"},
                    AccurateFormatCase{std::nextafter(1e-5, 0.0), "1.000000000e-05", "0"},
                    AccurateFormatCase{-std::nextafter(1e-5, 0.0), "-1.000000000e-05", "0"},
                    AccurateFormatCase{std::nextafter(1e-5, 1.0), "0.0000100000", "0"},
                    AccurateFormatCase{9.87654321012e-6, "9.876543210e-06", "0"},
                    // Three-digit exponents, up to the least normal double and below.
                    AccurateFormatCase{2.2250738585072014e-308, "2.225073859e-308", "0"},
                    AccurateFormatCase{1e-300, "1.000000000e-300", "0"},
                    AccurateFormatCase{-5.7255187e-300, "-5.725518700e-300", "0"},
                    // Never "-0", and zero keeps its fixed form.
                    AccurateFormatCase{0.0, "0.0000000000", "0"},
                    AccurateFormatCase{-0.0, "0.0000000000", "0"},
                    // The ten-decimal and whole-number formats elsewhere.
                    AccurateFormatCase{0.5, "0.5000000000", "1"},
                    AccurateFormatCase{-2.5, "-2.5000000000", "-3"},
                    AccurateFormatCase{1.9679030112, "1.9679030112", "2"},
                    AccurateFormatCase{0.99951171875, "0.9995117188", "1"},
                    AccurateFormatCase{1e15 + 0.5, "1000000000000000.5000000000",
                                       "1000000000000001"}));

TEST(FormatValue, IgnoresADecimalCommaLocale) {
  const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"};
  const char* chosen = nullptr;
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no decimal-comma locale is installed";
  std::locale::global(std::locale(chosen));
  EXPECT_EQ(*std::localeconv()->decimal_point, ',');
  EXPECT_EQ(FormatValue(0.25, ProbabilityFormat), "0.2500000000");
  EXPECT_EQ(FormatValue(1234.5, CountFormat), "1235");
  EXPECT_EQ(ReadNumber("1.5").value, 1.5);
  EXPECT_EQ(ReadNumber("1,5").value, 1);
  EXPECT_EQ(FormatAccurateValue(1.1285884059538406e-19, ProbabilityFormat), "1.128588406e-19");
  EXPECT_EQ(FormatAccurateValue(0.25, ProbabilityFormat), "0.2500000000");
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// Where the reader stops: after the number, the blanks before it counted;
// at 0 when the text does not start with one.
TEST(ReadNumber, SaysWhereTheNumberEnds) {
  struct Case {
    const char* text;
    std::size_t end;
  };
  for (const Case& c : {Case{"", 0}, Case{"abc", 0}, Case{"  ", 0}, Case{"-", 0}, Case{"1", 1},
                        Case{"1,96", 1}, Case{"1/3", 1}, Case{"  2.5 ", 5}, Case{"1e", 1},
                        Case{"1e+", 1}, Case{"1e+5x", 4}, Case{"-.5e-3)", 6}, Case{"1e999", 5},
                        Case{"1e-400 ", 6}, Case{"5.", 2}, Case{"\t+7 2", 3}}) {
    EXPECT_EQ(ReadNumber(c.text).end, c.end) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace probcalc
