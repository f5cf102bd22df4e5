// The accurate methods against 50-digit references (tests/data/accurate_*.tsv,
// written by probcalc-accuracy --write-data): a table per family.  Each
// result is written as the accurate mode shows it and judged at the inputs as
// the row reads them:
//   - a ten-decimal text within 0.5e-10 + 1e-12 max(1, |true|);
//   - an exponent-form text within half a unit of its tenth significant digit
//     plus 1e-11 |true|;
//   - a count exactly.
// Where a true value lies below 1e-300 the row may say that it could not
// compute it; below the least normal double it must.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "numeric/accurate.h"

namespace probcalc {
namespace {

struct DataCase {
  std::string where;  // file and line, for the messages
  int row = 0;
  std::array<std::string, 4> typed;
  std::array<std::string, 3> truth;  // "-" where the row does not use the result
  std::string known;                 // why the row cannot give the values, or empty
};

void PrintTo(const DataCase& c, std::ostream* os) {
  *os << c.where;
}

std::vector<DataCase> Load(const std::string& family) {
  const std::string path = std::string(PROBCALC_TEST_DATA) + "/accurate_" + family + ".tsv";
  std::ifstream in(path);
  std::vector<DataCase> cases;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    if (fields.size() < 8) continue;
    DataCase c;
    c.where = "accurate_" + family + ".tsv:" + std::to_string(number);
    c.row = std::atoi(fields[0].c_str());
    for (std::size_t i = 0; i < 4; ++i)
      c.typed[i] = fields[1 + i];
    for (std::size_t j = 0; j < 3; ++j)
      c.truth[j] = fields[5 + j];
    if (fields.size() > 8) c.known = fields[8];
    cases.push_back(c);
  }
  return cases;
}

CalculationEntry AccurateEntryFor(int row) {
  return RecordAt(row)->accurate;
}

// How far a shown text may lie from the true value.
long double Allowance(const std::string& text, long double truth) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return 0.5e-10L + 1e-12L * std::max(1.0L, std::fabs(truth));
  const int exponent = std::atoi(text.c_str() + e + 1);
  return 0.5L * std::pow(10.0L, exponent - 9) + 1e-11L * std::fabs(truth);
}

class AccurateTable : public testing::TestWithParam<DataCase> {};

TEST_P(AccurateTable, EveryShownDigitIsRight) {
  const DataCase& c = GetParam();
  const CalculationEntry entry = AccurateEntryFor(c.row);
  ASSERT_NE(entry, nullptr) << c.where;
  InputVector x;
  for (int i = 0; i < 4; ++i)
    x(i + 1) = ReadNumber(c.typed[static_cast<std::size_t>(i)]).value;
  // A true value below 1e-300 need not be shown; below the least normal
  // double it cannot be.
  bool mayFail = false;
  bool mustFail = false;
  for (const std::string& t : c.truth) {
    if (t == "-") continue;
    // Far below the long double range a nonzero value reads as 0.
    const long double v = std::fabs(std::strtold(t.c_str(), nullptr));
    const bool nonzero = v != 0 || t != "0";
    if (nonzero && v < 1e-300L) mayFail = true;
    if (nonzero && v < std::numeric_limits<double>::min()) mustFail = true;
  }
  // A value beyond the method's reach, tagged in the table, must be
  // reported as such or be right.
  if (!c.known.empty()) mayFail = true;
  const EntryOutcome outcome = entry(x);
  ASSERT_NE(outcome.kind(), EntryOutcome::Kind::Rejected) << c.where;
  if (mustFail) {
    EXPECT_EQ(outcome.kind(), EntryOutcome::Kind::Failed) << c.where;
    EXPECT_EQ(outcome.failure(), Failure::NotConverged) << c.where;
    return;
  }
  if (outcome.kind() == EntryOutcome::Kind::Failed && mayFail) {
    EXPECT_EQ(outcome.failure(), Failure::NotConverged) << c.where;
    return;
  }
  ASSERT_EQ(outcome.kind(), EntryOutcome::Kind::Accepted)
      << c.where << ": slot " << outcome.failedSlot() << " failed";
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& slot = outcome.results()[j];
    EXPECT_EQ(slot.used, c.truth[j] != "-") << c.where << " result " << j + 1;
    if (!slot.used) continue;
    const long double truth = std::strtold(c.truth[j].c_str(), nullptr);
    const bool count = slot.format == ResultFormat::Count;
    const std::string text =
        FormatAccurateValue(slot.value, count ? CountFormat : ProbabilityFormat);
    const long double shown = std::strtold(text.c_str(), nullptr);
    if (count) {
      // N - X of a non-whole N is shown rounded as every count is.
      EXPECT_EQ(text, FormatValue(static_cast<double>(truth), CountFormat))
          << c.where << " result " << j + 1;
    } else {
      EXPECT_LE(std::fabs(shown - truth), Allowance(text, truth))
          << c.where << " result " << j + 1 << ": shown " << text << ", true " << c.truth[j];
    }
  }
}

std::string CaseName(const testing::TestParamInfo<DataCase>& info) {
  return "line" + info.param.where.substr(info.param.where.rfind(':') + 1);
}

INSTANTIATE_TEST_SUITE_P(Beta, AccurateTable, testing::ValuesIn(Load("beta")), CaseName);
INSTANTIATE_TEST_SUITE_P(Binomial, AccurateTable, testing::ValuesIn(Load("binomial")), CaseName);
INSTANTIATE_TEST_SUITE_P(Gamma, AccurateTable, testing::ValuesIn(Load("gamma")), CaseName);
INSTANTIATE_TEST_SUITE_P(Normal, AccurateTable, testing::ValuesIn(Load("normal")), CaseName);
INSTANTIATE_TEST_SUITE_P(T, AccurateTable, testing::ValuesIn(Load("t")), CaseName);
INSTANTIATE_TEST_SUITE_P(Discrete, AccurateTable, testing::ValuesIn(Load("discrete")), CaseName);
INSTANTIATE_TEST_SUITE_P(Weibull, AccurateTable, testing::ValuesIn(Load("weibull")), CaseName);
INSTANTIATE_TEST_SUITE_P(DoubleEdges, AccurateTable, testing::ValuesIn(Load("double_edges")),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(BinomialSteps, AccurateTable, testing::ValuesIn(Load("binomial_steps")),
                         CaseName);

// Far beyond DF 1e15 the noncentral t quantile is the normal quantile
// shifted by NCP, to far below the digits shown (the chi scale spreads by
// 1 / sqrt(2 DF)): the Inverse Normal cases at Sigma 1 are its references.
TEST(AccurateInverseT, AtHugeDfIsTheShiftedNormalQuantile) {
  for (const DataCase& c : Load("normal")) {
    if (c.row != 14 || c.typed[1] != "1" || c.typed[0] == "0") continue;
    for (const double df : {1e30, 1e66, 1e300}) {
      InputVector x;
      x(1) = df;
      x(2) = ReadNumber(c.typed[0]).value;
      x(3) = ReadNumber(c.typed[2]).value;
      const EntryOutcome outcome = AccurateEntryFor(16)(x);
      ASSERT_EQ(outcome.kind(), EntryOutcome::Kind::Accepted) << c.where << " at DF " << df;
      // The Inverse Normal's second result is the quantile of X.
      const long double truth = std::strtold(c.truth[1].c_str(), nullptr);
      const std::string text = FormatAccurateValue(outcome.results()[0].value, ProbabilityFormat);
      EXPECT_LE(std::fabs(std::strtold(text.c_str(), nullptr) - truth), Allowance(text, truth))
          << c.where << " at DF " << df << ": shown " << text << ", true " << c.truth[1];
    }
  }
}

// The accurate entries check their inputs, reject with the classic texts and
// truncate the counts as the classic entries do.
struct SameChecksCase {
  int row;
  std::array<double, 4> x;
};

class AccurateChecks : public testing::TestWithParam<SameChecksCase> {};

TEST_P(AccurateChecks, RejectAndTruncateAsTheClassicEntry) {
  const SameChecksCase& c = GetParam();
  InputVector classicX(c.x);
  InputVector accurateX(c.x);
  const CalculationEntry classic = RecordAt(c.row)->classic;
  const EntryOutcome expected = classic(classicX);
  const EntryOutcome got = AccurateEntryFor(c.row)(accurateX);
  EXPECT_EQ(got.kind() == EntryOutcome::Kind::Rejected,
            expected.kind() == EntryOutcome::Kind::Rejected)
      << "row " << c.row;
  EXPECT_EQ(got.conditions(), expected.conditions()) << "row " << c.row;
  EXPECT_EQ(accurateX.values(), classicX.values()) << "row " << c.row;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AccurateChecks,
    testing::Values(SameChecksCase{1, {0, 3, 0, 0.5}}, SameChecksCase{2, {2, 3, -1, 0.5}},
                    SameChecksCase{3, {10, 0.5, 11, 0}}, SameChecksCase{4, {0.5, 0.5, 0.5, 0}},
                    SameChecksCase{6, {0.5, 0, 1, 0}}, SameChecksCase{7, {2, 0, 1, 0}},
                    SameChecksCase{9, {1, 0.5, 0, 1}}, SameChecksCase{10, {1, 1, 0, 1}},
                    SameChecksCase{11, {1, 0, 1, 0}}, SameChecksCase{12, {1, 1, 1, 0}},
                    SameChecksCase{13, {0, 0, 1, 0}}, SameChecksCase{14, {0, 1, 0, 0}},
                    SameChecksCase{15, {0.5, 0, 1, 0}}, SameChecksCase{16, {2, 0, 1, 0}},
                    SameChecksCase{17, {3.7, 20.2, 10.9, 8.5}}, SameChecksCase{17, {9, 20, 10, 8}},
                    SameChecksCase{18, {10.7, 0.5, 3.9, 0}}, SameChecksCase{18, {3, 0.5, 4, 0}},
                    SameChecksCase{19, {10, 3.7, 0, 0}}, SameChecksCase{19, {0, 3, 0, 0}},
                    SameChecksCase{20, {1, 0, 1, 0}}, SameChecksCase{21, {1, 1, 1, 0}}));

// Inputs at which an accurate entry once ran for seconds (a series that no
// longer shrinks, a root search on tails that cost milliseconds each), with
// the outcome each gives now: beyond the noncentralities the rows promise,
// a failure at once; at the edge of the methods' reach, still a value.
struct ReachCase {
  int row;
  std::array<double, 4> x;
  EntryOutcome::Kind kind;
};

class AccurateReach : public testing::TestWithParam<ReachCase> {};

TEST_P(AccurateReach, EndsWithItsOutcome) {
  const ReachCase& c = GetParam();
  InputVector x(c.x);
  const EntryOutcome got = AccurateEntryFor(c.row)(x);
  EXPECT_EQ(got.kind(), c.kind) << "row " << c.row << " at " << c.x[0] << " " << c.x[1] << " "
                                << c.x[2] << " " << c.x[3];
}

constexpr EntryOutcome::Kind kFails = EntryOutcome::Kind::Failed;
constexpr EntryOutcome::Kind kGives = EntryOutcome::Kind::Accepted;

INSTANTIATE_TEST_SUITE_P(
    HardInputs, AccurateReach,
    testing::Values(
        // Noncentral chi-square past NCP 4e9: Boost's series runs through
        // its million terms at every evaluation.  Below that it still ends,
        // but a distribution function costs 5 to 10 ms from NCP 1e9 on and
        // a quantile search on it 10 to 400 ms from NCP 1e7 on: the rows
        // report at once beyond NCP 3e8 (tails) and 1e6 (quantiles), and
        // give values up to them.
        ReachCase{7, {6.45825, 1e300, 6.2526e-05, 0}, kFails},
        ReachCase{7, {2.31033, 1e300, 8.8573e-06, 0}, kFails},
        ReachCase{7, {6.45825, 1e10, 6.2526e-05, 0}, kFails},
        ReachCase{7, {6.45, 6e9, 0.3, 0}, kFails}, ReachCase{6, {6.45, 6e9, 6e9, 0}, kFails},
        ReachCase{6, {6.45, 1e20, 1e20, 0}, kFails}, ReachCase{6, {6.45, 4e9, 4e9, 0}, kFails},
        ReachCase{7, {6.45, 4e9, 0.3, 0}, kFails}, ReachCase{7, {1e9, 4e9, 0.3, 0}, kFails},
        ReachCase{6, {6.45, 3e8, 3e8, 0}, kGives}, ReachCase{7, {6.45, 1e6, 0.3, 0}, kGives},
        ReachCase{7, {1e4, 1e6, 1e-300, 0}, kGives},
        // Huge DF of the chi-square quantile.
        ReachCase{7, {1e15, 10, 0.5, 0}, kGives}, ReachCase{7, {1e20, 10, 0.5, 0}, kGives},
        ReachCase{7, {1e300, 1, 0.5, 0}, kGives},
        // The mixture at DF from 1e11: wider than its term limit (NCP 1e8 and
        // more, DF not far above it), or far above NCP (its mean's expansion).
        ReachCase{7, {129212521831.16849, 973760246.00370014, 2.2747924835271382e-10, 0}, kFails},
        ReachCase{6, {9007199254740992, 1e8, 0.027853306656780447, 0}, kFails},
        ReachCase{6, {1.3070155699003613e19, 1e9, 1e15, 0}, kFails},
        ReachCase{7, {1e30, 1e8, 0.2, 0}, kGives}, ReachCase{7, {1e12, 1e5, 0.3, 0}, kGives},
        ReachCase{6, {1e12, 1e5, 1e12, 0}, kGives},
        // A noncentral F at NCP 1e-308 whose lower tail came out 1 beside an
        // upper tail of 1/3: tails that do not make 1 are not an answer.
        ReachCase{9, {1, 1, 1e-308, 3}, kFails},
        // The correlation quantile at N 9999, Rho 0.999998, once a mixture of
        // noncentral t at noncentralities of tens of thousands (it ran for
        // minutes); the density in Fisher's z gives it at once.
        ReachCase{24, {9999, 0.999998, 0.95, 0}, kGives},
        // The F quantile beyond DF 1e15, whose search met no end.
        ReachCase{10, {70004, 1e50, 0, 0.95}, kFails},
        // The same for the beta quantile, whose inverse in Boost met no end.
        ReachCase{2, {3, 1.000002e105, 0, 0.95}, kFails},
        ReachCase{2, {1.1e162, 3, 0, 0.05}, kFails}, ReachCase{2, {91000, 1e301, 0, 0.95}, kFails},
        ReachCase{2, {3, 1e105, 1e-5, 0.95}, kFails}, ReachCase{2, {1e15, 1e15, 0, 0.5}, kGives},
        // The inverse binomial past 2^53, where neighbouring doubles lie more
        // than 1 apart; just past it the count itself lies below 2^53 and is
        // found exactly.
        ReachCase{4, {1e20, 0.5, 0.3, 0}, kFails},
        ReachCase{4, {9007199254740994, 0.5, 0.3, 0}, kGives},
        // Past a non-whole N the smallest count reaching P lies above N:
        // N - X would be a negative count of failures.
        ReachCase{4, {1.5, 0.5, 0.95, 0}, kFails}, ReachCase{4, {5.5, 0.999, 0.99, 0}, kFails},
        ReachCase{4, {5.5, 0.3, 1, 0}, kFails}, ReachCase{4, {5.5, 0.3, 0.9, 0}, kGives},
        // The noncentral beta quantile at shapes of 1e-300 and 1e-30, whose
        // distribution function fails (2.4 s before).
        ReachCase{2, {1e-300, 1e-30, 1e-9, 0.9938}, kFails},
        ReachCase{2, {1e-300, 1e-30, 1e-9, 5e-324}, kFails}, ReachCase{2, {2, 3, 1e4, 0.5}, kGives},
        // A first shape of 9.2e-14 at NCP 1158 and P below the j = 0 term
        // e^-579 of the lower tail: the root lies near e^(-1e15), below the
        // doubles, and the search took 2.7 ms to give up.
        ReachCase{2,
                  {9.1849986541399793e-14, 7.3027000881158694e-14, 1157.8965284220276,
                   7.6197297108704882e-293},
                  kFails},
        // Two shapes above 2e9: the large-shape expansion and its Poisson
        // mixture, within the noncentralities promised.
        ReachCase{1, {3e9, 3e9, 0, 0.5}, kGives}, ReachCase{1, {3e9, 3e9, 1, 0.5}, kGives},
        ReachCase{9, {1e10, 1e10, 0, 1}, kGives}, ReachCase{9, {1e10, 1e10, 1, 1}, kGives},
        ReachCase{10, {1e10, 1e10, 1, 0.5}, kGives}, ReachCase{1, {3e9, 3e9, 1e6, 0.5}, kFails},
        ReachCase{2, {3e9, 3e9, 1e6, 0.5}, kFails},
        // The noncentral beta and F beyond NCP 1e5, where no grid measures
        // them, say so at once (their quantiles took up to 229 ms there);
        // the ends of the support stay exact.
        ReachCase{1, {2, 3, 2e5, 0.5}, kFails}, ReachCase{9, {5, 10, 2e5, 3}, kFails},
        ReachCase{2, {3.34676, 7.5917, 1.9028e5, 0.191}, kFails},
        ReachCase{10, {11.7554, 27.728, 1.0236e5, 0.55006}, kFails},
        ReachCase{2, {4.38e-7, 5.3e9, 1e9, 5e-324}, kFails},
        ReachCase{10, {1, 1.5, 1e9, 1 - 0x1p-53}, kFails}, ReachCase{1, {2, 3, 2e5, 1}, kGives},
        ReachCase{2, {2, 3, 2e5, 1}, kGives}, ReachCase{9, {5, 10, 2e5, 0}, kGives},
        ReachCase{10, {5, 10, 2e5, 0}, kGives},
        // The noncentral t quantile beyond NCP 1e5, either sign.
        ReachCase{16, {10, 1e6, 0.3, 0}, kFails}, ReachCase{16, {10, -1e6, 0.3, 0}, kFails},
        ReachCase{16, {1, 1e20, 0.5, 0}, kFails}, ReachCase{16, {1, -5, 0.3, 0}, kGives}));

}  // namespace
}  // namespace probcalc
