// The command line: single calculations, exit codes, CSV batches and the
// list, run through RunCli with string streams.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"

namespace probcalc {
namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

CliRun Cli(const std::vector<std::string>& args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(Cli, SingleCalculationPrintsLabelTabText) {
  for (const char* name : {"20", "weibull", "WEIBULL", " Weibull "}) {
    const CliRun run = Cli({name});
    EXPECT_EQ(run.code, kExitOk) << name;
    EXPECT_EQ(run.out, "Prob(0 <= t <= T)\t0.4511883639\nProb(t >= T)\t0.5488116361\n") << name;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(Cli({"inverse-weibull", "1", "2", "0.5"}).out, "Weibull Value\t0.8325546112\n");
  EXPECT_EQ(Cli({"Inverse weibull", "1", "2"}).out, "Weibull Value\t1.7308183826\n");
}

TEST(Cli, RejectedInputsNameTheAcceptedConditions) {
  const CliRun run = Cli({"weibull", "2", "1", "-0.3"});
  EXPECT_EQ(run.code, kExitRejected);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Weibull: Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\n");
}

TEST(Cli, UncomputableResultsAndHugeInputsExitThree) {
  const CliRun failed = Cli({"21", "1", "0.001", "0.9"});
  EXPECT_EQ(failed.code, kExitNotComputed);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("Weibull Value could not be computed"), std::string::npos);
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
  EXPECT_EQ(run.code, kExitOk);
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
  EXPECT_NE(run.out.find("20\tWeibull\n\tinputs: 0 < Lambda [2]; 0 < Gamma [1]; 0 <= T [0.3]\n"
                         "\tresults: Prob(0 <= t <= T); Prob(t >= T)\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("24\tInverse Correlation\n"), std::string::npos);
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(CliTable, VariesOneInputAndMatchesSingleCalls) {
  const CliRun run = Cli({"--table", "inverse weibull", "--vary", "3", "0.5", "0.9", "0.1", "1"});
  EXPECT_EQ(run.code, kExitOk);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u);  // the header and 0.5, 0.6, 0.7, 0.8, 0.9
  EXPECT_EQ(lines[0], "entry,in1,in2,in3,in4,status,result1,result2,result3,message");
  const char* p[] = {"0.5", "0.6", "0.7", "0.8", "0.9"};
  for (std::size_t i = 0; i < 5; ++i) {
    const CliRun single = Cli({"21", "1", "1", p[i]});
    const std::string value = single.out.substr(single.out.find('\t') + 1);
    EXPECT_EQ(lines[i + 1], std::string("inverse weibull,1,1,") + p[i] + ",,ok," +
                                value.substr(0, value.size() - 1) + ",,,");
  }
}

TEST(CliTable, StopsWithinHalfAStepOfToAndCountsDown) {
  EXPECT_EQ(Lines(Cli({"--table", "20", "--vary", "3", "0", "1.04", "0.25"}).out).size(), 6u);
  EXPECT_EQ(Lines(Cli({"--table", "20", "--vary", "3", "0", "1.2", "0.25"}).out).size(), 7u);
  const std::vector<std::string> down =
      Lines(Cli({"--table", "20", "--vary", "1", "3", "1", "-1"}).out);
  ASSERT_EQ(down.size(), 4u);
  EXPECT_EQ(down[3].substr(0, 9), "20,1,1,0.");
  // A rejected row does not stop the table.
  const std::vector<std::string> through =
      Lines(Cli({"--table", "20", "--vary", "3", "-1", "0", "1"}).out);
  ASSERT_EQ(through.size(), 3u);
  EXPECT_NE(through[1].find(",rejected,"), std::string::npos);
  EXPECT_NE(through[2].find(",ok,"), std::string::npos);
}

TEST(CliTable, WrongStepsAndInputsAreUsageErrors) {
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
    EXPECT_EQ(run.code, kExitUsage) << args[6 < args.size() ? 6 : 1];
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

TEST(CliBatch, QuotedFieldsMayHoldSeparatorsQuotesAndLineBreaks) {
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
  const CliRun plain = Cli({"normal", "0", "1", "1,96"});
  EXPECT_EQ(plain.code, kExitOk);
  EXPECT_EQ(plain.out,
            "Z Value\t1.0000000000\nProb(x <= X)\t0.8413447461\nProb(x >= X)\t0.1586552539\n");
  EXPECT_EQ(plain.err, "note: Input 3 (X) was read as 1: the text after \"1\" was ignored.\n");

  const CliRun coarse = Cli({"22", "9", "4,5"});
  EXPECT_EQ(coarse.code, kExitOk);
  EXPECT_EQ(coarse.err,
            "note: Input 2 (2 <= K (No. Means) <= 200) was read as 4: the text after \"4\" was "
            "ignored.\nnote: Accurate to about 2 decimals for these inputs.\n");

  const CliRun batch = Cli({"--batch"}, "22,9,4,2\n22,9,\"4,5\",2\n22,9,4 ,2\n");
  EXPECT_EQ(batch.out,
            "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
            "22,9,4,2,,ok,0.4755557414,0.5244442586,,Accurate to about 2 decimals for these "
            "inputs.\n"
            "22,9,\"4,5\",2,,ok,0.4755557414,0.5244442586,,\"Input 2 (2 <= K (No. Means) <= 200) "
            "was read as 4: the text after \"\"4\"\" was ignored.; Accurate to about 2 decimals "
            "for these inputs.\"\n"
            "22,9,4 ,2,,ok,0.4755557414,0.5244442586,,Accurate to about 2 decimals for these "
            "inputs.\n");
}

}  // namespace
}  // namespace probcalc

namespace probcalc {
namespace {

// --accurate before the entry, --batch or --table: the full-accuracy
// methods, the same columns and exit codes, far tails in significant digits.
TEST(CliAccurate, EveryFormTakesTheFullAccuracyMethods) {
  const CliRun single = Cli({"--accurate", "inverse-t", "300", "0", "0.975"});
  EXPECT_EQ(single.code, kExitOk);
  EXPECT_EQ(single.out, "T Value\t1.9679030113\n");
  EXPECT_EQ(single.err, "");
  const CliRun classic = Cli({"inverse-t", "300", "0", "0.975"});
  EXPECT_EQ(classic.out, "T Value\t1.9599639846\n");
  EXPECT_EQ(classic.err,
            "note: The classic method is off by about 8e-3 here; --accurate gives 1.9679030113.\n");

  const CliRun batch = Cli({"--accurate", "--batch"}, "13,0,1,-9\n6,2,0,200\n20,2,1,-1\n");
  EXPECT_EQ(batch.code, kExitOk);
  EXPECT_EQ(batch.out,
            "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n"
            "13,0,1,-9,,ok,-9.0000000000,1.128588406e-19,1.0000000000,\n"
            "6,2,0,200,,ok,1.0000000000,3.720075976e-44,,\n"
            "20,2,1,-1,,rejected,,,,\"Inputs not accepted (0 < Lambda, 0 < Gamma, 0 <= T)\"\n");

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
  EXPECT_EQ(run.out,
            "Prob(x = X)\t0.0075666550\nProb(x <= X)\t0.0103360507\nProb(x > X)\t0.9896639493\n"
            "probability\t0.0075666550\nmean\t10.0000000000\nstandard deviation\t3.1622776602\n"
            "skewness\t0.3162277660\nexcess kurtosis\t0.1000000000\nmedian\t10\n"
            "mode\t9 and 10\n");
  const CliRun t = Cli({"--details", "t", "4", "0", "1"});
  EXPECT_NE(t.out.find("\nexcess kurtosis\tnone\n"), std::string::npos) << t.out;
  const CliRun chi = Cli({"--details", "chi-square", "1", "0", "0"});
  EXPECT_NE(chi.out.find("\ndensity\tinfinite\n"), std::string::npos) << chi.out;
}

TEST(CliDetails, TailAddsOneLineInEitherOrderAndAfterAccurate) {
  const std::string results =
      "Z Value\t1.9600000000\nProb(x <= X)\t0.9750021048\nProb(x >= X)\t0.0249978952\n";
  EXPECT_EQ(Cli({"--tail", "between", "-1.96", "13"}).out,
            results + "P(-1.96 < x ≤ 1.96)\t0.9500042097\n");
  const CliRun accurate = Cli({"--accurate", "--tail", "two-sided", "13"});
  EXPECT_EQ(accurate.code, kExitOk);
  EXPECT_NE(accurate.out.find("\nProb(x >= X)\t0.0249978951\nP(|x| ≥ 1.96)\t0.0499957903\n"),
            std::string::npos)
      << accurate.out;
  const CliRun both = Cli({"--tail", "upper", "--details", "normal"});
  EXPECT_EQ(both.code, kExitOk);
  EXPECT_NE(both.out.find("mode\t0.0000000000\nP(x ≥ 1.96)\t0.0249978952\n"), std::string::npos)
      << both.out;
  const CliRun outside = Cli({"--tail", "outside", "17", "19"});
  EXPECT_EQ(outside.out.substr(0, Cli({"19"}).out.size()), Cli({"19"}).out);
  EXPECT_NE(outside.out.find("\nP(x ≤ 3 or x > 17)\t0.0246136643\n"), std::string::npos)
      << outside.out;
  const CliRun inverse = Cli({"--tail", "two-sided", "inverse-normal", "0", "1", "0.05"});
  EXPECT_NE(inverse.out.find("P(x ≤ X1) = P(x ≥ X2) = 0.025\t-1.95996398"), std::string::npos)
      << inverse.out;
}

TEST(CliDetails, MalformedOptionsAreUsageErrors) {
  EXPECT_EQ(Cli({"--tail"}).code, kExitUsage);
  EXPECT_EQ(Cli({"--tail", "sideways", "13"}).code, kExitUsage);
  EXPECT_EQ(Cli({"--tail", "between", "13x", "13"}).code, kExitUsage);
  EXPECT_EQ(Cli({"--details", "--batch"}).code, kExitUsage);
  const CliRun refused = Cli({"--tail", "between", "1", "inverse-normal"});
  EXPECT_EQ(refused.code, kExitNotComputed);
  EXPECT_NE(refused.err.find("Between and Outside apply"), std::string::npos);
}

}  // namespace
}  // namespace probcalc
