// The catalogue as filled at start-up: which inputs and results each row
// uses, and the texts that are easy to get subtly wrong.
#include <gtest/gtest.h>

#include <set>

#include "app/core/catalogue.h"

namespace probcalc {
namespace {

class CatalogueTest : public testing::Test {
 protected:
  void SetUp() override { FillCatalogue(catalogue); }
  Catalogue catalogue;
};

int Count(const DistributionEntry& entry, bool inputs) {
  int used = 0;
  for (int i = 0; i < (inputs ? 4 : 3); ++i)
    used += (inputs ? entry.UsesInput(i) : entry.UsesResult(i));
  return used;
}

TEST_F(CatalogueTest, EachRowUsesItsInputsAndResults) {
  // Four inputs for Beta, F and their inverses (two shapes or degrees of
  // freedom, the noncentrality, X or P) and for Hypergeometric, two for
  // Poisson, three for the others; three results for the four discrete rows
  // and Normal, one for Bivariate Normal and for the inverses but Inverse
  // Binomial and Inverse Normal, two for the others.
  const std::set<int> fourInputs = {1, 2, 9, 10, 17};
  const std::set<int> twoInputs = {19};
  const std::set<int> threeResults = {3, 13, 17, 18, 19};
  const std::set<int> oneResult = {2, 5, 7, 10, 12, 16, 21, 23, 24};
  for (int index = 1; index <= kEntryCount; ++index) {
    const DistributionEntry& entry = catalogue[index];
    const int inputs = fourInputs.count(index) ? 4 : twoInputs.count(index) ? 2 : 3;
    const int results = threeResults.count(index) ? 3 : oneResult.count(index) ? 1 : 2;
    EXPECT_EQ(Count(entry, true), inputs) << entry.Name;
    EXPECT_EQ(Count(entry, false), results) << entry.Name;
    // Used slots come first; unused ones have no start text.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(entry.UsesInput(i), i < inputs) << entry.Name << " input " << i;
      EXPECT_EQ(entry.InputText[static_cast<std::size_t>(i)].empty(), !entry.UsesInput(i))
          << entry.Name << " input " << i;
    }
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(entry.UsesResult(j), j < results) << entry.Name;
    EXPECT_EQ(entry.HelpContextId, 0);
    for (const std::string& text : entry.ResultText)
      EXPECT_EQ(text, "");
  }
}

TEST_F(CatalogueTest, CaptionsFollowTheEntryNames) {
  for (int index = 1; index <= kEntryCount; ++index) {
    const DistributionEntry& entry = catalogue[index];
    const bool inverse = entry.Name.rfind("Inverse ", 0) == 0;
    // Entry 24 is an inverse whose input frame is captioned "Input".
    EXPECT_EQ(entry.InputCaption, inverse && index != 24 ? "Inverse Input" : "Input") << index;
    if (index != 23) {
      EXPECT_EQ(entry.ResultCaption, entry.Name + " Results") << index;
    }
  }
  EXPECT_EQ(catalogue[23].ResultCaption, "Inverse Std. Range Results");
}

TEST_F(CatalogueTest, TextsWithTheirOddSpacingAreExact) {
  EXPECT_EQ(catalogue[8].InputLabel[1], "-1 < Rho <1");
  EXPECT_EQ(catalogue[24].InputLabel[1], "-1 < Rho < 1");
  EXPECT_EQ(catalogue[22].InputLabel[1], "2 <= K (No. Means) <= 200");
  EXPECT_EQ(catalogue[23].InputLabel[1], "2 <= K (No. Means)<= 200");
  EXPECT_EQ(catalogue[5].ResultLabel[0], "Prob{X<h, Y<k | r(X,Y)}");
  EXPECT_EQ(catalogue[5].InputLabel[1], "k: where Y<k, X~N(0,1)");
  EXPECT_EQ(catalogue[17].InputLabel[0], "max(0,R-N+M) <= X <= min(M,R)");
  EXPECT_EQ(catalogue[8].InputText[1], "0.20");
  EXPECT_EQ(catalogue[15].InputText[2], "3.0");
}

TEST_F(CatalogueTest, StartEntryIsNormal) {
  const DistributionEntry& normal = catalogue[kStartEntry];
  EXPECT_EQ(normal.Name, "Normal");
  EXPECT_EQ(normal.InputText, (std::array<std::string, 4>{"0", "1", "1.96", ""}));
  EXPECT_EQ(normal.ResultLabel,
            (std::array<std::string, 3>{"Z Value", "Prob(x <= X)", "Prob(x >= X)"}));
}

TEST_F(CatalogueTest, FillingAgainKeepsNothingButTheTables) {
  catalogue[20].InputText[0] = "typed";
  catalogue[20].ResultText[0] = "0.1";
  FillCatalogue(catalogue);
  EXPECT_EQ(catalogue[20].InputText[0], "2");
  // Result slots are not written by filling.
  EXPECT_EQ(catalogue[20].ResultText[0], "0.1");
}

}  // namespace
}  // namespace probcalc
