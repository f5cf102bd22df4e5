/*
 * Holds the fixed texts of the calculations in one constant table and copies them into a catalogue
 * that can then change while the program runs. A row's position in the table is its identity: the
 * catalogue, the selection and the stored results of Calculator all count the same order from 1,
 * so moving a row here moves it everywhere. Calculator::StartUp runs the copy once, before the
 * first Calculate, which then overwrites the input texts with what was typed.
 */
#include "app/core/catalogue.h"

namespace probcalc {

namespace {

// The rows below are initialised by position, so the field order here must match theirs. An array
// given too few texts would end in null pointers, which std::string cannot be assigned from;
// unused places are therefore written out as "".
struct Row {
  const char* name;
  const char* inputCaption;
  const char* resultCaption;
  // The order is also the order of the numbers: text i is read into x(i + 1), so Hypergeometric
  // takes X first and N second. An empty label makes UsesInput false, and Calculate then ignores
  // an out-of-range number in that box.
  std::array<const char*, 4> inputLabel;
  // Inverse Binomial starts from the answer of the Binomial row: with N = 5 and P = 0.5, Prob(0 <=
  // x <= 3) is (1 + 5 + 10 + 10) / 32 = 0.8125, which leads back to X = 3.
  std::array<const char*, 4> inputText;
  // Shares its slot numbers with ResultText; a failed calculation names the label of the slot that
  // failed.
  std::array<const char*, 3> resultLabel;
};

constexpr const char* kInverseInput = "Inverse Input";

// clang-format off
const std::array<Row, kEntryCount> kRows = {{
  {"Beta", "Input", "Beta Results",
   {"0 < A", "0 < B", "0 <= NCP", "0 < X < 1"}, {"1", "2", "0", "0.7"},
   {"Prob(0 <= x <= X)", "Prob(X <= x <= 1)", ""}},
  {"Inverse Beta", kInverseInput, "Inverse Beta Results",
   {"0 < A", "0 < B", "0 <= NCP", "0 <= P <= 1"}, {"1", "2", "0", "0.05"},
   {"Beta Value (X)", "", ""}},
  {"Binomial", "Input", "Binomial Results",
   {"1 <= N", "0 < P < 1", "0 <= X <= N", ""}, {"5", "0.5", "3", ""},
   {"Prob(x = X)", "Prob(0 <= x <= X)", "Prob(X < x <= N)"}},
  {"Inverse Binomial", kInverseInput, "Inverse Binomial Results",
   {"1 <= N", "0 < P < 1", "0 <= Prob <= 1", ""}, {"5", "0.5", "0.8125", ""},
   {"X", "N-X", ""}},
  {"Bivariate Normal", "Input", "Bivariate Normal Results",
   {"h: where X<h, X~N(0,1)", "k: where Y<k, X~N(0,1)", "r: where r=Corr(X & Y)", ""},
   {"1", "2", "0.5", ""},
   {"Prob{X<h, Y<k | r(X,Y)}", "", ""}},
  {"Chi-Square", "Input", "Chi-Square Results",
   {"1 <= DF", "0 <= NCP", "0 <= X", ""}, {"1", "0", "3.98", ""},
   {"Prob(0 <= x <= X)", "Prob(x >= X)", ""}},
  {"Inverse Chi-Square", kInverseInput, "Inverse Chi-Square Results",
   {"1 <= DF", "0 <= NCP", "0 <= P < 1", ""}, {"1", "0", "0.95", ""},
   {"Chi-Square Value (X)", "", ""}},
  {"Correlation", "Input", "Correlation Results",
   {"3 <= N", "-1 < Rho <1", "-1 <= R <= 1", ""}, {"10", "0.20", "0.5", ""},
   {"Prob(-1 <= r <= R)", "Prob(R <= r <= 1)", ""}},
  {"F", "Input", "F Results",
   {"1 <= DF1", "1 <= DF2", "0 <= NCP", "0 <= F"}, {"1", "10", "0", "3"},
   {"Prob(0 <= f <= F)", "Prob(f >= F)", ""}},
  {"Inverse F", kInverseInput, "Inverse F Results",
   {"1 <= DF1", "1 <= DF2", "0 <= NCP", "0 <= P < 1"}, {"1", "10", "0", "0.95"},
   {"F Value", "", ""}},
  {"Gamma", "Input", "Gamma Results",
   {"0 < A", "0 < B", "0 <= X", ""}, {"1", "10", "3", ""},
   {"Prob(0 <= x <= X)", "Prob(x >= X)", ""}},
  {"Inverse Gamma", kInverseInput, "Inverse Gamma Results",
   {"0 < A", "0 < B", "0 < P < 1", ""}, {"1", "10", "0.05", ""},
   {"Gamma Value (X)", "", ""}},
  {"Normal", "Input", "Normal Results",
   {"Mean", "Sigma <> 0", "X", ""}, {"0", "1", "1.96", ""},
   {"Z Value", "Prob(x <= X)", "Prob(x >= X)"}},
  {"Inverse Normal", kInverseInput, "Inverse Normal Results",
   {"Mean", "Sigma <> 0", "0 < P < 1", ""}, {"0", "1", "0.05", ""},
   {"Z Value", "X Value", ""}},
  {"T", "Input", "T Results",
   {"1 <= DF", "0 <= NCP", "T", ""}, {"10", "0", "3.0", ""},
   {"Prob(t <= T)", "Prob(t >= T)", ""}},
  {"Inverse T", kInverseInput, "Inverse T Results",
   {"1 <= DF", "0 <= NCP", "0 < P < 1", ""}, {"10", "0", "0.95", ""},
   {"T Value", "", ""}},
  {"Hypergeometric", "Input", "Hypergeometric Results",
   {"max(0,R-N+M) <= X <= min(M,R)", "1 <= N", "1 <= R <= N", "1 <= M <= N"},
   {"2", "55", "20", "4"},
   {"Prob(x = X)", "Prob(x <= X)", "Prob(x > X)"}},
  {"Negative Binomial", "Input", "Negative Binomial Results",
   {"1 <= R", "0 < P < 1", "1 <= X", ""}, {"5", "0.5", "2", ""},
   {"Prob(x = X)", "Prob(x <= X)", "Prob(x > X)"}},
  {"Poisson", "Input", "Poisson Results",
   {"0 < Mean", "0 <= X", "", ""}, {"10", "3", "", ""},
   {"Prob(x = X)", "Prob(x <= X)", "Prob(x > X)"}},
  {"Weibull", "Input", "Weibull Results",
   {"0 < Lambda", "0 < Gamma", "0 <= T", ""}, {"2", "1", "0.3", ""},
   {"Prob(0 <= t <= T)", "Prob(t >= T)", ""}},
  {"Inverse Weibull", kInverseInput, "Inverse Weibull Results",
   {"0 < Lambda", "0 < Gamma", "0 <= P < 1", ""}, {"2", "1", "0.95", ""},
   {"Weibull Value", "", ""}},
  {"Studentized Range", "Input", "Studentized Range Results",
   {"1 <= DF (MSE)", "2 <= K (No. Means) <= 200", "0 <= R (Range)", ""}, {"9", "4", "2.0", ""},
   {"Prob(0 <= r <= R)", "Prob(r >= R)", ""}},
  {"Inverse Studentized Range", kInverseInput, "Inverse Std. Range Results",
   {"1 <= DF (MSE)", "2 <= K (No. Means)<= 200", "0 < P < 1", ""}, {"9", "4", "0.95", ""},
   {"Studentized Range Value", "", ""}},
  {"Inverse Correlation", "Input", "Inverse Correlation Results",
   {"3 <= N", "-1 < Rho < 1", "0 <= P <= 1", ""}, {"10", "0.20", "0.95", ""},
   {"Correlation Value", "", ""}},
}};
// clang-format on

}  // namespace

// Filling again would put the start texts back over typed ones but leave old results standing. If
// a string copy throws midway, StartUp has not yet set its loaded flag, so its next call starts
// again from the first row.
void FillCatalogue(Catalogue& catalogue) {
  for (int index = 1; index <= kEntryCount; ++index) {
    // The table counts from 0, while the catalogue's operator[] takes 1 to 24 and subtracts 1
    // itself: index 13, the start entry, is kRows[12], "Normal".
    const Row& row = kRows[static_cast<std::size_t>(index - 1)];
    DistributionEntry& entry = catalogue[index];
    entry.Name = row.name;
    entry.InputCaption = row.inputCaption;
    entry.ResultCaption = row.resultCaption;
    for (std::size_t i = 0; i < 4; ++i) {
      entry.InputLabel[i] = row.inputLabel[i];
      entry.InputText[i] = row.inputText[i];
    }
    // Only labels are copied, since HasResults takes a non-empty ResultText as the sign of an
    // earlier accepted calculation.
    for (std::size_t j = 0; j < 3; ++j)
      entry.ResultLabel[j] = row.resultLabel[j];
  }
}

}  // namespace probcalc
