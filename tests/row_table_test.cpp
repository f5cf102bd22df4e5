// The row table walked row by row: every record complete and in agreement
// with the catalogue's texts and with what its entries compute.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/core/accuracy_notes.h"
#include "app/core/catalogue.h"
#include "app/core/number_text.h"
#include "app/core/plot_rows.h"
#include "app/core/row_table.h"

namespace probcalc {
namespace {

class RowTableTest : public testing::Test {
 protected:
  void SetUp() override { FillCatalogue(catalogue); }
  Catalogue catalogue;
};

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST_F(RowTableTest, RecordsFollowTheCatalogueOrder) {
  ASSERT_EQ(Rows().size(), static_cast<std::size_t>(kEntryCount));
  for (int index = 1; index <= kEntryCount; ++index) {
    const RowRecord* record = RecordAt(index);
    ASSERT_NE(record, nullptr) << index;
    EXPECT_EQ(record->index(), index);
    EXPECT_EQ(&RecordOf(record->row), record);
    EXPECT_NE(record->classic, nullptr) << index;
    EXPECT_NE(record->regions, nullptr) << index;
    EXPECT_NE(BuilderOf(record->plot), nullptr) << index;
  }
  EXPECT_EQ(RecordAt(0), nullptr);
  EXPECT_EQ(RecordAt(kEntryCount + 1), nullptr);
}

TEST_F(RowTableTest, AnInverseRowNamesTheRowItInvertsAndItsProbabilityInput) {
  int inverses = 0;
  for (const RowRecord& record : Rows()) {
    const DistributionEntry& entry = catalogue[record.index()];
    const bool named = entry.Name.rfind("Inverse ", 0) == 0;
    EXPECT_EQ(record.inverse(), named) << entry.Name;
    if (!record.inverse()) {
      EXPECT_EQ(record.probabilityInput, 0) << entry.Name;
      continue;
    }
    ++inverses;
    const RowRecord& of = RecordOf(record.inverseOf);
    EXPECT_FALSE(of.inverse()) << entry.Name;
    EXPECT_EQ(entry.Name, "Inverse " + catalogue[of.index()].Name);
    // The inverse reads the parameters of its row, in the same boxes, and
    // the probability where its row reads the variable.
    ASSERT_GE(record.probabilityInput, 1);
    ASSERT_LE(record.probabilityInput, 4);
    const int p = record.probabilityInput - 1;
    EXPECT_TRUE(of.UsesInput(p)) << entry.Name;
    EXPECT_NE(entry.InputLabel[static_cast<std::size_t>(p)].find("P"), std::string::npos)
        << entry.Name;
    // (Inverse Binomial reads no X; two labels differ in their spacing only.)
    for (int i = 0; i < 4; ++i) {
      if (i == p || record.row == Row::InverseBinomial) continue;
      EXPECT_EQ(WithoutBlanks(entry.InputLabel[static_cast<std::size_t>(i)]),
                WithoutBlanks(catalogue[of.index()].InputLabel[static_cast<std::size_t>(i)]))
          << entry.Name << " input " << i + 1;
    }
  }
  EXPECT_EQ(inverses, 10);
}

TEST_F(RowTableTest, InputsAndResultsAgreeWithTheCatalogue) {
  for (const RowRecord& record : Rows()) {
    const DistributionEntry& entry = catalogue[record.index()];
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(record.UsesInput(i), entry.UsesInput(i)) << entry.Name << " input " << i + 1;
    for (int j = 0; j < 3; ++j) {
      const RowResult& result = record.results[static_cast<std::size_t>(j)];
      const std::string& label = entry.ResultLabel[static_cast<std::size_t>(j)];
      EXPECT_EQ(result.shown != Shown::None, entry.UsesResult(j)) << entry.Name << " result " << j;
      EXPECT_EQ(result.shown == Shown::Probability, label.rfind("Prob", 0) == 0)
          << entry.Name << " result " << j;
      EXPECT_LE(result.lo, result.hi);
    }
  }
}

// The classic entry at the start values: accepted, each used result in the
// format and range its record gives, and nothing in the boxes it does not use.
TEST_F(RowTableTest, TheStartValuesGiveTheResultsTheRecordDescribes) {
  for (const RowRecord& record : Rows()) {
    const DistributionEntry& entry = catalogue[record.index()];
    InputVector x;
    for (int i = 0; i < 4; ++i)
      x(i + 1) = ReadNumber(entry.InputText[static_cast<std::size_t>(i)]).value;
    const EntryOutcome outcome = record.classic(x);
    ASSERT_EQ(outcome.kind(), EntryOutcome::Kind::Accepted) << entry.Name;
    for (std::size_t j = 0; j < 3; ++j) {
      const EntryOutcome::Slot& slot = outcome.results()[j];
      const RowResult& result = record.results[j];
      EXPECT_EQ(slot.used, result.shown != Shown::None) << entry.Name << " result " << j;
      if (!slot.used) continue;
      EXPECT_EQ(slot.format == ResultFormat::Count, result.shown == Shown::Count)
          << entry.Name << " result " << j;
      EXPECT_GE(slot.value, result.lo) << entry.Name << " result " << j;
      EXPECT_LE(slot.value, result.hi) << entry.Name << " result " << j;
    }
  }
}

// The inputs a record says its entries truncate are those the classic and
// the full-accuracy entries both make whole, and no others.
TEST_F(RowTableTest, TheTruncatedInputsAreThoseTheEntriesMakeWhole) {
  for (const RowRecord& record : Rows()) {
    const DistributionEntry& entry = catalogue[record.index()];
    std::array<double, 4> start{};
    for (std::size_t i = 0; i < 4; ++i)
      start[i] = ReadNumber(entry.InputText[i]).value;
    // Each input in turn a little above its start value, which stays
    // accepted and is not whole.
    for (int i = 0; i < 4; ++i) {
      if (!record.UsesInput(i)) continue;
      std::array<double, 4> values = start;
      values[static_cast<std::size_t>(i)] += 0.25;
      for (CalculationEntry run : {record.classic, record.accurate}) {
        if (run == nullptr) continue;
        InputVector x(values);
        if (run(x).kind() == EntryOutcome::Kind::Rejected) continue;
        const double read = x.values()[static_cast<std::size_t>(i)];
        EXPECT_EQ(read != values[static_cast<std::size_t>(i)], record.Truncates(i))
            << entry.Name << " input " << i + 1;
      }
    }
  }
}

// The variable the details and tails read is the one the row's texts name:
// its point in the input box labelled with the capital letter, its lower
// tail "v <= V" and its upper tail "v >= V" (or "V <= v"), strictly "v > V"
// (or "V < v") for a count; an inverse row's quantile in a result that
// shows one.
TEST_F(RowTableTest, TheVariableIsTheOneTheTextsName) {
  for (const RowRecord& record : Rows()) {
    const DistributionEntry& entry = catalogue[record.index()];
    if (record.plot == PlotFamily::BivariateNormal) continue;
    if (record.inverse()) {
      const Shown shown = record.results[static_cast<std::size_t>(record.quantileResult)].shown;
      EXPECT_TRUE(shown == Shown::Value || shown == Shown::Count) << entry.Name;
      continue;
    }
    const RowVariable& v = record.variable;
    const std::string name = v.name;
    const std::string point(1, static_cast<char>(std::toupper(name[0])));
    ASSERT_TRUE(record.UsesInput(v.input)) << entry.Name;
    EXPECT_NE(entry.InputLabel[static_cast<std::size_t>(v.input)].find(point), std::string::npos)
        << entry.Name;
    const std::string& lower = entry.ResultLabel[static_cast<std::size_t>(v.lower)];
    const std::string& upper = entry.ResultLabel[static_cast<std::size_t>(v.upper)];
    EXPECT_NE(lower.find(name + " <= " + point), std::string::npos) << entry.Name << ": " << lower;
    const bool strict = upper.find(name + " > " + point) != std::string::npos ||
                        upper.find(point + " < " + name) != std::string::npos;
    const bool closed = upper.find(name + " >= " + point) != std::string::npos ||
                        upper.find(point + " <= " + name) != std::string::npos;
    EXPECT_TRUE(v.count ? strict : closed) << entry.Name << ": " << upper;
  }
}

TEST_F(RowTableTest, EveryRowHasAccuracyRegionsOfItsOwn) {
  for (const RowRecord& record : Rows()) {
    RegionBuilder builder(record.index());
    record.regions(builder);
    const std::vector<AccuracyRegion> regions = builder.Take();
    EXPECT_FALSE(regions.empty()) << record.index();
    for (const AccuracyRegion& region : regions) {
      EXPECT_EQ(region.row, record.index());
      EXPECT_EQ(region.id.rfind(std::to_string(record.index()) + ".", 0), 0U) << region.id;
      // A banded region reads the probability where an inverse row has it.
      if (region.probabilityInput != 0) {
        EXPECT_EQ(region.probabilityInput, record.probabilityInput) << region.id;
      }
    }
  }
}

}  // namespace
}  // namespace probcalc
