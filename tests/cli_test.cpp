// The command line: single calculations, exit codes, CSV batches and the
// list, run through RunCli with string streams, and the program itself for
// errors of reading and writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/core/catalogue.h"
#include "cli/cli.h"

namespace probcalc {
namespace {

// Filled by position in Cli, in the order exit code, standard output, standard error, so a field
// added or moved here has to be added or moved in that return as well.
struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// Calls RunCli in this process with string streams in place of the standard ones. The arguments
// begin after the program name, and `input` matters only to a batch that reads its rows from
// standard input.
CliRun Cli(const std::vector<std::string>& args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(Cli, SingleCalculationPrintsLabelTabText) {
  // The index, either case and surrounding blanks name the same entry. With no inputs given, the
  // start texts 2, 1 and 0.3 apply: 1 - exp(-(2 * 0.3)) = 0.4511883639.
  for (const char* name : {"20", "weibull", "WEIBULL", " Weibull "}) {
    const CliRun run = Cli({name});
    EXPECT_EQ(run.code, kExitOk) << name;
    EXPECT_EQ(run.out, "Prob(0 <= t <= T)\t0.4511883639\nProb(t >= T)\t0.5488116361\n") << name;
    EXPECT_EQ(run.err, "");
  }
  // A hyphen stands for the blank in a name. With Lambda 1, Gamma 2 and P 0.5 the value is sqrt(ln
  // 2) = 0.8325546112.
  EXPECT_EQ(Cli({"inverse-weibull", "1", "2", "0.5"}).out, "Weibull Value\t0.8325546112\n");
  // P is left off here, so its start text 0.95 is used: sqrt(-ln 0.05) = 1.7308183826.
  EXPECT_EQ(Cli({"Inverse weibull", "1", "2"}).out, "Weibull Value\t1.7308183826\n");
}

TEST(Cli, RejectedInputsNameTheAcceptedConditions) {
  const CliRun run = Cli({"weibull", "2", "1", "-0.3"});
  EXPECT_EQ(run.code, kExitRejected);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Weibull: Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\n");
}

TEST(Cli, UncomputableResultsAndHugeInputsExitThree) {
  // The inputs are accepted, but the value is about 2.3026 to the power 1000, near 1e362, and a
  // double ends near 1.8e308. That is a failed computation, not a rejected input, hence a
  // different code from the one for -0.3 above.
  const CliRun failed = Cli({"21", "1", "0.001", "0.9"});
  EXPECT_EQ(failed.code, kExitNotComputed);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("Weibull Value could not be computed"), std::string::npos);
  // 1e999 is a well-formed number that no double can hold. It shares the exit code of a failed
  // computation, while its message names the input at fault.
  const CliRun huge = Cli({"20", "1e999"});
  EXPECT_EQ(huge.code, kExitNotComputed);
  EXPECT_EQ(huge.err, "Weibull: Input 1 (0 < Lambda) is beyond the range of numbers\n");
}

TEST(Cli, WrongUsageExits64WithTheUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"no-such-entry"},
                                               {"25"},
                                               {"0"},
                                               {"--frobnicate"},
                                               {"weibull", "1", "2", "3", "4"},
                                               {"--list", "extra"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_NE(run.err.find("usage: probcalc-cli"), std::string::npos);
  }
}

TEST(Cli, BatchAnswersEveryRowAndABadRowDoesNotStopIt) {
  // The header and the blank CR LF line give no output, so the other eight lines give eight rows.
  // The bare "21" takes all its start texts, whereas the trailing empty field of the Inverse
  // Weibull row counts as given and yields 0; the start text 0.95 would have yielded 1.7308183826.
  const std::string input =
      "entry,in1,in2,in3,in4\n"
      "weibull,2,1,0.3\n"
      "20,2,1,-1\n"
      "nonsense,1\n"
      "21\n"
      "\"Inverse Weibull\",\"1\",2,,\n"
      "21,1,0.001,0.9\n"
      "20,1,2,3,4,5\n"
      "\r\n"
      "20,\"2\",1,\"1,5\"\r\n";
  const CliRun run = Cli({"--batch"}, input);
  // Rejected and failed rows show only in the status column; the batch as a whole still exits with
  // success.
  EXPECT_EQ(run.code, kExitOk);
  // Fields are quoted only where they need it: the message with commas is quoted, the one with
  // just a semicolon is not, and quotes inside a field are doubled. "1,5" is echoed as typed
  // although it was computed as 1, giving 1 - exp(-2) = 0.8646647168.
  EXPECT_EQ(run.out,
            "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
            "weibull,2,1,0.3,,ok,0.4511883639,0.5488116361,,\n"
            "20,2,1,-1,,rejected,,,,\"Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\"\n"
            "nonsense,1,,,,error,,,,unknown entry; give the index 1 to 24 or the entry's name\n"
            "21,2,1,0.95,,ok,1.4978661368,,,\n"
            "Inverse Weibull,1,2,,,ok,0.0000000000,,,\n"
            "21,1,0.001,0.9,,error,,,,Weibull Value could not be computed: the computation has "
            "no finite result\n"
            "20,1,2,3,4,error,,,,\"too many fields; a row is entry,in1,in2,in3,in4\"\n"
            "20,2,1,\"1,5\",,ok,0.8646647168,0.1353352832,,\"Input 3 (0 <= T) was read as 1: the "
            "text after \"\"1\"\" was ignored.\"\n");
}

TEST(Cli, ListShowsEveryEntryWithItsStartTexts) {
  const CliRun run = Cli({"--list"});
  EXPECT_EQ(run.code, kExitOk);
  // The text in square brackets after an input's label is its start text, the value used when that
  // input is left off the command line.
  EXPECT_NE(run.out.find("20\tWeibull\n\tinputs: 0 < Lambda [2]; 0 < Gamma [1]; 0 <= T [0.3]\n"
                         "\tresults: Prob(0 <= t <= T); Prob(t >= T)\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("24\tInverse Correlation\n"), std::string::npos);
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// Splits at line feeds without regard to quotes and drops a last line that has no line feed. Use
// it only on output whose fields hold no line breaks; OutputRows handles those. The header counts
// as a line here.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(CliTable, VariesOneInputAndMatchesSingleCalls) {
  // The argument after STEP is the first input, Lambda 1; Gamma is not given and takes its start
  // text 1.
  const CliRun run = Cli({"--table", "inverse weibull", "--vary", "3", "0.5", "0.9", "0.1", "1"});
  EXPECT_EQ(run.code, kExitOk);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u);  // the header and 0.5, 0.6, 0.7, 0.8, 0.9
  EXPECT_EQ(lines[0], "entry,in1,in2,in3,in4,status,result1,result2,result3,message");
  // The varied value is compared as text, so a step such as 0.5 + 2 * 0.1 has to be printed as the
  // short "0.7", with no rounding noise in its last digits.
  const char* p[] = {"0.5", "0.6", "0.7", "0.8", "0.9"};
  for (std::size_t i = 0; i < 5; ++i) {
    const CliRun single = Cli({"21", "1", "1", p[i]});
    // A single call prints the label, a tab, the value and a line feed: the text after the tab is
    // kept here and the line feed is cut off below.
    const std::string value = single.out.substr(single.out.find('\t') + 1);
    EXPECT_EQ(lines[i + 1], std::string("inverse weibull,1,1,") + p[i] + ",,ok," +
                                value.substr(0, value.size() - 1) + ",,,");
  }
}

TEST(CliTable, StopsWithinHalfAStepOfToAndCountsDown) {
  // The number of steps is rounded to the nearest whole one. 1.04 / 0.25 = 4.16 gives 4 steps, so
  // the values 0 to 1 make five rows and the header a sixth line.
  EXPECT_EQ(Lines(Cli({"--table", "20", "--vary", "3", "0", "1.04", "0.25"}).out).size(), 6u);
  // 1.2 / 0.25 = 4.8 rounds up to 5 steps, so the last value is 1.25, beyond TO but by less than
  // half a step: six rows and the header.
  EXPECT_EQ(Lines(Cli({"--table", "20", "--vary", "3", "0", "1.2", "0.25"}).out).size(), 7u);
  const std::vector<std::string> down =
      Lines(Cli({"--table", "20", "--vary", "1", "3", "1", "-1"}).out);
  ASSERT_EQ(down.size(), 4u);
  // Counting down from 3 by -1 ends with Lambda 1. The "0." that follows is the beginning of the
  // unvaried T, 0.3, not of a result.
  EXPECT_EQ(down[3].substr(0, 9), "20,1,1,0.");
  // A rejected row does not stop the table.
  const std::vector<std::string> through =
      Lines(Cli({"--table", "20", "--vary", "3", "-1", "0", "1"}).out);
  ASSERT_EQ(through.size(), 3u);
  EXPECT_NE(through[1].find(",rejected,"), std::string::npos);
  EXPECT_NE(through[2].find(",ok,"), std::string::npos);
}

TEST(CliTable, WrongStepsAndInputsAreUsageErrors) {
  // Entry 20 has three inputs, counted from 1, so varying input 4 or 0 is refused, as are four
  // inputs after the step. A step of zero, or one that points away from TO, would never arrive.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--table", "20", "--vary", "3", "0", "1", "0"},
           {"--table", "20", "--vary", "3", "0", "1", "-0.1"},
           {"--table", "20", "--vary", "4", "0", "1", "0.1"},
           {"--table", "20", "--vary", "0", "0", "1", "0.1"},
           {"--table", "20", "--vary", "3", "0", "x", "0.1"},
           {"--table", "20", "--vary", "3", "0", "1e999", "0.1"},
           {"--table", "20", "--vary", "3", "0", "1", "1e-300"},
           {"--table", "20", "--vary", "3", "0", "1"},
           {"--table", "20", "3", "0", "1", "0.1"},
           {"--table", "99", "--vary", "3", "0", "1", "0.1"},
           {"--table", "20", "--vary", "3", "0", "1", "0.1", "1", "2", "3", "4"}}) {
    const CliRun run = Cli(args);
    // Index 6 is STEP in a complete command; the two shorter lists have six arguments and are
    // labelled with the entry instead.
    EXPECT_EQ(run.code, kExitUsage) << args[6 < args.size() ? 6 : 1];
    // Not even the header line may appear, so the whole command has to be checked before the first
    // write.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

TEST(CliBatch, QuotedFieldsMayHoldSeparatorsQuotesAndLineBreaks) {
  // The third input reads as 0.3 "T" once its doubled quotes are undone, so it is computed as 0.3
  // with a note about the rest. The CR LF inside the second row's quoted name comes back as a
  // plain LF, still within one field.
  const CliRun run =
      Cli({"--batch"}, "\"20\",\"2\",\"1\",\"0.3 \"\"T\"\"\"\r\n\"weird\r\nentry\",1\r\n");
  EXPECT_EQ(
      run.out,
      "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
      "20,2,1,\"0.3 \"\"T\"\"\",,ok,0.4511883639,0.5488116361,,\"Input 3 (0 <= T) was read as "
      "0.3: the text after \"\"0.3\"\" was ignored.\"\n"
      "\"weird\nentry\",1,,,,error,,,,unknown entry; give the index 1 to 24 or the entry's "
      "name\n");
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// Text after a number: a "note:" line before the accuracy note, and in the
// batch's message column joined to the note by "; ".
TEST(Cli, TextReadPastIsANoteBeforeTheAccuracyNote) {
  // A decimal comma ends the number, so 1,96 is taken as 1 and Prob(x <= X) is 0.8413447461. The
  // note goes to standard error, which leaves standard output with nothing but results.
  const CliRun plain = Cli({"normal", "0", "1", "1,96"});
  EXPECT_EQ(plain.code, kExitOk);
  EXPECT_EQ(plain.out,
            "Z Value\t1.0000000000\nProb(x <= X)\t0.8413447461\nProb(x >= X)\t0.1586552539\n");
  EXPECT_EQ(plain.err, "note: Input 3 (X) was read as 1: the text after \"1\" was ignored.\n");

  // Two notes at once: the one about the ignored text comes first. The accuracy note's 3e-3 is the
  // rounded distance between the classic 0.4755557414 and 0.4782105795, about 0.00265.
  const CliRun coarse = Cli({"22", "9", "4,5"});
  EXPECT_EQ(coarse.code, kExitOk);
  EXPECT_EQ(coarse.err,
            "note: Input 2 (2 <= K (No. Means) <= 200) was read as 4: the text after \"4\" was "
            "ignored.\nnote: The classic method is off by about 3e-3 here; --accurate gives "
            "0.4782105795.\n");

  const std::string note =
      "The classic method is off by about 3e-3 here; --accurate gives 0.4782105795.";
  // The third row has a blank after the 4. It is echoed as typed but brings no note about ignored
  // text, as only other characters after a number count as such.
  const CliRun batch = Cli({"--batch"}, "22,9,4,2\n22,9,\"4,5\",2\n22,9,4 ,2\n");
  EXPECT_EQ(
      batch.out,
      "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
      "22,9,4,2,,ok,0.4755557414,0.5244442586,," +
          note + "\n" +
          "22,9,\"4,5\",2,,ok,0.4755557414,0.5244442586,,\"Input 2 (2 <= K (No. Means) <= 200) "
          "was read as 4: the text after \"\"4\"\" was ignored.; " +
          note + "\"\n" + "22,9,4 ,2,,ok,0.4755557414,0.5244442586,," + note + "\n");
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// --accurate before the entry, --batch or --table: the full-accuracy
// methods, the same columns and exit codes, far tails in significant digits.
TEST(CliAccurate, EveryFormTakesTheFullAccuracyMethods) {
  // The classic method answers with the normal quantile 1.9599639846 at 300 degrees of freedom,
  // 0.0079 from the accurate 1.9679030113. The accurate run therefore has nothing to note and
  // leaves standard error empty.
  const CliRun single = Cli({"--accurate", "inverse-t", "300", "0", "0.975"});
  EXPECT_EQ(single.code, kExitOk);
  EXPECT_EQ(single.out, "T Value\t1.9679030113\n");
  EXPECT_EQ(single.err, "");
  const CliRun classic = Cli({"inverse-t", "300", "0", "0.975"});
  EXPECT_EQ(classic.out, "T Value\t1.9599639846\n");
  EXPECT_EQ(classic.err,
            "note: The classic method is off by about 8e-3 here; --accurate gives 1.9679030113.\n");

  // With ten fixed decimals the tail at -9 would print as 0.0000000000, so small values switch to
  // ten significant digits. 3.720075976e-44 is exp(-100). Results near 1 and the rejected row look
  // as they do without the option.
  const CliRun batch = Cli({"--accurate", "--batch"}, "13,0,1,-9\n6,2,0,200\n20,2,1,-1\n");
  EXPECT_EQ(batch.code, kExitOk);
  EXPECT_EQ(batch.out,
            "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
            "13,0,1,-9,,ok,-9.0000000000,1.128588406e-19,1.0000000000,\n"
            "6,2,0,200,,ok,1.0000000000,3.720075976e-44,,\n"
            "20,2,1,-1,,rejected,,,,\"Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\"\n");

  // FROM and TO begin with a minus sign here and have to be taken as numbers, not as options.
  const CliRun table = Cli({"--accurate", "--table", "normal", "--vary", "3", "-9", "-8", "1"});
  EXPECT_EQ(table.code, kExitOk);
  EXPECT_EQ(table.out,
            "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
            "normal,0,1,-9,,ok,-9.0000000000,1.128588406e-19,1.0000000000,\n"
            "normal,0,1,-8,,ok,-8.0000000000,6.220960574e-16,1.0000000000,\n");

  const CliRun rejected = Cli({"--accurate", "weibull", "2", "1", "-0.3"});
  EXPECT_EQ(rejected.code, kExitRejected);
  EXPECT_EQ(Cli({"--accurate"}).code, kExitUsage);
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

TEST(CliDetails, DetailsFollowTheResultsOneLineEach) {
  const CliRun run = Cli({"--details", "poisson"});
  EXPECT_EQ(run.code, kExitOk);
  // The start texts give mean 10 and X 3. The standard deviation is sqrt(10), the skewness 1 /
  // sqrt(10) and the excess kurtosis 1 / 10. A whole-number Poisson mean has two equally likely
  // modes, 10 and the number below it, hence "9 and 10".
  EXPECT_EQ(run.out,
            "Prob(x = X)\t0.0075666550\nProb(x <= X)\t0.0103360507\nProb(x > X)\t0.9896639493\n"
            "probability\t0.0075666550\nmean\t10.0000000000\nstandard deviation\t3.1622776602\n"
            "skewness\t0.3162277660\nexcess kurtosis\t0.1000000000\nmedian\t10\n"
            "mode\t9 and 10\n");
  // With 4 degrees of freedom the fourth moment of t is not finite, so the line says "none" in
  // place of a number.
  const CliRun t = Cli({"--details", "t", "4", "0", "1"});
  EXPECT_NE(t.out.find("\nexcess kurtosis\tnone\n"), std::string::npos) << t.out;
  // The chi-square density with 1 degree of freedom grows without bound towards 0. It is printed
  // as a word, and the run still gives its other results.
  const CliRun chi = Cli({"--details", "chi-square", "1", "0", "0"});
  EXPECT_NE(chi.out.find("\ndensity\tinfinite\n"), std::string::npos) << chi.out;
}

TEST(CliDetails, TailAddsOneLineInEitherOrderAndAfterAccurate) {
  const std::string results =
      "Z Value\t1.9600000000\nProb(x <= X)\t0.9750021048\nProb(x >= X)\t0.0249978952\n";
  // The option carries one bound, -1.96; the other is the entry's own X, 1.96 by its start text.
  // The added line is the difference of the two lower tails, 0.9500042097.
  EXPECT_EQ(Cli({"--tail", "between", "-1.96", "13"}).out,
            results + "P(-1.96 < x ≤ 1.96)\t0.9500042097\n");
  const CliRun accurate = Cli({"--accurate", "--tail", "two-sided", "13"});
  EXPECT_EQ(accurate.code, kExitOk);
  // The two-sided line is twice the upper tail as held, not as printed: twice the printed
  // 0.0249978951 would end in 902, not 903.
  EXPECT_NE(accurate.out.find("\nProb(x >= X)\t0.0249978951\nP(|x| ≥ 1.96)\t0.0499957903\n"),
            std::string::npos)
      << accurate.out;
  const CliRun both = Cli({"--tail", "upper", "--details", "normal"});
  EXPECT_EQ(both.code, kExitOk);
  // The tail line comes after the last line of the details, although --tail stands before
  // --details in the command.
  EXPECT_NE(both.out.find("mode\t0.0000000000\nP(x ≥ 1.96)\t0.0249978952\n"), std::string::npos)
      << both.out;
  // The bound given may also be the larger one: with X 3 from the start texts, 17 becomes the
  // upper bound. 3 itself belongs to the outside and 17 does not, so this is the exact complement
  // of "between": 0.0103360507 below plus 0.0142776136 above.
  const CliRun outside = Cli({"--tail", "outside", "17", "19"});
  // Whatever the option adds, the entry's ordinary output has to stay unchanged in front of it.
  EXPECT_EQ(outside.out.substr(0, Cli({"19"}).out.size()), Cli({"19"}).out);
  EXPECT_NE(outside.out.find("\nP(x ≤ 3 or x > 17)\t0.0246136643\n"), std::string::npos)
      << outside.out;
  // For an inverse the given P is the total of both tails, so 0.05 is split into 0.025 on each
  // side, with the lower limit near -1.96.
  const CliRun inverse = Cli({"--tail", "two-sided", "inverse-normal", "0", "1", "0.05"});
  EXPECT_NE(inverse.out.find("P(x ≤ X1) = P(x ≥ X2) = 0.025\t-1.95996398"), std::string::npos)
      << inverse.out;
}

TEST(CliDetails, MalformedOptionsAreUsageErrors) {
  EXPECT_EQ(Cli({"--tail"}).code, kExitUsage);
  EXPECT_EQ(Cli({"--tail", "sideways", "13"}).code, kExitUsage);
  // A bound has to be a number to its last character. "13x" is refused here, whereas an input with
  // such an ending would be read as 13 with a note.
  EXPECT_EQ(Cli({"--tail", "between", "13x", "13"}).code, kExitUsage);
  EXPECT_EQ(Cli({"--details", "--batch"}).code, kExitUsage);
  // The command is well formed, but this kind of tail does not suit an inverse entry, so the code
  // is that of a result that cannot be computed, not the usage code.
  const CliRun refused = Cli({"--tail", "between", "1", "inverse-normal"});
  EXPECT_EQ(refused.code, kExitNotComputed);
  EXPECT_NE(refused.err.find("Between and Outside apply"), std::string::npos);
}

// The output rows of a batch, split as CSV (a quoted field may hold a line
// break), the header left out.
std::vector<std::string> OutputRows(const std::string& out) {
  // Rows are kept whole, with their quotes and commas; only the line breaks outside quotes divide
  // them. Text after the last such break is dropped, so output that ends without a line feed would
  // lose a row.
  std::vector<std::string> rows;
  std::string row;
  bool quoted = false;
  for (char c : out) {
    // A doubled quote inside a field flips the state twice and leaves it as it was, so it needs no
    // case of its own.
    if (c == '"') quoted = !quoted;
    if (c == '\n' && !quoted) {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

std::string Repeat(const std::string& text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i)
    all += text;
  return all;
}

// Malformed and unusual batch inputs: every input row gives exactly one
// output row, in order, with the status given; an error row's message
// names what went wrong and where.
struct BatchCase {
  // Becomes part of the test's name, so it has to be unique in the list and made of letters,
  // digits and underscores.
  const char* name;
  std::string input;
  std::vector<std::string> statuses;  // one per input row
  std::string message;                // a part of some output row
};

class BatchInputTable : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchInputTable, OneOutputRowPerInputRow) {
  const BatchCase& c = GetParam();
  const CliRun run = Cli({"--batch"}, c.input);
  EXPECT_EQ(run.code, kExitOk);
  const std::vector<std::string> rows = OutputRows(run.out);
  // Stops the test at a wrong count, since the loop below indexes both lists with one number.
  ASSERT_EQ(rows.size(), c.statuses.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The commas on both sides make the status match as a whole field, so "ok" inside some other
    // text does not count.
    EXPECT_NE(rows[i].find("," + c.statuses[i] + ","), std::string::npos)
        << "row " << i + 1 << ": " << rows[i].substr(0, 200);
  }
  EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out.substr(0, 2000);
}

// As a number this is about 1.11e109999. With e-109000 it is still near 1e999, out of range; with
// e-110300 it is near 1.11e-301, which a double holds. Range therefore has to be judged on the
// value, not on the digits or the exponent alone.
const std::string kOnes(110000, '1');

INSTANTIATE_TEST_SUITE_P(
    Cli, BatchInputTable,
    testing::Values(BatchCase{"UnterminatedQuote",
                              "13,0,1,1.96\n1,\"0.5\n2,1,2,0,0.05\n3,5,0.5,3\n",
                              {"ok", "error", "ok", "ok"},
                              "1,,,,,error,,,,line 2: a quoted field has no closing quote\n"},
                    BatchCase{"QuoteDoubledAtTheEnd",
                              "20,1,\"0.5\"\"\n20,1,1,1\n20\n",
                              {"error", "ok", "ok"},
                              "line 1: a quoted field has no closing quote"},
                    BatchCase{"StrayQuoteAtTheEndOfAField",
                              "20,2,1,0.3\"\n20,\"2\"x,1\n20,2,1,\"0.3\"\n",
                              {"error", "error", "ok"},
                              "20,2,1,,,error,,,,line 1: a stray quote"},
                    BatchCase{"UnclosedQuoteBeforeALaterQuote",
                              "20,\"2\n21,1\n20,1,\"x\"y\n21\n",
                              {"error", "ok", "error", "ok"},
                              "line 3: a stray quote"},
                    BatchCase{"QuotedLinesBeyondTheBound",
                              "20,\"\n" + Repeat("20,1,1,1" + std::string(992, ' ') + "\n", 1100),
                              [] {
                                // One line with the open quote plus 1100 ordinary rows. These are
                                // 1001 bytes each, so more than a million bytes follow the quote
                                // without another one, and still only the first row fails.
                                std::vector<std::string> s(1101, "ok");
                                s[0] = "error";
                                return s;
                              }(),
                              "line 1: a quoted field has no closing quote"},
                    BatchCase{"MissingInputsTakeTheStartTextsNotAnEarlierRowsTexts",
                              "20,5,5,5\n20\n",
                              {"ok", "ok"},
                              "20,2,1,0.3,,ok,0.4511883639,0.5488116361,,\n"},
                    BatchCase{"ByteOrderMarkBeforeARow",
                              "\xEF\xBB\xBF"
                              "20,2,1,0.3\n21\n",
                              {"ok", "ok"},
                              "20,2,1,0.3,,ok,"},
                    BatchCase{"ByteOrderMarkBeforeTheHeader",
                              "\xEF\xBB\xBF"
                              "entry,in1,in2,in3,in4\r\n20,2,1,0.3\r\n",
                              {"ok"},
                              "20,2,1,0.3,,ok,"},
                    BatchCase{"CarriageReturnLineEnds",
                              "entry\r20,2,1,0.3\r\r21,1,1,0.5\r20",
                              {"ok", "ok", "ok"},
                              "21,1,1,0.5,,ok,0.6931471806,,,\n"},
                    BatchCase{"OneVeryLongLine",
                              Repeat("20,2,1,0.3\n", 100) + std::string(10000000, ',') + "\n21\n",
                              [] {
                                std::vector<std::string> s(102, "ok");
                                s[100] = "error";
                                return s;
                              }(),
                              "line 101: longer than 262144 bytes"},
                    BatchCase{"AVeryLongUnclosedLine",
                              "\"" + std::string(3000000, 'x') + "\r\n20,1,1,1\r\n",
                              {"error", "ok"},
                              "line 1: longer than 262144 bytes"},
                    BatchCase{"ALongNumberBeyondTheRange",
                              "20,1,2," + kOnes + "e-109000\n20,1,2," + kOnes + "e-110300\n",
                              {"error", "ok"},
                              "Input 3 (0 <= T) is beyond the range of numbers"}),
    [](const testing::TestParamInfo<BatchCase>& param) { return std::string(param.param.name); });

TEST(Cli, ALongNumberBeyondTheRangeExitsThree) {
  const CliRun run = Cli({"20", kOnes + "e-109000"});
  EXPECT_EQ(run.code, kExitNotComputed);
  EXPECT_EQ(run.err, "Weibull: Input 1 (0 < Lambda) is beyond the range of numbers\n");
}

// A table's rows are counted in floating point and checked before any of
// them is made; a range without rows, a step too small to be a number and
// too many rows are refused with the cause.
TEST(CliTable, RangesFollowOneRule) {
  struct RangeCase {
    std::vector<std::string> range;  // FROM TO STEP
    const char* message;
  };
  // The first two cases have differences so small that multiplying them by the step, 1e-170 *
  // 1e-170 or 1e-160 * 1e-200, gives zero in a double, so a sign test by product would miss them.
  // 0 to 1e7 by 1 is 10000001 rows, one over the bound. -1e308 to 1e308 spans more than a double
  // can hold. 1.7 steps of 1e308 round to 2, and the last value 2e308 is out of range.
  for (const RangeCase& c : std::vector<RangeCase>{
           {{"0", "-1e-170", "1e-170"}, "STEP must be non-zero and point from FROM to TO"},
           {{"0", "-1e-160", "1e-200"}, "STEP must be non-zero and point from FROM to TO"},
           {{"0", "1", "1e-400"}, "STEP 1e-400 is too small for a number"},
           {{"0", "1", "1e-300"}, "more than 10000000 rows"},
           {{"0", "1e7", "1"}, "more than 10000000 rows"},
           {{"-1e308", "1e308", "1e300"}, "more than 10000000 rows"},
           {{"0", "1.7e308", "1e308"}, "the last value of the table is beyond the range"},
           {{"0", "1e999", "1"}, "TO 1e999 is beyond the range of numbers"},
           {{"0", "1", "x"}, "FROM, TO and STEP must be numbers"}}) {
    std::vector<std::string> args = {"--table", "20", "--vary", "3"};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage) << c.range[2];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The smallest step in the right direction works: the rows are 0 and 1e-170, with the header not
  // counted.
  EXPECT_EQ(OutputRows(Cli({"--table", "20", "--vary", "3", "0", "1e-170", "1e-170"}).out).size(),
            2u);
}

}  // namespace
}  // namespace probcalc

// The program itself, run with its standard streams on files, a closed
// descriptor or a pipe that the reader closes after one line.

namespace probcalc {
namespace {

struct ProgramRun {
  int code = -1;  // the exit code; -1 where a signal ended the program
  // Stays empty unless standard output went to a pipe; the line feed is not included.
  std::string firstLine;
  std::string err;
};

// Runs probcalc-cli with standard input from `inPath` (closed where null)
// and standard output to `outPath`, or where that is null to a pipe read up
// to its first line break and then closed.
ProgramRun RunProgram(const std::vector<std::string>& args, const char* inPath, const char* outPath,
                      bool ignorePipeSignal = false) {
  // mkstemp writes the final name into this array, so it has to be writable. Standard error goes
  // to a file, which cannot fill up and block the program the way an unread pipe could.
  char errPath[] = "/tmp/probcalc_cli_test_XXXXXX";
  const int errFd = mkstemp(errPath);
  int pipeFds[2] = {-1, -1};
  if (outPath == nullptr && pipe(pipeFds) != 0) return {};
  std::vector<char*> argv;
  std::string program = PROBCALC_CLI_PROGRAM;
  argv.push_back(program.data());
  // execv wants pointers to non-const characters, so the arguments are copied. The pointers stay
  // valid because the copies are not resized after this.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // open returns the lowest free descriptor, so freeing 0 first makes the input file standard
    // input without a dup2; the check for 0 relies on this order.
    close(0);
    if (inPath != nullptr && open(inPath, O_RDONLY) != 0) _exit(126);
    if (outPath != nullptr) {
      const int fd = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
    } else {
      dup2(pipeFds[1], 1);
      // If the child kept this read end, the pipe would still have a reader after the parent
      // closes its own, and writing to it would not fail.
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    dup2(errFd, 2);
    // An ignored signal stays ignored across execv, so the default is set explicitly too;
    // otherwise the program would inherit whatever the test process has.
    std::signal(SIGPIPE, ignorePipeSignal ? SIG_IGN : SIG_DFL);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which would otherwise run or be written twice.
    _exit(127);
  }
  ProgramRun run;
  if (outPath == nullptr) {
    // Without this the parent would hold a write end itself, and the loop would not see the end of
    // the data from a program that prints no line break.
    close(pipeFds[1]);
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
      run.firstLine += c;
    // Has to come before waitpid: a program blocked on a full pipe would not end, and closing the
    // reader is the very event some tests are about.
    close(pipeFds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errFile(errPath);
  run.err.assign(std::istreambuf_iterator<char>(errFile), {});
  close(errFd);
  unlink(errPath);
  return run;
}

// A batch input of `rows` rows in a temporary file.
class BatchFile {
 public:
  // T runs through 0 to 6 again and again. The stream is local, so the file is flushed and closed
  // by the time the constructor returns and another process may read it.
  explicit BatchFile(int rows) {
    std::ofstream file(path_);
    for (int i = 0; i < rows; ++i)
      file << "20,2,1," << i % 7 << "\n";
  }
  ~BatchFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  // The process number keeps test programs running side by side apart, but two objects alive in
  // one process would share the path, and the first destroyed would delete the other's file.
  std::string path_ = testing::TempDir() + "probcalc_cli_batch_" + std::to_string(getpid());
};

// One command for each way of producing output. Only the batch reads standard input.
const std::vector<std::vector<std::string>> kEveryMode = {
    {"--help"},
    {"--list"},
    {"weibull"},
    {"--batch"},
    {"--table", "20", "--vary", "3", "0", "1", "0.1"}};

TEST(CliProgram, AFullDiskExits74InEveryMode) {
  const BatchFile input(10);
  for (const std::vector<std::string>& args : kEveryMode) {
    // Writing to /dev/full fails with "no space left". Short outputs such as the help may sit in a
    // buffer until the end, so the final flush has to be checked as well as the writes before it.
    const ProgramRun run = RunProgram(args, input.path(), "/dev/full");
    EXPECT_EQ(run.code, kExitIoError) << args[0];
    EXPECT_EQ(run.err, "probcalc-cli: cannot write the output: No space left on device\n")
        << args[0];
  }
}

TEST(CliProgram, AnUnreadableInputExits74) {
  // A directory can be opened for reading; it is the first read that fails, so the error has to be
  // caught there and not be taken for an empty input.
  const ProgramRun directory = RunProgram({"--batch"}, "/", "/dev/null");
  EXPECT_EQ(directory.code, kExitIoError);
  EXPECT_EQ(directory.err, "probcalc-cli: cannot read the input: Is a directory\n");
  const ProgramRun closed = RunProgram({"--batch"}, nullptr, "/dev/null");
  EXPECT_EQ(closed.code, kExitIoError);
  EXPECT_EQ(closed.err, "probcalc-cli: cannot read the input: Bad file descriptor\n");
}

TEST(CliProgram, AClosedPipeEndsQuietly) {
  // The outputs, 200000 rows here and 1000001 in the table, are far larger than a pipe's buffer,
  // so the program is still writing when the reader goes away.
  const BatchFile input(200000);
  // By default a write to a closed pipe raises SIGPIPE, and a program ended by it would show as -1
  // here; with the signal ignored the write fails with an error instead. Both have to end in
  // success without a message.
  for (const bool ignored : {false, true}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--batch"}, {"--table", "20", "--vary", "3", "0", "1", "1e-6"}}) {
      const ProgramRun run = RunProgram(args, input.path(), nullptr, ignored);
      EXPECT_EQ(run.code, kExitOk) << args[0] << (ignored ? " with SIGPIPE ignored" : "");
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.firstLine, "entry,in1,in2,in3,in4,status,result1,result2,result3,message");
    }
  }
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// A batch over all 24 rows with odd texts and bad rows: entries by index and
// by name, blanks, signs, exponents, texts beyond the range, empty and
// quoted fields, unknown entries, too many fields, stray and unclosed
// quotes, blank lines and every kind of line end.
std::string MixedBatch(int rows) {
  static const char* const kTexts[] = {
      "0.5", "2", "10", "0.95", "1e-3", " 3",      "-1",    "",   "+4",    "5.",  ".25",  "1e999",
      "abc", "0", "1",  "0.05", "7e1",  "\"1,5\"", "\"2\"", "30", "0.999", "1E2", "-0.3", "100"};
  static const char* const kNames[] = {
      "weibull", "Inverse Normal", "INVERSE-T", " 20 ", "nonsense", "0", "25"};
  static const char* const kEnds[] = {"\n", "\r\n", "\r"};
  // The seed is fixed and the generator's sequence is set by the C++ standard. Plain remainders
  // are used instead of library distributions, whose results may differ between libraries, so the
  // rows are the same in each run.
  std::mt19937 random(20251226);
  std::string text = "entry,in1,in2,in3,in4\n";
  for (int i = 0; i < rows; ++i) {
    const unsigned kind = random() % 100;
    if (kind == 0) {
      text += "20,\"2\"x,1";  // a stray quote
    } else if (kind == 1) {
      text += "";  // a blank line
    } else if (kind == 2) {
      text += "20,1,2,3,4,5";  // too many fields
    } else if (kind == 3 && i % 997 == 0) {
      // Of 100000 rows only 101 have a suitable index, and one in a hundred of those is expected
      // to draw this kind. Other rows of kind 3 fall through to the ordinary case below.
      text += "21,\"0.5";  // an unclosed quote, not often: it takes lines with it
    } else {
      // Kinds 3 to 9 name their entry, sometimes wrongly; the rest use a valid index from 1 to 24.
      text += kind < 10 ? kNames[random() % std::size(kNames)]
                        : std::to_string(1 + random() % kEntryCount);
      // Zero to four inputs whatever the entry uses, so some rows rely on start texts and others
      // give more inputs than the entry has.
      const unsigned inputs = random() % 5;
      for (unsigned j = 0; j < inputs; ++j) {
        text += ',';
        text += kTexts[random() % std::size(kTexts)];
      }
    }
    // Two times in three this is LF; otherwise one of the three ends is drawn, which makes LF 7 in
    // 9 overall and CR LF and CR 1 in 9 each.
    text += kEnds[random() % 3 == 0 ? random() % 3 : 0];
  }
  return text;
}

TEST(CliParallel, BatchOutputIsByteIdenticalToOneThread) {
  const std::string input = MixedBatch(100000);
  const CliRun one = Cli({"--batch", "--jobs", "1"}, input);
  ASSERT_EQ(one.code, kExitOk);
  // No exact count is possible: about one row in a hundred is blank and gives no output. The bound
  // only shows that the comparison below covers a full-sized output.
  EXPECT_GT(OutputRows(one.out).size(), 95000u);
  for (const char* jobs : {"3", "16"}) {
    const CliRun many = Cli({"--batch", "--jobs", jobs}, input);
    EXPECT_EQ(many.code, kExitOk);
    // Compared inside EXPECT_TRUE so that a difference does not print two outputs of several
    // megabytes.
    EXPECT_TRUE(many.out == one.out) << jobs << " threads";
  }
}

// The same rows with every field in quotes read as without them: the
// reader's quick split of plain lines and its quote-by-quote reading agree,
// blanks, empty fields, long lines and every line end included.
TEST(CliBatch, QuotedAndPlainFieldsReadTheSame) {
  static const char* const kFields[] = {"20",    "weibull", " 14 ", "0.5",  "",   "2",   "-1",
                                        "1e999", "abc",     "  3",  "0.95", "99", "1e-3"};
  static const char* const kEnds[] = {"\n", "\r\n", "\r"};
  std::mt19937 random(5);
  std::string plain;
  std::string quoted;
  for (int i = 0; i < 20000; ++i) {
    // One to seven fields. A row holds at most five, so those with six or seven also compare the
    // error path of the two readings.
    const unsigned fields = 1 + random() % 7;
    for (unsigned j = 0; j < fields; ++j) {
      // (A row of one empty field would be a blank line, which the plain
      // text cannot tell from the LF of a CR LF.)
      const std::string field = i % 5000 == 4999 && j == 1 ? std::string(300000, '1')
                                : fields == 1              ? "20"
                                                           : kFields[random() % 13];
      // Both texts get the same field and differ only in the quotes, so any difference in the
      // output comes from the reading. Rows 4999, 9999, 14999 and 19999 put 300000 digits in their
      // second field, if they have one, which is over the 262144 bytes allowed for a line.
      plain += (j == 0 ? "" : ",") + field;
      quoted += (j == 0 ? "\"" : ",\"") + field + "\"";
    }
    const char* end = kEnds[random() % 4 == 0 ? random() % 3 : 0];
    plain += end;
    quoted += end;
  }
  const CliRun fromPlain = Cli({"--batch"}, plain);
  // No row is blank, so each of the 20000, good or bad, has its own output row.
  EXPECT_EQ(OutputRows(fromPlain.out).size(), 20000u);
  EXPECT_TRUE(Cli({"--batch"}, quoted).out == fromPlain.out);
}

TEST(CliParallel, TableOutputIsByteIdenticalToOneThread) {
  // 0 to 1 by 0.0001 is 10001 rows, both ends of the probability range included; the 12 at the end
  // is the first input.
  const std::vector<std::string> table = {"--table", "inverse-t", "--vary", "3",
                                          "0",       "1",         "0.0001", "12"};
  std::vector<std::string> one = table;
  one.insert(one.end(), {"--jobs", "1"});
  std::vector<std::string> many = table;
  many.insert(many.end(), {"--jobs", "9"});
  const CliRun single = Cli(one);
  EXPECT_EQ(OutputRows(single.out).size(), 10001u);
  EXPECT_TRUE(Cli(many).out == single.out);
}

// A row that takes a long time among fast ones (a sum of millions of terms
// that ends in "could not be computed") holds up the rows after it but
// does not change their order.
TEST(CliParallel, ASlowRowKeepsItsPlace) {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    // T is the row number modulo 50, so the row after the slow one has 1001 % 50 = 1, which the
    // last check looks for.
    input += i == 1000 ? "4,1e12,0.5,0.5\n" : "20,2,1," + std::to_string(i % 50) + "\n";
  }
  const CliRun one = Cli({"--batch", "--jobs", "1"}, input);
  const CliRun many = Cli({"--batch", "--jobs", "4"}, input);
  EXPECT_TRUE(many.out == one.out);
  const std::vector<std::string> rows = OutputRows(many.out);
  ASSERT_EQ(rows.size(), 3000u);
  EXPECT_EQ(rows[1000].substr(0, 15), "4,1e12,0.5,0.5,");
  EXPECT_EQ(rows[1001].substr(0, 9), "20,2,1,1,");
}

TEST(CliParallel, OptionsAreChecked) {
  // Zero threads, a count that is no number or is left out, and a count as large as 2000 are
  // refused, as are -o without a name and two input files.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--batch", "--jobs", "0"},
           {"--batch", "--jobs", "x"},
           {"--batch", "--jobs"},
           {"--batch", "-o"},
           {"--batch", "a.csv", "b.csv"},
           {"--table", "20", "--vary", "3", "0", "1", "0.1", "--jobs", "2000"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage) << args.back();
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliFiles, BatchReadsAFileAndWritesAnother) {
  const BatchFile input(1000);
  const std::string out = testing::TempDir() + "probcalc_cli_out_" + std::to_string(getpid());
  // The same rows through standard input give the reference that the file written with -o has to
  // equal byte for byte.
  const CliRun fromStdin = Cli({"--batch"}, [&] {
    std::ifstream file(input.path());
    return std::string(std::istreambuf_iterator<char>(file), {});
  }());
  const CliRun run = Cli({"--batch", input.path(), "-o", out, "--progress"});
  EXPECT_EQ(run.code, kExitOk);
  // With -o nothing goes to standard output, not even the header.
  EXPECT_EQ(run.out, "");
  std::ifstream written(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), fromStdin.out);
  // Removed so that the check further down can show that a failed run does not create it.
  std::remove(out.c_str());

  const CliRun missing = Cli({"--batch", "/nonexistent/rows.csv", "-o", out});
  EXPECT_EQ(missing.code, kExitIoError);
  EXPECT_EQ(missing.err,
            "probcalc-cli: cannot read the input: /nonexistent/rows.csv: No such file or "
            "directory\n");
  // An input that cannot be opened must not leave an empty output file behind.
  EXPECT_FALSE(std::ifstream(out).good());
  const CliRun directory = Cli({"--batch", "/"});
  EXPECT_EQ(directory.code, kExitIoError);
  // For a named file the message includes its path; the same failure on standard input has none to
  // give.
  EXPECT_EQ(directory.err, "probcalc-cli: cannot read the input: /: Is a directory\n");
  const CliRun nowhere = Cli({"--batch", input.path(), "-o", "/nonexistent/out.csv"});
  EXPECT_EQ(nowhere.code, kExitIoError);
  EXPECT_NE(nowhere.err.find("cannot write the output: /nonexistent/out.csv"), std::string::npos);
}

// An interrupted run leaves nothing under the output's name: the rows go
// to a temporary file beside it, renamed at the end, and removed when the
// program is ended by a signal that it can catch.
TEST(CliFiles, AnInterruptedRunLeavesNoFileUnderTheName) {
  // A directory of its own lets the test find the temporary file without knowing its name, and see
  // at the end whether anything was left.
  const std::string dir = testing::TempDir() + "probcalc_cli_kill_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string out = dir + "/rows.out";
  // SIGTERM can be caught, so the program is able to tidy up; SIGKILL cannot, and the temporary
  // file may stay, though not under the output's name.
  for (const int signal : {SIGTERM, SIGKILL}) {
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(input[0], 0);
      close(input[0]);
      // A write end left open in the child would keep its own input from ever reaching its end.
      close(input[1]);
      execl(PROBCALC_CLI_PROGRAM, PROBCALC_CLI_PROGRAM, "--batch", "-o", out.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input[0]);
    // Rows, and then the input stays open: the program waits for more.
    const std::string rows = Repeat("20,2,1,0.3\n", 5000);
    // 5000 rows of 11 bytes are 55000 bytes, which fits the usual 64 KiB pipe buffer on Linux, so
    // this write is complete even before the program starts to read.
    ASSERT_EQ(write(input[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    // Wait until rows were written to the temporary file.
    bool started = false;
    // Waits up to 500 times 10 ms, about five seconds. An answered row has 43 bytes, so the whole
    // output is 215000 bytes and the mark of 100000 is passed only once rows are written out while
    // the input is still open.
    for (int i = 0; i < 500 && !started; ++i) {
      for (const auto& item : std::filesystem::directory_iterator(dir))
        started = started || std::filesystem::file_size(item.path()) > 100000;
      if (!started) usleep(10000);
    }
    EXPECT_TRUE(started);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // Closed only after the program has ended. Closing it earlier would end the input, and the
    // program could finish normally and rename its file before the signal arrived.
    close(input[1]);
    // Even after tidying up on SIGTERM the program has to end by the signal itself, not by an
    // ordinary exit, so that its caller can see it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(out)) << signal;
    if (signal == SIGTERM) {
      EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
    // Empties the directory for the next signal, so that nothing from this round is mistaken for
    // the next program's temporary file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace probcalc
