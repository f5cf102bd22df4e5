// The calculation cycle: what is stored, what is shown again, and what the
// status says when the results shown are not the answer to the inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/row_table.h"
#include "tests/cycle_fixture.h"
#include "tests/precision_scope.h"

namespace probcalc {
namespace {

using Kind = CalculationReport::Kind;

// Precision is moved to 0.5 first, so the 1e-10 found afterwards has to come from StartUp and not
// from a value that was already right.
TEST_F(CycleTest, StartUpSetsTheToleranceAndSelectsNormal) {
  Calculator fresh;
  const PrecisionScope changed(0.5);
  fresh.StartUp();
  EXPECT_EQ(Precision, 1e-10);
  EXPECT_EQ(fresh.SelectedEntry(), 13);
  EXPECT_EQ(fresh.CatalogueLoaded(), 1);
  // A later start-up keeps the selection and the slots.
  fresh.Select(20);
  // Calculate works on the selected entry, so the selection of 20 has to come first. The second
  // StartUp must then neither go back to 13 nor put the default text in place of "7".
  fresh.Calculate({"7", "1", "0.3", ""});
  fresh.StartUp();
  EXPECT_EQ(fresh.SelectedEntry(), 20);
  EXPECT_EQ(fresh.Catalogue()[20].InputText[0], "7");
}

// The text "-1 oops" is read as -1, which breaks 0 <= T. The row's earlier pair, 1 - e^(-0.6) and
// e^(-0.6), stays on show while the box keeps what was typed, so the status has to say that the
// two do not belong together.
TEST_F(CycleTest, RejectedInputsKeepTheResultsAndTheTypedText) {
  ASSERT_EQ(RunDefaults(20), (Results{"0.4511883639", "0.5488116361"}));
  EXPECT_EQ(Run(20, {"2", "1", "-1 oops"}), (Results{"0.4511883639", "0.5488116361"}));
  EXPECT_EQ(last.kind, Kind::Rejected);
  EXPECT_EQ(last.message, "Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)");
  EXPECT_EQ(last.status,
            "Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T): the results shown are from the "
            "last accepted calculation.");
  EXPECT_EQ(calculator.Catalogue()[20].InputText[2], "-1 oops");
}

// P = 1 is just outside the half-open range. Row 21 has no results yet, so the status is the
// message and a full stop, without the clause about earlier results.
TEST_F(CycleTest, RejectionBeforeAnyResultSaysNothingOfResults) {
  EXPECT_EQ(Run(21, {"2", "1", "1"}), (Results{""}));
  EXPECT_EQ(last.status, "Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= P < 1).");
}

// Each entry keeps its own slot: 20 holds 1 - e^(-1) = 0.6321205588 and 21 holds sqrt(ln 2) =
// 0.8325546112, and neither a run of the other nor a change of selection disturbs them.
TEST_F(CycleTest, SwitchingEntriesKeepsInputsAndResults) {
  ASSERT_EQ(Run(20, {"1", "2", "1"}), (Results{"0.6321205588", "0.3678794412"}));
  Run(21, {"1", "2", "0.5"});
  calculator.Select(13);
  calculator.Select(20);
  EXPECT_EQ(calculator.Selected().InputText, (std::array<std::string, 4>{"1", "2", "1", ""}));
  EXPECT_EQ(calculator.Selected().ResultText[0], "0.6321205588");
  EXPECT_EQ(calculator.Catalogue()[21].ResultText[0], "0.8325546112");
}

TEST_F(CycleTest, AllFourBoxTextsAreStoredHiddenOnesIncluded) {
  calculator.Select(20);
  const CalculationReport report = calculator.Calculate({"2", "1", "0.3", "left in box 4"});
  EXPECT_EQ(report.kind, Kind::Accepted);
  EXPECT_EQ(calculator.Catalogue()[20].InputText[3], "left in box 4");
}

// An infinite Gamma would still satisfy 0 < Gamma, so the overflow needs its own outcome, ahead of
// the row's conditions. The typed text is stored even so, and the old results stay.
TEST_F(CycleTest, AnInputBeyondTheDoubleRangeRunsNothing) {
  ASSERT_EQ(RunDefaults(20), (Results{"0.4511883639", "0.5488116361"}));
  EXPECT_EQ(Run(20, {"2", "1e400", "0.3"}), (Results{"0.4511883639", "0.5488116361"}));
  EXPECT_EQ(last.kind, Kind::OutOfRange);
  EXPECT_EQ(last.message, "Input 2 (0 < Gamma) is beyond the range of numbers");
  EXPECT_EQ(calculator.Catalogue()[20].InputText[1], "1e400");
  // The same text in a box the entry does not use is left alone.
  calculator.Select(20);
  EXPECT_EQ(calculator.Calculate({"2", "1", "0.3", "1e400"}).kind, Kind::Accepted);
}

// The rejected run with Lambda = 0 comes first to leave a status that the accepted run has to
// clear. The recorded inputs are the numbers read, with 0 for the unused fourth box.
TEST_F(CycleTest, AcceptedCalculationClearsTheStatusAndRecordsItsInputs) {
  Run(20, {"0", "1", "1"});
  ASSERT_EQ(last.kind, Kind::Rejected);
  Run(20, {"2", "1", "0.3"});
  EXPECT_EQ(last.kind, Kind::Accepted);
  EXPECT_EQ(last.status, "");
  EXPECT_EQ(calculator.AcceptedInputs(20), (std::array<double, 4>{2, 1, 0.3, 0}));
}

TEST(EntryOutcome, TurnsUnsoundValuesIntoFailures) {
  struct Case {
    double value;
    Convergence status;
    Failure failure;
  };
  Convergence limit;
  limit.limitReached = true;
  Convergence sentinel;
  sentinel.sentinel = true;
  // A probability may stray from 0 to 1 by rounding: 5e-10 outside passes, 2e-9 outside is
  // impossible. A plausible 0.5 still fails when its convergence status carries either flag,
  // because the value alone cannot show that the method gave up.
  const Case cases[] = {
      {0.5, {}, Failure::None},
      {1 + 5e-10, {}, Failure::None},
      {-5e-10, {}, Failure::None},
      {1 + 2e-9, {}, Failure::Impossible},
      {-2e-9, {}, Failure::Impossible},
      {std::nan(""), {}, Failure::NotFinite},
      {0.5, limit, Failure::NotConverged},
      {0.5, sentinel, Failure::NotConverged},
  };
  for (const Case& c : cases) {
    EntryOutcome outcome;
    outcome.Probability(1, c.value, c.status);
    EXPECT_EQ(outcome.failure(), c.failure) << c.value;
    EXPECT_EQ(outcome.kind(), c.failure == Failure::None ? EntryOutcome::Kind::Accepted
                                                         : EntryOutcome::Kind::Failed);
    EXPECT_EQ(outcome.failedSlot(), c.failure == Failure::None ? -1 : 1);
  }
  EntryOutcome quantile;
  // The last two arguments are the bounds of the value, so -0.1 falls below 0 and fails.
  quantile.Value(0, -0.1, 0.0, 1.0);
  EXPECT_EQ(quantile.failure(), Failure::Impossible);
}

// In the full-accuracy mode a row without a method of its own yet gives
// the classic results and says so first; a row with one stores its own.
TEST_F(CycleTest, TheFullAccuracyModeSaysWhereItFallsBackOnTheClassicMethod) {
  for (const RowRecord& record : Rows()) {
    calculator.SetMethod(Method::Classic);
    const Results classic = RunDefaults(record.index());
    // This has to be a copy, because the accurate run below overwrites last.
    const CalculationReport classicReport = last;
    calculator.SetMethod(Method::Accurate);
    const Results accurate = RunDefaults(record.index());
    ASSERT_EQ(last.kind, Kind::Accepted) << record.index();
    if (record.accurate != nullptr) {
      EXPECT_EQ(last.method, Method::Accurate);
      EXPECT_EQ(last.note, "") << record.index();
      continue;
    }
    // The report names the method that really produced the results, not the one asked for.
    EXPECT_EQ(last.method, Method::Classic);
    EXPECT_EQ(accurate, classic) << record.index();
    const std::string first =
        "Full accuracy is not available for this row yet: these results come from the classic "
        "method.";
    // The fallback sentence goes first and the classic note follows on a new line; with no classic
    // note there is no trailing line break.
    EXPECT_EQ(last.note, classicReport.note.empty() ? first : first + "\n" + classicReport.note);
    EXPECT_EQ(calculator.AcceptedMethod(record.index()), Method::Classic);
  }
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// An accepted calculation says which used boxes held more than the number
// read from them; blanks after a number and the hidden boxes say nothing.
TEST_F(CycleTest, TextReadPastIsSaidAfterAnAcceptedCalculation) {
  struct Case {
    Inputs inputs;  // of Normal: Mean, Sigma <> 0, X
    const char* readPast;
  };
  // Reading stops where the number stops: "1/3" gives 1, and "2e" gives 2 because an exponent
  // needs digits. "1e-400x" also reads as 0, like "abc", but it does start with a number, so its
  // message differs. The value is printed afresh (2.5) while the quoted part stays as typed
  // (2.50), cut short when long.
  const Case cases[] = {
      {{"0", "1", "1.96"}, ""},
      {{" 0 ", "1\t", "1.96  "}, ""},
      {{"0", "1", "1,96"}, "Input 3 (X) was read as 1: the text after \"1\" was ignored."},
      {{"0", "1", "1/3"}, "Input 3 (X) was read as 1: the text after \"1\" was ignored."},
      {{"0", "1", "  2.50 kg"},
       "Input 3 (X) was read as 2.5: the text after \"2.50\" was ignored."},
      {{"abc", "1", "1"}, "Input 1 (Mean) was read as 0: its text does not start with a number."},
      {{"1e-400x", "1", "1"},
       "Input 1 (Mean) was read as 0: the text after \"1e-400\" was ignored."},
      {{"0", "1", "1 2"}, "Input 3 (X) was read as 1: the text after \"1\" was ignored."},
      {{"0", "2e", "1;"},
       "Input 2 (Sigma <> 0) was read as 2: the text after \"2\" was ignored. Input 3 (X) was "
       "read as 1: the text after \"1\" was ignored."},
      {{"0", "1", "1.000000000000000000000000000001x"},
       "Input 3 (X) was read as 1: the text after \"1.0000000000000000000...\" was ignored."},
  };
  for (const Case& c : cases) {
    Run(13, c.inputs);
    ASSERT_EQ(last.kind, Kind::Accepted) << c.inputs[2];
    EXPECT_EQ(last.readPast, c.readPast) << c.inputs[0] << ' ' << c.inputs[1] << ' ' << c.inputs[2];
    // These Normal runs carry no accuracy note, so the status is the read-past text alone, or
    // empty.
    EXPECT_EQ(last.status, c.readPast);
  }
  // A hidden box is not read.
  calculator.Select(20);
  // Starting from the stored texts changes only box 4, so the three boxes in use stay acceptable.
  std::array<std::string, 4> texts = calculator.Selected().InputText;
  texts[3] = "1,5";
  EXPECT_EQ(calculator.Calculate(texts).readPast, "");
  // Nothing is said of inputs that were not accepted.
  Run(13, {"0", "0,5", "1"});
  // "0,5" is read as 0, which breaks Sigma <> 0. The rejection is reported without a word on the
  // ignored ",5".
  EXPECT_EQ(last.kind, Kind::Rejected);
  EXPECT_EQ(last.readPast, "");
}

TEST_F(CycleTest, TheReadPastSentenceComesFirstAndTheAccuracyNoteOnTheNextLine) {
  Run(22, {"9", "4", "2.0 "});
  // The blank after 2.0 is not reported, so this run gives the note by itself. "4,5" below is read
  // as 4 and repeats the same calculation, which leaves the added first sentence as the only
  // difference in the status.
  ASSERT_EQ(last.note,
            "The classic method is off by about 3e-3 here; Full accuracy (Alt+F) gives "
            "0.4782105795.");
  EXPECT_EQ(last.status, last.note);
  Run(22, {"9", "4,5", "2.0"});
  EXPECT_EQ(last.status,
            "Input 2 (2 <= K (No. Means) <= 200) was read as 4: the text after \"4\" was "
            "ignored.\nThe classic method is off by about 3e-3 here; Full accuracy (Alt+F) gives "
            "0.4782105795.");
  // The accuracy note kept for the copy is the note alone.
  EXPECT_EQ(calculator.AcceptedNote(22), last.note);
}

}  // namespace
}  // namespace probcalc
