// The details of each row's distribution against 50-digit references
// (tests/data/details_reference.tsv, written by tools/accuracy's
// probcalc-details-reference), and the tails and intervals against the
// rows' own values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "app/core/calculator.h"
#include "app/core/details.h"
#include "app/core/number_text.h"
#include "app/core/tails.h"

#ifndef PROBCALC_TEST_DATA
#error PROBCALC_TEST_DATA must name tests/data
#endif

namespace probcalc {
namespace {

// Reads reference cases from a table, runs each through a started Calculator, and compares the
// computed details item by item, in order. The tail tests need no table: they take the accepted
// results of a row, or of the same row rerun with one input replaced, as the truth for
// ComputeTail. In every test Select and an accepted Calculate come before details or tails are
// asked for, since these work from the accepted state of the entry. A Case is one run: the entry
// number, its four input texts and the details expected from it.
struct Case {
  int entry = 0;
  std::array<std::string, 4> texts;
  std::vector<std::pair<std::string, std::string>> expected;  // label, reference
};

std::vector<Case> ReadCases() {
  // A file that cannot be opened yields no lines and so an empty list, which the caller's minimum
  // of 44 cases turns into a failure.
  std::ifstream in(std::string(PROBCALC_TEST_DATA) + "/details_reference.tsv");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');)
      f.push_back(field);
    // A full line has seven fields: entry, four input texts, label and reference. An empty text
    // between two tabs still counts as a field, so unused inputs keep their place.
    if (f.size() < 7) continue;
    const int entry = std::stoi(f[0]);
    const std::array<std::string, 4> texts = {f[1], f[2], f[3], f[4]};
    // Consecutive lines with the same entry and texts form one case. A "density" or "probability"
    // label also starts a new one, so two runs with identical inputs stay apart. The empty() test
    // must come first because back() needs an element.
    if (cases.empty() || cases.back().entry != entry || cases.back().texts != texts ||
        (f[5] == "density" || f[5] == "probability")) {
      cases.push_back({entry, texts, {}});
    }
    cases.back().expected.emplace_back(f[5], f[6]);
  }
  return cases;
}

void ExpectNear(double got, const std::string& reference, const std::string& where) {
  const double want = std::stod(reference);
  // The tolerance is absolute up to a magnitude of 1 and relative above it: a reference of 2000
  // allows 2e-6, one of 0.001 still allows 1e-9. A NaN fails, as its comparison is false.
  EXPECT_LE(std::fabs(got - want), 1e-9 * std::max(1.0, std::fabs(want)))
      << where << ": got " << ShortestText(got) << ", reference " << reference;
}

TEST(Details, EveryRowAgreesWithItsReference) {
  const std::vector<Case> cases = ReadCases();
  ASSERT_GE(cases.size(), 44U);
  Calculator calculator;
  calculator.StartUp();
  for (const Case& c : cases) {
    calculator.Select(c.entry);
    ASSERT_EQ(calculator.Calculate(c.texts).kind, CalculationReport::Kind::Accepted) << c.entry;
    const std::vector<DetailItem> items = ComputeDetails(
        c.entry, calculator.AcceptedInputs(c.entry), calculator.AcceptedResults(c.entry));
    const std::string name = std::to_string(c.entry) + " (" + c.texts[0] + ", " + c.texts[1] +
                             ", " + c.texts[2] + ", " + c.texts[3] + ")";
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(items.size(), c.expected.size()) << name;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& [label, reference] = c.expected[i];
      const DetailQuantity& q = items[i].quantity;
      const std::string where = name + " " + label;
      EXPECT_EQ(items[i].label, label) << name;
      // The words are tested before any number is parsed, since std::stod throws on "none" and
      // takes "infinite" for an infinity.
      if (reference == "none") {
        EXPECT_EQ(q.kind, DetailQuantity::Kind::None) << where;
      } else if (reference == "infinite") {
        EXPECT_EQ(q.kind, DetailQuantity::Kind::Infinite) << where;
      } else if (const auto and_ = reference.find(" and "); and_ != std::string::npos) {
        ASSERT_EQ(q.kind, DetailQuantity::Kind::Pair) << where;
        ExpectNear(q.value, reference.substr(0, and_), where);
        // The separator is five characters long: in "9 and 10" it is found at 1, so the parts are
        // "9" and the text from position 6, "10".
        ExpectNear(q.other, reference.substr(and_ + 5), where);
      } else {
        ASSERT_EQ(q.kind, DetailQuantity::Kind::Value) << where << " " << DetailText(q);
        ExpectNear(q.value, reference, where);
      }
    }
  }
}

TEST(Details, TextsFollowTheDisplayRule) {
  EXPECT_EQ(DetailText({DetailQuantity::Kind::Value, 0.5}), "0.5000000000");
  EXPECT_EQ(DetailText({DetailQuantity::Kind::Value, 1.5e-7}), "1.500000000e-07");
  EXPECT_EQ(DetailText({DetailQuantity::Kind::Pair, 9, 10, true}), "9 and 10");
  EXPECT_EQ(DetailText({DetailQuantity::Kind::None}), "none");
  EXPECT_EQ(DetailText({DetailQuantity::Kind::Infinite}), "infinite");
  EXPECT_EQ(DetailText({DetailQuantity::Kind::NotComputed}), "could not be computed");
}

// The row's results at its start texts with one input replaced.
std::array<double, 3> RowAt(int entry, int slot, const std::string& text) {
  // A calculator of its own keeps the caller's selection and accepted results untouched. The check
  // below is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  Calculator c;
  c.StartUp();
  c.Select(entry);
  std::array<std::string, 4> texts = c.Selected().InputText;
  texts[static_cast<std::size_t>(slot)] = text;
  EXPECT_EQ(c.Calculate(texts).kind, CalculationReport::Kind::Accepted);
  return c.AcceptedResults(entry);
}

TEST(Tails, ForwardRowsGiveTheirOwnTailsAndDifferences) {
  struct Row {
    // `point` is the input slot that holds the point x; `lower` and `upper` are the result slots
    // that hold its two tails.
    int entry, point, lower, upper;
  };
  for (const Row r : {Row{1, 3, 0, 1},
                      {3, 2, 1, 2},
                      {6, 2, 0, 1},
                      {8, 2, 0, 1},
                      {9, 3, 0, 1},
                      {11, 2, 0, 1},
                      {13, 2, 1, 2},
                      {15, 2, 0, 1},
                      {17, 0, 1, 2},
                      {18, 2, 1, 2},
                      {19, 1, 1, 2},
                      {20, 2, 0, 1},
                      {22, 2, 0, 1}}) {
    Calculator c;
    c.StartUp();
    c.Select(r.entry);
    ASSERT_EQ(c.Calculate(c.Selected().InputText).kind, CalculationReport::Kind::Accepted);
    const std::array<double, 3> own = c.AcceptedResults(r.entry);
    const auto lo = static_cast<std::size_t>(r.lower);
    const auto up = static_cast<std::size_t>(r.upper);
    // Equality is exact: the single tails must be the very doubles the row produced.
    EXPECT_EQ(ComputeTail(c, r.entry, Tail::Lower).probability, own[lo]) << r.entry;
    EXPECT_EQ(ComputeTail(c, r.entry, Tail::Upper).probability, own[up]) << r.entry;
    // Tails of 0.975 and 0.025 give 0.05. The cap at 1 matters only if both tails exceed one half.
    EXPECT_EQ(ComputeTail(c, r.entry, Tail::TwoSided).probability,
              std::min(1.0, 2 * std::min(own[lo], own[up])))
        << r.entry;
    const std::optional<double> a = DefaultBound(c, r.entry);
    ASSERT_TRUE(a.has_value()) << r.entry;
    // Rerunning the row with its point moved to the default bound gives the tails at the other end
    // of the interval.
    const std::array<double, 3> atA = RowAt(r.entry, r.point, ShortestText(*a));
    const TailOutcome between = ComputeTail(c, r.entry, Tail::Between);
    const TailOutcome outside = ComputeTail(c, r.entry, Tail::Outside);
    ASSERT_TRUE(between.ok) << r.entry << " " << between.message;
    ASSERT_TRUE(outside.ok) << r.entry << " " << outside.message;
    // The bound may lie on either side of the point, hence the absolute value. For row 13, with
    // ends at -1.96 and 1.96, this is about 0.975 - 0.025 = 0.95.
    const double inside = std::fabs(own[lo] - atA[lo]);
    EXPECT_NEAR(between.probability, inside, 1e-15) << r.entry;
    // The smaller lower tail belongs to the left end and the smaller upper tail to the right end,
    // whichever of them is the bound: about 0.025 + 0.025 for row 13.
    EXPECT_NEAR(outside.probability, std::min(own[lo], atA[lo]) + std::min(own[up], atA[up]), 1e-15)
        << r.entry;
    EXPECT_NEAR(between.probability + outside.probability, 1.0, 1e-12) << r.entry;
  }
}

TEST(Tails, LabelsNameTheEventAndBound) {
  Calculator c;
  c.StartUp();
  c.Select(13);
  ASSERT_EQ(c.Calculate(c.Selected().InputText).kind, CalculationReport::Kind::Accepted);
  EXPECT_EQ(ComputeTail(c, 13, Tail::Lower).label, "P(x ≤ 1.96)");
  EXPECT_EQ(ComputeTail(c, 13, Tail::Upper).label, "P(x ≥ 1.96)");
  EXPECT_EQ(ComputeTail(c, 13, Tail::TwoSided).label, "P(|x| ≥ 1.96)");
  const TailOutcome between = ComputeTail(c, 13, Tail::Between);
  EXPECT_EQ(between.label, "P(-1.96 < x ≤ 1.96)");
  EXPECT_EQ(between.value, "0.9500042097");
  // An explicit bound of -1 takes the place of the default -1.96 seen in the label above.
  EXPECT_EQ(ComputeTail(c, 13, Tail::Outside, -1).label, "P(x ≤ -1 or x > 1.96)");
  c.Select(19);
  ASSERT_EQ(c.Calculate(c.Selected().InputText).kind, CalculationReport::Kind::Accepted);
  // Row 19 words its upper tail with a strict sign, so the point 3 counts only in the lower one,
  // and its two-sided label spells out the doubled minimum instead of using |x|.
  EXPECT_EQ(ComputeTail(c, 19, Tail::Upper).label, "P(x > 3)");
  EXPECT_EQ(ComputeTail(c, 19, Tail::TwoSided).label, "2 · min(P(x ≤ 3), P(x > 3))");
  // Here the default bound lies above the point 3, unlike row 13, where it lies below.
  EXPECT_EQ(DefaultBound(c, 19), 17.0);
}

TEST(Tails, InverseRowsGiveTheQuantilesOfAlpha) {
  Calculator c;
  c.StartUp();
  c.Select(14);
  ASSERT_EQ(c.Calculate({"0", "1", "0.05", ""}).kind, CalculationReport::Kind::Accepted);
  // For an inverse row `probability` carries a quantile, not a probability. The lower one at alpha
  // = 0.05 is the row's own result 1.
  EXPECT_EQ(ComputeTail(c, 14, Tail::Lower).value, c.Selected().ResultText[1]);
  const TailOutcome upper = ComputeTail(c, 14, Tail::Upper);
  // The upper quantile cuts off alpha on the right, so it equals the row's result at 1 - 0.05 =
  // 0.95.
  EXPECT_EQ(upper.probability, RowAt(14, 2, "0.95")[1]);
  const TailOutcome pair = ComputeTail(c, 14, Tail::TwoSided);
  ASSERT_TRUE(pair.ok);
  // The two-sided pair splits alpha evenly: 0.05 / 2 = 0.025 below X1 and as much above X2, which
  // is the quantile of 0.975.
  EXPECT_EQ(pair.probability, RowAt(14, 2, "0.025")[1]);
  EXPECT_EQ(pair.second, RowAt(14, 2, "0.975")[1]);
  EXPECT_EQ(pair.label, "P(x ≤ X1) = P(x ≥ X2) = 0.025");
  EXPECT_NEAR(pair.probability, -1.9599639845, 2e-10);
  EXPECT_NEAR(pair.second, 1.9599639845, 2e-10);
  // An interval probability is refused for this inverse row.
  EXPECT_FALSE(ComputeTail(c, 14, Tail::Between).ok);
}

}  // namespace
}  // namespace probcalc
