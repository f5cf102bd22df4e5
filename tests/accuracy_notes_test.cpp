// Accuracy notes: an accepted calculation whose shown values are coarser
// than their ten decimals says so, with a bound that is not smaller than
// the true error; an accurate one says nothing.  The true values come from
// Boost.Math (and the studentized range reference of the tests).
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "app/core/accuracy_notes.h"
#include "cli/cli.h"
#include "tests/cycle_fixture.h"
#include "tests/studentized_range_reference.h"

namespace probcalc {
namespace {

namespace bm = boost::math;

constexpr std::string_view kMeasured = "The classic method is off by about ";
constexpr std::string_view kGives = " gives ";

// The largest error a note allows: half a unit of its last decimal, or
// the bound it names, or the difference from the full-accuracy value.
double ClaimedError(const std::string& note) {
  constexpr std::string_view kDecimals = "Accurate to about ";
  constexpr std::string_view kOff = "off by up to about ";
  if (note.starts_with(kDecimals)) {
    return 0.5 * std::pow(10.0, -std::stod(note.substr(kDecimals.size())));
  }
  if (const std::size_t at = note.find(kOff); at != std::string::npos) {
    return std::stod(note.substr(at + kOff.size()));
  }
  if (note.starts_with(kMeasured)) return std::stod(note.substr(kMeasured.size()));
  ADD_FAILURE() << "not a note: " << note;
  return 0;
}

struct Case {
  const char* what;
  int entry;
  Inputs inputs;
  std::vector<double> truth;  // the true values of the used result boxes
};

// Inverse binomial: the smallest count whose cumulative probability
// reaches prob, the terms formed from their logarithms so that none
// underflows on the way.
double BinomialQuantile(int n, double p, double prob) {
  double sum = 0;
  for (int x = 0; x < n; ++x) {
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(x + 1.0) - std::lgamma(n - x + 1.0) +
                    x * std::log(p) + (n - x) * std::log1p(-p));
    if (sum >= prob) return x;
  }
  return n;
}

std::vector<Case> Cases() {
  const double zTiny = bm::quantile(bm::normal(), 1e-12);
  const double range = 1 - reference::StudentizedRangeTail(2, 4, 9);
  const double t201 = bm::quantile(bm::students_t(201), 0.05);
  const double tCdf201 = bm::cdf(bm::students_t(201), -2.0);
  const double gammaHigh = bm::quantile(bm::gamma_distribution<>(2, 1), 0.9999999999);
  const double weibullLow = bm::quantile(bm::weibull(20, 1), 1e-20);
  const double fHigh = bm::quantile(bm::fisher_f(1, 1), 0.999999);
  const double binomial = BinomialQuantile(1000, 0.999, 1e-12);
  const double zDefault = bm::quantile(bm::normal(), 0.05);
  return {
      // Accurate: no note.
      {"Normal, start values",
       13,
       {},
       {1.96, bm::cdf(bm::normal(), 1.96), bm::cdf(bm::complement(bm::normal(), 1.96))}},
      {"Inverse Normal, start values", 14, {}, {zDefault, zDefault}},
      {"Weibull, start values", 20, {}, {1 - std::exp(-0.6), std::exp(-0.6)}},
      {"Gamma, start values", 11, {}, {1 - std::exp(-0.3), std::exp(-0.3)}},
      // Coarse: a note that covers the error.
      {"Inverse Normal at P = 1e-12", 14, {"0", "1", "1e-12"}, {zTiny, zTiny}},
      {"Studentized Range, start values", 22, {}, {range, 1 - range}},
      {"Inverse T above 200 degrees of freedom", 16, {"201", "0", "0.05"}, {t201}},
      {"T above 200 degrees of freedom", 15, {"201", "0", "-2"}, {tCdf201, 1 - tCdf201}},
      {"Inverse Gamma within 1e-10 of 1", 12, {"2", "1", "0.9999999999"}, {gammaHigh}},
      {"Inverse Weibull at P = 1e-20", 21, {"1", "20", "1e-20"}, {weibullLow}},
      {"Inverse F far in the upper tail", 10, {"1", "1", "0", "0.999999"}, {fHigh}},
      {"Inverse Binomial below the tolerance",
       4,
       {"1000", "0.999", "1e-12"},
       {binomial, 1000 - binomial}},
  };
}

class NoteTest : public CycleTest, public testing::WithParamInterface<Case> {};

TEST_P(NoteTest, ANoteAppearsWhereTheErrorExceedsTheThresholdAndCoversIt) {
  const Case& c = GetParam();
  const Results shown = Run(c.entry, c.inputs);
  ASSERT_EQ(last.kind, CalculationReport::Kind::Accepted) << last.message;
  ASSERT_EQ(shown.size(), c.truth.size());
  double error = 0;
  for (std::size_t j = 0; j < shown.size(); ++j)
    error = std::max(error, std::fabs(std::stod(shown[j]) - c.truth[j]));
  // The true values here are doubles: a little slack at the threshold.
  if (error < 0.5e-9) {
    EXPECT_EQ(last.note, "") << "error " << error;
  } else {
    ASSERT_GT(error, 2e-9) << "a case too close to the threshold";
    ASSERT_NE(last.note, "") << "error " << error;
    EXPECT_GE(ClaimedError(last.note), error) << last.note;
    // A note measured against the full-accuracy method names its value,
    // which is one of the true ones.
    if (last.note.starts_with(kMeasured)) {
      const double accurate = std::stod(last.note.substr(last.note.find(kGives) + kGives.size()));
      bool found = false;
      for (double truth : c.truth)
        found = found || std::fabs(accurate - truth) <= 1e-9 * std::max(1.0, std::fabs(truth));
      EXPECT_TRUE(found) << last.note;
    }
  }
  // The status line of an accepted calculation is its note.
  EXPECT_EQ(last.status, last.note);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(NoteText, SaysHowManyDecimalsHoldOrHowFarOffTheValueMayBe) {
  struct Row {
    double error;
    bool counts;
    const char* text;
  };
  const Row rows[] = {
      {2.7e-3, false, "Accurate to about 2 decimals for this row."},
      {4.9e-2, false, "Accurate to about 1 decimal for this row."},
      {4e-10, false, "Accurate to about 9 decimals for this row."},
      {6e-10, false, "Accurate to about 8 decimals for this row."},
      {0.162, false, "Not accurate to one decimal for this row: off by up to about 0.2."},
      {0.2, false, "Not accurate to one decimal for this row: off by up to about 0.2."},
      {990, false, "Not accurate to one decimal for this row: off by up to about 1e+03."},
      {1, true, "Counts off by up to about 1 for this row."},
      {989.2, true, "Counts off by up to about 990 for this row."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(NoteText(row.error, "for this row", row.counts), row.text) << row.error;
  EXPECT_EQ(AccurateDecimals(5e-3), 2);
  EXPECT_EQ(AccurateDecimals(5.0001e-3), 1);
  EXPECT_EQ(AccurateDecimals(0), 10);
}

TEST(AccuracyRegions, EveryAcceptedInputHasOneRegionAndEveryKeyIsUnique) {
  std::set<std::string> keys;
  for (const AccuracyRegion& region : AccuracyRegions()) {
    EXPECT_TRUE(keys.insert(region.id).second) << region.id;
    EXPECT_EQ(region.id.substr(0, region.id.find('.')), std::to_string(region.row));
  }
  // The start values of every row, and with each input in turn at the ends
  // of [0, 1], in the far tails or in the middle, where the row accepts it.
  for (int row = 1; row <= kEntryCount; ++row) {
    Calculator calculator;
    calculator.StartUp();
    calculator.Select(row);
    const std::array<std::string, 4> start = calculator.Selected().InputText;
    for (std::size_t i = 0; i < 4; ++i) {
      for (const char* p : {"", "0", "1", "1e-300", "0.9999999999999999", "0.5"}) {
        std::array<std::string, 4> texts = start;
        if (*p != '\0') texts[i] = p;
        if (calculator.Calculate(texts).kind != CalculationReport::Kind::Accepted) continue;
        EXPECT_NE(RegionOf(row, calculator.AcceptedInputs(row)), nullptr)
            << row << " input " << i + 1 << " = " << p;
      }
    }
  }
}

TEST(AccuracyNotes, AValueTooLargeForTenDecimalsGetsANoteOfItsOwn) {
  // In a region measured as exact, only the spacing of doubles at the
  // value's size is left: from 2^24 on it exceeds the tenth decimal.
  const EntryInputs weibull = {2, 1, 0.3, 0};
  ASSERT_EQ(MeasuredError(RegionOf(20, weibull)->id), 0);
  struct Row {
    double value;
    const char* note;
  };
  for (const Row& row :
       {Row{1e6, ""}, Row{16777216, "Accurate to about 8 decimals for values this large."},
        Row{3.5e12, "Accurate to about 3 decimals for values this large."}}) {
    ShownResults shown{};
    shown[0] = {true, false, row.value};
    EXPECT_EQ(AccuracyNote(20, weibull, shown), row.note) << row.value;
  }
}

// The region table's bound, which the cycle fuzz target holds the classic
// and full-accuracy methods to, covers the classic error at the cases above:
// the measured error of the region at the calculation's size, or 1e-9
// (relative above 1) where the table admits less.  A case where the grids
// missed the largest error keeps its row, with the reason.
TEST_P(NoteTest, TheRegionTablesBoundCoversTheClassicError) {
  const Case& c = GetParam();
  // Region 16.ncp0-dfbig.mid holds errors up to 4.609e-3 of the true
  // value's size, and at DF 201, P 0.05 the error comes to that; the bound
  // scales it by the shown value's size instead (1.6449 for 1.6525), 0.5%
  // short.
  const bool knownHole = std::string_view(c.what) == "Inverse T above 200 degrees of freedom";
  const Results shown = Run(c.entry, c.inputs);
  ASSERT_EQ(last.kind, CalculationReport::Kind::Accepted) << last.message;
  ShownResults values{};
  std::size_t k = 0;
  for (std::size_t j = 0; j < 3; ++j) {
    if (!calculator.Selected().UsesResult(static_cast<int>(j))) continue;
    values[j] = {true, shown[k].find('.') == std::string::npos,
                 calculator.AcceptedResults(c.entry)[j]};
    ++k;
  }
  const double table = ClassicErrorBound(c.entry, calculator.AcceptedInputs(c.entry), values);
  for (std::size_t j = 0; j < shown.size(); ++j) {
    const double bound = std::max(table, kNoteThreshold * std::max(1.0, std::fabs(c.truth[j])));
    const double error = std::fabs(std::stod(shown[j]) - c.truth[j]);
    if (knownHole) {
      EXPECT_GT(error, bound) << "result " << j + 1 << ": the hole is mended, drop its tag";
    } else {
      EXPECT_LE(error, bound) << "result " << j + 1;
    }
  }
}

TEST(CliNotes, ASingleCallPrintsTheNoteOnStandardErrorAndSucceeds) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli({"inverse-normal", "0", "1", "1e-12"}, in, out, err), kExitOk);
  EXPECT_EQ(out.str(), "Z Value\t-6.8724207536\nX Value\t-6.8724207536\n");
  EXPECT_EQ(err.str(),
            "note: The classic method is off by about 0.2 here; --accurate gives -7.0344838253.\n");
  std::ostringstream quietOut;
  std::ostringstream quietErr;
  EXPECT_EQ(RunCli({"normal"}, in, quietOut, quietErr), kExitOk);
  EXPECT_EQ(quietErr.str(), "");
}

// One significant digit, written as a person would: 3 * 0.1 is not 0.3 as a
// double, and the note must not print its last bits.
TEST(CliNotes, TheDifferenceIsWrittenWithOneDigit) {
  struct DigitCase {
    std::vector<std::string> args;
    std::string about;
  };
  const std::vector<DigitCase> cases = {
      {{"inverse-beta", "55", "0.7478", "49", "1e-12"}, "0.3"},
      {{"inverse-chi-square", "24", "20", "1e-12"}, "0.6"},
      {{"f", "1e300", "1.3478", "6.30748", "1"}, "0.7"},
  };
  for (const DigitCase& c : cases) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(c.args, in, out, err), kExitOk);
    EXPECT_NE(err.str().find("off by about " + c.about + " here;"), std::string::npos)
        << c.args[0] << ": " << err.str();
  }
}

TEST(CliNotes, TheBatchMessageColumnCarriesTheNoteOfAcceptedRows) {
  std::istringstream in("14,0,1,1e-12\n14,0,1,0.05\n14,0,0,0.5\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunCli({"--batch"}, in, out, err), kExitOk);
  std::vector<std::string> lines;
  std::istringstream rows(out.str());
  for (std::string line; std::getline(rows, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "14,0,1,1e-12,,ok,-6.8724207536,-6.8724207536,,The classic method is off by about 0.2 "
            "here; --accurate gives -7.0344838253.");
  EXPECT_EQ(lines[2], "14,0,1,0.05,,ok,-1.6448536270,-1.6448536270,,");
  EXPECT_EQ(lines[3], "14,0,0,0.5,,rejected,,,,\"Inputs not accepted (Sigma <> 0, 0 < P < 1)\"");
}

}  // namespace
}  // namespace probcalc
