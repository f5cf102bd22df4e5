// Hard inputs for every row through the calculation cycle: far magnitudes in
// every input box, values at and just beyond each condition's boundary,
// non-whole counts, large shapes, noncentralities and degrees of freedom.
// Each calculation either shows well-formed results (probabilities in
// [0, 1]) or says why it shows none; it never shows a non-number.  That each
// one ends is what ctest's timeout checks; how fast is for the benchmarks.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/core/number_text.h"
#include "fuzz/result_text.h"
#include "tests/cycle_fixture.h"

namespace probcalc {
namespace {

// Texts put into each input box in turn, the other boxes keeping their
// start texts: the far ends of the double range, its smallest steps, the
// beyond-range texts, thousands for shapes, counts and noncentralities, and
// the bounds the conditions name (0, 1, -1, 200) with their neighbours.
const char* const kMagnitudes[] = {
    "0",
    "1e300",
    "-1e300",
    "1e-300",
    "-1e-300",
    "4e-324",
    "1e308",
    "1.7976931348623157e308",
    "1e309",
    "1000",
    "5000",
    "10000",
    "0.5",
    "2.5",
    "0.9999999999999999",
    "1.0000000000000002",
    "1",
    "-1",
    "-0.9999999999999999",
    "200",
    "201",
};

// Inputs that reach the boundaries of each row's conditions and the special
// paths of its functions, by row.
const std::vector<Inputs> kRowCases[25] = {
    {},
    // 1 Beta: A, B, NCP, X
    {{"1e-300", "1e-300", "0", "0.5"},
     {"1e300", "1", "0", "0.5"},
     {"1", "1e300", "0", "1e-300"},
     {"1000", "1000", "5000", "0.5"},
     {"0.5", "0.5", "10000", "0.9999999999"},
     {"1", "2", "0", "0"},
     {"1", "2", "0", "1"},
     {"1", "2", "1", "1.0000000000000002"},
     {"1", "2", "1e-300", "0.7"},
     {"2", "2", "0", "1e-20"},
     {"1", "1", "2000", "0.999"},
     {"2.5548331649723711e-29", "131072.02414737191", "0", "2.672064532830552e-310"}},
    // 2 Inverse Beta: A, B, NCP, P
    {{"1e-300", "1e-300", "0", "0.5"},
     {"1e300", "1e300", "0", "0.5"},
     {"1000", "1000", "5000", "0.95"},
     {"1", "2", "10000", "0.5"},
     {"1", "2", "1", "0"},
     {"1", "2", "1", "1"},
     {"1", "2", "0", "0.9999999999999999"},
     {"1", "2", "1", "1e-300"},
     {"0.01", "0.01", "0", "0.5"}},
    // 3 Binomial: N, P, X
    {{"1e300", "0.5", "5e299"},
     {"1e9", "1e-9", "1"},
     {"1e6", "0.5", "500000"},
     {"5", "1e-300", "0"},
     {"5", "0.9999999999999999", "5"},
     {"2.5", "0.5", "1.5"},
     {"1", "0.5", "1"},
     {"0.9999999999999999", "0.5", "0"},
     {"5", "0.5", "5.000000000000001"}},
    // 4 Inverse Binomial: N, P, Prob
    {{"1e300", "0.5", "0.5"},
     {"1e9", "0.5", "0.5"},
     {"1e6", "1e-300", "0.5"},
     {"5.5", "0.5", "1"},
     {"5", "0.5", "1e-300"},
     {"5", "0.5", "0.9999999999999999"},
     {"1", "0.5", "0.5"},
     {"5", "0.9999999999999999", "0.5"}},
    // 5 Bivariate Normal: h, k, r
    {{"1e300", "1e300", "0.5"},
     {"-1e300", "-1e300", "-0.5"},
     {"1e-300", "-1e-300", "0.9999999999999999"},
     {"0", "0", "-0.9999999999999999"},
     {"10", "-10", "0.999999"},
     {"40", "40", "0"},
     {"1", "2", "1"},
     {"1", "2", "-1"}},
    // 6 Chi-Square: DF, NCP, X
    {{"1", "0", "1e300"},
     {"1e300", "0", "1"},
     {"5000", "5000", "10000"},
     {"1", "10000", "10000"},
     {"1000", "1000", "1e-300"},
     {"1", "1e-300", "3.98"},
     {"0.9999999999999999", "0", "1"},
     {"50", "1900", "2000"},
     {"1", "1", "0"}},
    // 7 Inverse Chi-Square: DF, NCP, P
    {{"1", "0", "0.9999999999999999"},
     {"1e300", "0", "0.5"},
     {"5000", "5000", "0.95"},
     {"1", "10000", "0.05"},
     {"1", "1", "0"},
     {"1", "1", "1e-300"},
     {"1", "1", "1"},
     {"2000", "0", "0.9999999999"}},
    // 8 Correlation: N, Rho, R
    {{"3", "0.9999999999999999", "0.5"},
     {"1e300", "0.5", "0.5"},
     {"5000", "0.9", "0.9"},
     {"3", "-0.9999999999999999", "-0.9999999999999999"},
     {"10", "0.2", "1e-300"},
     {"1000", "0", "0.5"},
     {"3", "0.2", "1"},
     {"3", "0.2", "-1"},
     {"2.9999999999999996", "0.2", "0.5"},
     {"10", "1", "0.5"}},
    // 9 F: DF1, DF2, NCP, F
    {{"1", "1", "0", "1e300"},
     {"1e300", "1e300", "0", "1"},
     {"5000", "5000", "5000", "1"},
     {"1", "1", "10000", "1e-300"},
     {"1000", "1", "0", "1e-300"},
     {"1", "10", "1e-300", "3"},
     {"0.9999999999999999", "10", "0", "3"}},
    // 10 Inverse F: DF1, DF2, NCP, P
    {{"1", "1", "0", "0.9999999999999999"},
     {"1e300", "1e300", "0", "0.5"},
     {"5000", "5000", "5000", "0.95"},
     {"1", "10", "10000", "0.5"},
     {"1", "10", "1", "0"},
     {"1", "10", "0", "1e-300"},
     {"1", "10", "0", "1"}},
    // 11 Gamma: A, B, X
    {{"1e-300", "1", "1"},
     {"1e300", "1", "1e300"},
     {"1", "1e-300", "1e300"},
     {"1000000", "1", "1000000"},
     {"1e-300", "1e300", "1e-300"},
     {"5000", "1", "5000"}},
    // 12 Inverse Gamma: A, B, P
    {{"1e-300", "1", "0.5"},
     {"1e300", "1", "0.5"},
     {"1", "1e300", "0.5"},
     {"1", "1e-300", "0.9999999999999999"},
     {"5000", "1", "0.95"},
     {"1", "1", "0"},
     {"0.001", "1", "0.001"}},
    // 13 Normal: Mean, Sigma, X
    {{"1e300", "1e-300", "-1e300"},
     {"0", "4e-324", "1"},
     {"1e308", "-1e308", "-1e308"},
     {"-1e300", "1", "1e300"},
     {"0", "1", "40"},
     {"0", "0", "1"}},
    // 14 Inverse Normal: Mean, Sigma, P
    {{"1e308", "1e308", "0.9999999999999999"},
     {"0", "1", "1e-300"},
     {"0", "1", "4e-324"},
     {"-1e300", "-1e300", "0.5"},
     {"0", "1", "1"},
     {"0", "1", "0"}},
    // 15 T: DF, NCP, T
    {{"1", "0", "1e300"},
     {"1e300", "0", "-1e300"},
     {"1", "5000", "-5000"},
     {"5000", "5000", "5000"},
     {"1", "1e-300", "1e-300"},
     {"1", "37", "100"},
     {"10", "-1", "3"},
     {"0.5", "0", "3"}},
    // 16 Inverse T: DF, NCP, P
    {{"1", "0", "0.9999999999999999"},
     {"1", "5000", "0.5"},
     {"1e300", "0", "0.5"},
     {"1", "-1000", "1e-300"},
     {"5000", "100", "0.99"},
     {"10", "-1", "0.95"}},
    // 17 Hypergeometric: X, N, R, M
    {{"5e299", "1e300", "5e299", "5e299"},
     {"1000000", "3000000", "2000000", "1500000"},
     {"0", "1", "1", "1"},
     {"1", "1", "1", "1"},
     {"2.5", "55.9", "20.5", "4.9"},
     {"0", "1e300", "1", "1"},
     {"4", "10", "8", "6"},
     {"3", "10", "8", "6"}},
    // 18 Negative Binomial: R, P, X
    {{"1e300", "0.5", "1e300"},
     {"1000000", "1e-9", "1000000"},
     {"1", "1e-300", "1"},
     {"5", "0.9999999999999999", "5"},
     {"2.9", "0.5", "2.9"},
     {"10000", "0.5", "10000"}},
    // 19 Poisson: Mean, X
    {{"1e300", "1e300"},
     {"1e-300", "1e300"},
     {"1e300", "0"},
     {"10000", "11000"},
     {"1e7", "1e7"},
     {"1e-300", "0"}},
    // 20 Weibull: Lambda, Gamma, T
    {{"1e300", "1e300", "1e300"},
     {"1e-300", "1e-300", "1e300"},
     {"1e300", "1e-300", "1e-300"},
     {"1e-300", "1e300", "1"},
     {"1", "1e300", "1"},
     {"1", "1e300", "0.9999999999999999"}},
    // 21 Inverse Weibull: Lambda, Gamma, P
    {{"1e-300", "1e-300", "0.9999999999999999"},
     {"1e300", "1e300", "0.5"},
     {"1e-300", "1e300", "0"},
     {"1", "1e-300", "0.5"},
     {"4e-324", "1", "0.5"}},
    // 22 Studentized Range: DF, K, R
    {{"1", "200", "1e300"},
     {"1e300", "2", "1e-300"},
     {"1", "2", "1e-300"},
     {"5000", "200", "5"},
     {"1", "200", "0"},
     {"9", "200.5", "2"},
     {"9", "1.9999999999999998", "2"},
     {"9", "201", "2"},
     {"0.9999999999999999", "4", "2"}},
    // 23 Inverse Studentized Range: DF, K, P
    {{"1", "200", "0.9999999999999999"},
     {"1", "2", "1e-300"},
     {"1e300", "200", "0.5"},
     {"5000", "200", "0.99"},
     {"1", "2", "0.9999999999"},
     {"9", "4", "0"},
     {"9", "4", "1"}},
    // 24 Inverse Correlation: N, Rho, P
    {{"3", "0.9999999999999999", "0.5"},
     {"1e300", "0.5", "0.5"},
     {"5000", "-0.9", "0.9"},
     {"3", "0", "1e-300"},
     {"10", "0.2", "0"},
     {"10", "0.2", "1"},
     {"3", "0.2", "0.9999999999999999"}},
};

class HardInputTest : public CycleTest, public testing::WithParamInterface<int> {
 protected:
  // One calculation: well-formed results, or a reason and the results kept.
  void ExpectSound(int row, const Inputs& inputs) {
    calculator.Select(row);
    const std::array<std::string, 3> before = calculator.Selected().ResultText;
    Run(row, inputs);
    const DistributionEntry& entry = calculator.Selected();
    std::string context = "row " + std::to_string(row) + ":";
    for (const std::string& text : inputs)
      context += " \"" + text + "\"";
    if (last.kind != CalculationReport::Kind::Accepted) {
      EXPECT_FALSE(last.message.empty()) << context;
      EXPECT_EQ(entry.ResultText, before) << context << ": " << last.message;
      return;
    }
    EXPECT_TRUE(last.message.empty()) << context;
    for (int j = 0; j < 3; ++j) {
      if (!entry.UsesResult(j)) continue;
      const std::string& text = entry.ResultText[static_cast<std::size_t>(j)];
      const std::string& label = entry.ResultLabel[static_cast<std::size_t>(j)];
      // Inverse Binomial shows counts; every other result has ten decimals.
      EXPECT_TRUE(fuzz::WellFormed(text, row != 4))
          << context << ": " << label << " \"" << text << "\"";
      if (label.rfind("Prob", 0) == 0) {
        const double p = ReadNumber(text).value;
        EXPECT_TRUE(p >= 0 && p <= 1) << context << ": " << label << " " << text;
      }
    }
  }
};

TEST_P(HardInputTest, ShowWellFormedResultsOrSayWhy) {
  const int row = GetParam();
  const std::array<std::string, 4> start = calculator.Catalogue()[row].InputText;
  for (int i = 0; i < 4; ++i) {
    if (!calculator.Catalogue()[row].UsesInput(i)) continue;
    for (const char* magnitude : kMagnitudes) {
      Inputs inputs(start.begin(), start.end());
      inputs[static_cast<std::size_t>(i)] = magnitude;
      ExpectSound(row, inputs);
    }
  }
  for (const Inputs& inputs : kRowCases[row])
    ExpectSound(row, inputs);
}

// Inputs that once showed a malformed or impossible result or took seconds,
// with what they did.
struct FoundFault {
  int row;
  Inputs inputs;
  const char* what;
};

const FoundFault kFoundFaults[] = {
    {8, {"380502", "0.005", "0.5"}, "CorrelationCdf gave 1.0000000001: shown as -0.0000000001"},
    {7,
     {"1e306", "1e30", "0.95"},
     "the upward search ran all 32767 probes, each on the series' 30000-term limit: 7 s"},
    {7,
     {"1e306", "2e4", "0.95"},
     "the upward search ran all 32767 probes, each far below P, to no quantile: 3.5 s"},
    {22, {"200", "200", "2.0"}, "the tail came out 1.0000000009: P shown as -0.0000000009"},
    {22, {"22", "192", "2.0"}, "the tail came out 1.0000000001: P shown as -0.0000000001"},
    {22, {"22", "12", "0.1"}, "the tail came out 1.0000000002: P shown as -0.0000000002"},
};

class FoundFaultTest : public HardInputTest {};

TEST_P(FoundFaultTest, NowShowWellFormedResultsOrSayWhy) {
  const FoundFault& fault = kFoundFaults[GetParam()];
  SCOPED_TRACE(fault.what);
  ExpectSound(fault.row, fault.inputs);
}

INSTANTIATE_TEST_SUITE_P(Regressions, FoundFaultTest,
                         testing::Range(0, static_cast<int>(std::size(kFoundFaults))));

// Inputs of the classes that once took close to or beyond a second, each
// with the outcome it must keep: the same whether the slow path or the
// shortcut that now ends it gives it.  Their times are in the benchmarks
// (bench/rows.cpp).
struct SlowClass {
  int row;
  Inputs inputs;
  // The result texts shown, or for a calculation not accepted its message.
  Results shown;
  const char* why;
};

const char* const kNoFiniteResult = "could not be computed: the computation has no finite result";

const SlowClass kSlowClasses[] = {
    {7,
     {"1e307", "32767", "1e-10"},
     {kNoFiniteResult},
     "ln Gamma(DF/2) overflows: 32767 probes of a 16,000-term mixture, 4.7 s"},
    {7,
     {"6e305", "3e4", "1e-10"},
     {kNoFiniteResult},
     "the same at the low end of DF, NCP near the 30000-term limit"},
    {7, {"3e307", "34000", "5e-324"}, {kNoFiniteResult}, "the same at the high end"},
    {7, {"1e306", "1000", "1e-9"}, {kNoFiniteResult}, "the same below the far-probe check"},
    {7, {"1e307", "32767", "0"}, {"1.0000000000"}, "P = 0 needs no search"},
    {4, {"1e9", "0.5", "0.5"}, {kNoFiniteResult}, "30,000,000 terms, each 0"},
    {4, {"1e300", "0.5", "0.5"}, {kNoFiniteResult}, "the running log stays at N ln q"},
    {4,
     {"1.0376048614825846e+100", "0.0010154405695638341", "0.001"},
     {kNoFiniteResult},
     "the same for a small P"},
    {4, {"1e12", "0.5", "1e-300"}, {"0", "1000000000000"}, "reached by the first term"},
    {4, {"1e9", "1e-9", "0.5"}, {"1", "999999999"}, "reached within a few terms"},
    {18, {"1e300", "0.5", "1e300"}, {kNoFiniteResult}, "30,000,000 terms that cannot settle"},
    {18,
     {"1e30", "0.99999999999999978", "4.2911516839864211e+17"},
     {kNoFiniteResult},
     "the same with ln q near -36"},
    {18, {"1e9", "0.5", "1e9"}, {kNoFiniteResult}, "the same at 1e9"},
    {18,
     {"1.7976931348623157e+308", "0.2", "30000000"},
     {"0.0000000000", "0.0000000000", "1.0000000000"},
     "R ln p overflows: 30,000,000 terms of exp(-inf)"},
    {19, {"1e9", "1e9"}, {kNoFiniteResult}, "50,000,000 terms that cannot settle"},
    {19, {"1e300", "1e300"}, {kNoFiniteResult}, "the same with an absorbing running log"},
    {19,
     {"3.5092013294069091e+23", "1.049843373217652e+200"},
     {kNoFiniteResult},
     "the same, the count far beyond the mean"},
    {19, {"1e9", "49999999"}, {"0.0000000000", "0.0000000000", "1.0000000000"}, "every term 0"},
    {24,
     {"3", "-0.999999999", "0.95"},
     {kNoFiniteResult},
     "the work bound of the bisection, its F probabilities now taken in pairs: 0.66 s"},
    {24, {"31", ".9", "0.95"}, {"0.9464498227"}, "F probabilities in pairs"},
    {24, {"37", ".99", "0.95"}, {"could not be computed to the accuracy shown"}, "the same"},
    {8, {"10", "0.3", "0"}, {"0.1850415612", "0.8149584388"}, "an F probability fixed at 1"},
    {8, {"51", ".4", "0.5"}, {"0.8012772960", "0.1987227040"}, "F probabilities in pairs"},
};

class SlowClassTest : public CycleTest, public testing::WithParamInterface<int> {};

TEST_P(SlowClassTest, KeepsItsOutcome) {
  const SlowClass& c = kSlowClasses[GetParam()];
  SCOPED_TRACE(c.why);
  const Results shown = Run(c.row, c.inputs);
  if (last.kind == CalculationReport::Kind::Accepted) {
    EXPECT_EQ(shown, c.shown);
  } else {
    ASSERT_EQ(c.shown.size(), 1u) << last.message;
    EXPECT_NE(last.message.find(c.shown[0]), std::string::npos) << last.message;
  }
}

INSTANTIATE_TEST_SUITE_P(SlowClasses, SlowClassTest,
                         testing::Range(0, static_cast<int>(std::size(kSlowClasses))));

INSTANTIATE_TEST_SUITE_P(Rows, HardInputTest, testing::Range(1, 25),
                         [](const testing::TestParamInfo<int>& row) {
                           return "Row" + std::to_string(row.param);
                         });

}  // namespace
}  // namespace probcalc
