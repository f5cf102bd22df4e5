// The whole calculation cycle as the window feeds it: an entry index and four
// arbitrary box texts, calculated once in the classic mode and once in the
// full-accuracy mode, each on its own copy of the prepared calculator.  After
// each press of Calculate:
//   - the entry's InputText holds exactly the texts given, and no other entry
//     of the catalogue changed;
//   - an accepted calculation fills every result box the row uses with the
//     well-formed text of the value its entry computed (optional "-", digits,
//     and for ten-decimal results "." and exactly ten digits; in the
//     full-accuracy mode a ten-decimal value of magnitude below 1e-5 in
//     exponent form), probabilities lie in [0, 1] and the other results in
//     their row's range;
//   - a calculation that is not accepted says why and leaves the stored
//     results as they were;
//   - the same inputs give the same outcome again.
// The two methods then check each other: wherever the classic row shows a
// value and the full-accuracy method accepts the same inputs, the two values
// differ by no more than the classic region table admits there
// (ClassicErrorBound, app/core/accuracy_notes.h), and by no more than 1e-9
// (relative above 1) where the table admits less; PROBCALC_FUZZ_CROSS_LIST
// lists the disagreements at the end instead of failing on the first.
//
// Input layout.  Byte 0 picks the entry (byte % 24 + 1).  Byte 1 picks how the
// rest becomes the four texts:
//   even: the rest is split at line feeds into the texts, as typed;
//   odd:  the rest is read as doubles of 8 bytes each (native byte order),
//         written as texts with 17 significant digits, so that every
//         magnitude and the neighbours of every boundary are one mutation
//         away.
// Texts that the input does not give keep the entry's start text.
//
// With PROBCALC_FUZZ_SLOW_DIR set, the slowest input of each row and the
// number of calculations of each row are written into that folder (files
// row-NN-PID, row-NN-PID.us, and counts-PID with the calculations and their
// total microseconds per row) for the figures of a long run, and each
// disagreement of the two methods as it is found (disagree-PID).
// With PROBCALC_FUZZ_SHOW set, each input is printed as the row, the texts
// and the outcome.  PROBCALC_FUZZ_SKIP_ROWS (row numbers separated by
// commas) leaves rows out of a long run, so that the run can go on with the
// others while a finding in one is being mended; CI never sets it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/accuracy_notes.h"
#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "fuzz/result_text.h"

namespace {

using probcalc::CalculationReport;
using probcalc::Calculator;
using probcalc::DistributionEntry;
using probcalc::EntryOutcome;
using probcalc::kEntryCount;
using probcalc::Method;
using probcalc::ResultFormat;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "cycle_fuzz: %s\n", what);
  std::abort();
}

struct Setup {
  // A calculator after start-up with the start texts of every row
  // calculated once, so that every row has stored results to keep.
  Calculator calculator;
  // Rows left out of this run (PROBCALC_FUZZ_SKIP_ROWS).
  std::array<bool, kEntryCount + 1> skipped{};
};

const Setup& Prepared() {
  static const Setup setup = [] {
    Setup s;
    s.calculator.StartUp();
    for (int index = 1; index <= kEntryCount; ++index) {
      s.calculator.Select(index);
      s.calculator.Calculate(s.calculator.Selected().InputText);
    }
    if (const char* rows = std::getenv("PROBCALC_FUZZ_SKIP_ROWS")) {
      for (const char* p = rows; *p != '\0';) {
        char* end = nullptr;
        const long row = std::strtol(p, &end, 10);
        if (end == p) break;
        if (row >= 1 && row <= kEntryCount) {
          s.skipped[static_cast<std::size_t>(row)] = true;
          std::fprintf(stderr, "cycle_fuzz: row %ld is left out of this run\n", row);
        }
        p = *end == ',' ? end + 1 : end;
      }
    }
    return s;
  }();
  return setup;
}

std::array<std::string, 4> Texts(const std::uint8_t* data, std::size_t size,
                                 const DistributionEntry& entry) {
  std::array<std::string, 4> texts = entry.InputText;
  if (size < 2) return texts;
  const bool binary = (data[1] & 1) != 0;
  const char* rest = reinterpret_cast<const char*>(data) + 2;
  std::size_t left = size - 2;
  if (!binary) {
    std::string_view view(rest, left);
    for (std::string& text : texts) {
      if (view.data() == nullptr) break;
      const std::size_t end = view.find('\n');
      text = std::string(view.substr(0, end));
      view = end == std::string_view::npos ? std::string_view() : view.substr(end + 1);
    }
    return texts;
  }
  for (std::string& text : texts) {
    if (left < sizeof(double)) break;
    double value;
    std::memcpy(&value, rest, sizeof value);
    rest += sizeof value;
    left -= sizeof value;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    text = buffer;
  }
  return texts;
}

// The figures of a long run: the slowest calculation of each row and the
// number of calculations of each row.
class Figures {
 public:
  static Figures& Get() {
    static Figures figures;
    return figures;
  }
  bool on() const { return dir_ != nullptr; }

  void Record(int index, const std::uint8_t* data, std::size_t size, double microseconds) {
    const auto row = static_cast<std::size_t>(index);
    ++counts_[row];
    total_[row] += microseconds;
    if (microseconds <= slowest_[row]) return;
    slowest_[row] = microseconds;
    const std::string base = Name("row-" + TwoDigits(index));
    if (std::FILE* f = std::fopen(base.c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    if (std::FILE* f = std::fopen((base + ".us").c_str(), "w")) {
      std::fprintf(f, "%.0f\n", microseconds);
      std::fclose(f);
    }
  }

 private:
  Figures() : dir_(std::getenv("PROBCALC_FUZZ_SLOW_DIR")) {
    if (on()) std::atexit([] { Get().WriteCounts(); });
  }
  static std::string TwoDigits(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  }
  std::string Name(const std::string& stem) const {
    return std::string(dir_) + "/" + stem + "-" + std::to_string(getpid());
  }
  void WriteCounts() const {
    if (std::FILE* f = std::fopen(Name("counts").c_str(), "w")) {
      for (int index = 1; index <= kEntryCount; ++index)
        std::fprintf(f, "%d %llu %.0f\n", index,
                     static_cast<unsigned long long>(counts_[static_cast<std::size_t>(index)]),
                     total_[static_cast<std::size_t>(index)]);
      std::fclose(f);
    }
  }

  const char* dir_;
  std::array<std::uint64_t, kEntryCount + 1> counts_{};
  std::array<double, kEntryCount + 1> total_{};  // microseconds
  std::array<double, kEntryCount + 1> slowest_{};
};

bool SameEntry(const DistributionEntry& a, const DistributionEntry& b) {
  return a.InputText == b.InputText && a.ResultText == b.ResultText;
}

// Probabilities lie in [0, 1], quantiles in their distribution's support,
// counts where their row record says; `accurateForm` where the values were
// written by the full-accuracy method's rule.
void CheckAccepted(int index, const DistributionEntry& entry, const EntryOutcome& outcome,
                   bool accurateForm) {
  const probcalc::RowRecord& record = *probcalc::RecordAt(index);
  for (std::size_t j = 0; j < 3; ++j) {
    const EntryOutcome::Slot& slot = outcome.results()[j];
    const std::string& text = entry.ResultText[j];
    if (!entry.UsesResult(static_cast<int>(j))) {
      if (slot.used) Fail("a result the row does not show was computed");
      continue;
    }
    if (!slot.used) Fail("an accepted calculation left a result of its row empty");
    const bool tenDecimals = slot.format == ResultFormat::Probability;
    if (!probcalc::fuzz::WellFormed(text, tenDecimals, accurateForm))
      Fail("a result text is malformed");
    const std::string_view format =
        tenDecimals ? probcalc::ProbabilityFormat : probcalc::CountFormat;
    const std::string written = accurateForm ? probcalc::FormatAccurateValue(slot.value, format)
                                             : probcalc::FormatValue(slot.value, format);
    if (text != written) Fail("a result box does not show the value computed");
    const double shown = probcalc::ReadNumber(text).value;
    const probcalc::RowResult& range = record.results[j];
    if (range.shown == probcalc::Shown::Probability) {
      if (!(shown >= 0 && shown <= 1)) Fail("a probability lies outside [0, 1]");
    } else if (!(slot.value >= range.lo && slot.value <= range.hi)) {
      Fail("a result lies outside its row's range");
    }
  }
}

// The texts with the characters outside printable ASCII escaped.
std::string Quoted(const std::string& text) {
  std::string out(1, '"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
      out.push_back(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out.append({'\\', 'x', kHex[byte >> 4], kHex[byte & 15]});
    }
  }
  out.push_back('"');
  return out;
}

void Show(int index, const std::array<std::string, 4>& texts, const CalculationReport& report,
          const DistributionEntry& entry) {
  std::string line = "row " + std::to_string(index) + " (" + entry.Name + "):";
  for (int i = 0; i < 4; ++i) {
    if (!entry.UsesInput(i)) continue;
    line += ' ';
    line += Quoted(texts[static_cast<std::size_t>(i)]);
  }
  line += " ->";
  if (report.kind == CalculationReport::Kind::Accepted) {
    for (int j = 0; j < 3; ++j) {
      if (!entry.UsesResult(j)) continue;
      line += ' ';
      line += entry.ResultText[static_cast<std::size_t>(j)];
    }
  } else {
    line += ' ';
    line += report.message;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The entry of a row run on the numbers the cycle read, and those numbers as
// the entry left them (counts truncated).
struct EntryRun {
  EntryOutcome outcome;
  probcalc::InputVector inputs;
};

// One press of Calculate in `method` on a copy of the prepared calculator,
// with every check on the cycle; then the entry again on the numbers the
// cycle read, to check that it gives the same outcome and the values behind
// the texts.  `again`, where given, is that run already made (the accurate
// mode of a row without a full-accuracy method calculates with the classic
// entry, which the classic mode ran on the same numbers).  Returns the
// entry's run; nothing where an input lies beyond the range of numbers.
std::optional<EntryRun> Cycle(const Setup& setup, Method method, int index,
                              const std::array<std::string, 4>& texts,
                              const std::optional<EntryRun>& again, const std::uint8_t* data,
                              std::size_t size) {
  const probcalc::RowRecord& record = *probcalc::RecordAt(index);
  const bool accurate = method == Method::Accurate && record.accurate != nullptr;
  Calculator calculator = setup.calculator;
  calculator.SetMethod(method);
  calculator.Select(index);
  const std::array<std::string, 3> before = calculator.Selected().ResultText;

  Figures& figures = Figures::Get();
  const auto start = std::chrono::steady_clock::now();
  const CalculationReport report = calculator.Calculate(texts);
  if (figures.on() && method == Method::Classic) {
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    figures.Record(index, data, size, took.count());
  }

  const DistributionEntry& entry = calculator.Selected();
  if (method == Method::Classic && std::getenv("PROBCALC_FUZZ_SHOW") != nullptr)
    Show(index, texts, report, entry);
  const bool accepted = report.kind == CalculationReport::Kind::Accepted;
  if (accepted != report.message.empty()) Fail("the message does not match the outcome");
  // An accepted calculation's status is its read-past sentences, then on
  // the next line its accuracy note, either or both empty.
  std::string status = report.readPast;
  if (!status.empty() && !report.note.empty()) status += '\n';
  status += report.note;
  if (accepted ? report.status != status : report.status.empty())
    Fail("the status does not match the outcome");
  if (!accepted && !report.note.empty()) Fail("a calculation not accepted has an accuracy note");
  if (!accepted && !report.readPast.empty())
    Fail("a calculation not accepted has a read-past note");
  if (accepted && report.method != (accurate ? Method::Accurate : Method::Classic))
    Fail("the report names another method than the one that calculated");
  if (entry.InputText != texts) Fail("the stored input texts differ from the boxes");
  for (int other = 1; other <= kEntryCount; ++other) {
    if (other != index &&
        !SameEntry(calculator.Catalogue()[other], setup.calculator.Catalogue()[other]))
      Fail("another entry of the catalogue changed");
  }
  if (!accepted && entry.ResultText != before) Fail("a calculation not accepted changed results");

  // The entry run again on the numbers the cycle read: the same outcome (the
  // numeric functions keep no state), and the values behind the texts.
  probcalc::InputVector x;
  bool outOfRange = false;
  for (int i = 0; i < 4; ++i) {
    const probcalc::NumberRead read = probcalc::ReadNumber(texts[static_cast<std::size_t>(i)]);
    x(i + 1) = read.value;
    outOfRange = outOfRange || (read.outOfRange && entry.UsesInput(i));
  }
  if (outOfRange != (report.kind == CalculationReport::Kind::OutOfRange))
    Fail("an input beyond the range of numbers was not reported, or one was made up");
  if (outOfRange) return std::nullopt;
  EntryRun run;
  if (!accurate && again.has_value()) {
    run = *again;
  } else {
    run.outcome = accurate ? record.accurate(x) : record.classic(x);
    run.inputs = x;
  }
  switch (run.outcome.kind()) {
    case EntryOutcome::Kind::Accepted:
      if (!accepted) Fail("the same inputs gave another outcome");
      CheckAccepted(index, entry, run.outcome, accurate);
      if (calculator.AcceptedInputs(index) != run.inputs.values())
        Fail("the accepted inputs are not those the entry read");
      break;
    case EntryOutcome::Kind::Rejected:
      if (report.kind != CalculationReport::Kind::Rejected)
        Fail("the same inputs gave another outcome");
      break;
    case EntryOutcome::Kind::Failed:
      if (report.kind != CalculationReport::Kind::Failed)
        Fail("the same inputs gave another outcome");
      break;
  }
  return run;
}

// Inputs where the accuracy tool's 50-digit references cannot be formed, so
// that the classic region table holds no measurement for them: there a
// disagreement cannot tell which method is wrong, and is listed, not failed.
struct Unjudged {
  int row;
  const char* why;
  bool (*holds)(const probcalc::EntryInputs& x);
};

bool BelowReach(double v) {
  return v != 0 && std::fabs(v) < 1e-300;
}

constexpr std::array kUnjudged = {
    Unjudged{1, "Boost's noncentral beta forms no reference with an input below 1e-300",
             [](const probcalc::EntryInputs& x) {
               return BelowReach(x[0]) || BelowReach(x[1]) || BelowReach(x[2]) || BelowReach(x[3]);
             }},
    Unjudged{2, "Boost's noncentral beta forms no reference with an input below 1e-300",
             [](const probcalc::EntryInputs& x) {
               return BelowReach(x[0]) || BelowReach(x[1]) || BelowReach(x[2]) || BelowReach(x[3]);
             }},
    Unjudged{4,
             "Prob on a step of the distribution, where the classic count and the smallest "
             "count whose distribution function reaches Prob may differ by one and the table's "
             "reference takes either: at a non-whole N within 1e-9 of a whole one, which the "
             "classic row counts as at the whole N, and at an odd N with P and Prob 0.5, where "
             "the distribution function at (N - 1) / 2 is 1/2 exactly",
             [](const probcalc::EntryInputs& x) {
               const double whole = std::round(x[0]);
               if (x[0] != whole) return std::fabs(x[0] - whole) <= 1e-9 * whole;
               return x[1] == 0.5 && x[2] == 0.5 && std::fmod(whole, 2) == 1;
             }},
    Unjudged{7, "the reference does not end within two minutes above DF 1e300",
             [](const probcalc::EntryInputs& x) { return x[0] > 1e300; }},
    Unjudged{10, "the reference does not end within two minutes above NCP 1e8",
             [](const probcalc::EntryInputs& x) { return x[2] > 1e8; }},
    Unjudged{8,
             "the 50-digit integral of the density does not end within a minute at N 3 "
             "with |Rho| 0.9999 or more, the peak within 1e-4 of -1 or 1",
             [](const probcalc::EntryInputs& x) { return x[0] < 4 && std::fabs(x[1]) >= 0.9999; }},
    Unjudged{24,
             "the classic table's 50-digit root does not end within 40 s at N below 5 with "
             "|Rho| 0.997 or more and P within 1e-5 of the far end",
             [](const probcalc::EntryInputs& x) {
               return x[0] < 5 && std::fabs(x[1]) >= 0.997 &&
                      (x[1] < 0 ? x[2] >= 1 - 1e-5 : x[2] <= 1e-5);
             }},
};

// Regions where the fuzzing found the classic value beyond what the table
// admits, but whose measured error cannot take those inputs: the region's
// note also stands where the full-accuracy method cannot compute, and
// would then claim the error of a few far inputs for all of them.  They
// need narrower regions of their own; until then their ids stand here and
// their disagreements are listed, not failed.  None is open now: each
// found so far has its narrower region (app/core/accuracy_notes.cpp).
constexpr std::array<const char*, 0> kOpenHoles = {};

const Unjudged kOpenHole{0, "a hole of the region table still open (kOpenHoles)", nullptr};

const Unjudged* UnjudgedAt(int row, const probcalc::EntryInputs& x) {
  for (const Unjudged& u : kUnjudged) {
    if (u.row == row && u.holds(x)) return &u;
  }
  if (const probcalc::AccuracyRegion* region = probcalc::RegionOf(row, x)) {
    for (const char* id : kOpenHoles) {
      if (region->id == id) return &kOpenHole;
    }
  }
  return nullptr;
}

// The classic values against the full-accuracy ones at the same inputs:
// each pair of shown values may differ by what the classic region table
// admits there, and by 1e-9 (relative above 1) where it admits less.  A
// disagreement beyond that fails like every other check: either the
// full-accuracy value is wrong, or the classic one is coarser there than the
// table knows, and the table's grids need the input (tools/accuracy,
// found_inputs.tsv).  With PROBCALC_FUZZ_CROSS_LIST set, a run collects them
// instead and lists them at its end.
class CrossCheck {
 public:
  static CrossCheck& Get() {
    // Never destroyed: the list is printed at exit (on stderr, beside the
    // fuzzer's own figures).
    static CrossCheck* const check = new CrossCheck;
    return *check;
  }

  void Compare(int index, const std::array<std::string, 4>& texts, const EntryRun& classic,
               const EntryRun& accurate) {
    const auto shownBy = [](const EntryRun& run) {
      probcalc::ShownResults shown{};
      for (std::size_t j = 0; j < 3; ++j) {
        const EntryOutcome::Slot& slot = run.outcome.results()[j];
        if (slot.used) shown[j] = {true, slot.format == ResultFormat::Count, slot.value};
      }
      return shown;
    };
    const probcalc::EntryInputs& inputs = classic.inputs.values();
    // The table keeps a region's error relative to the size of the true
    // values; where the classic values are far smaller, the full-accuracy
    // ones give that size.  It keeps four digits of each error, rounded.
    const double table =
        1.001 * std::max(probcalc::ClassicErrorBound(index, inputs, shownBy(classic)),
                         probcalc::ClassicErrorBound(index, inputs, shownBy(accurate)));
    for (std::size_t j = 0; j < 3; ++j) {
      const EntryOutcome::Slot& mine = classic.outcome.results()[j];
      const EntryOutcome::Slot& exact = accurate.outcome.results()[j];
      if (!mine.used || !exact.used) continue;
      const double bound =
          std::max(table, probcalc::kNoteThreshold * std::max(1.0, std::fabs(exact.value)));
      // The classic value as its box shows it, against the full-accuracy
      // value (a count as its box shows it too).
      const auto shownAs = [](const EntryOutcome::Slot& slot) {
        return probcalc::ReadNumber(
                   probcalc::FormatValue(slot.value, slot.format == ResultFormat::Count
                                                         ? probcalc::CountFormat
                                                         : probcalc::ProbabilityFormat))
            .value;
      };
      const double shownValue = shownAs(mine);
      const double truer = exact.format == ResultFormat::Count ? shownAs(exact) : exact.value;
      const double difference = std::fabs(shownValue - truer);
      if (difference <= bound) continue;
      const probcalc::AccuracyRegion* region = probcalc::RegionOf(index, inputs);
      char line[512];
      std::snprintf(
          line, sizeof line,
          "result %zu: classic %.17g, accurate %.17g, off by %.3g, bound %.3g (region %s)", j + 1,
          mine.value, exact.value, difference, bound,
          region != nullptr ? region->id.c_str() : "none");
      std::string report = "row " + std::to_string(index) + ":";
      const DistributionEntry& entry = Prepared().calculator.Catalogue()[index];
      for (int i = 0; i < 4; ++i) {
        if (!entry.UsesInput(i)) continue;
        report += ' ';
        report += Quoted(texts[static_cast<std::size_t>(i)]);
      }
      report += " -> ";
      report += line;
      // A long run keeps them as they are found: a run that ends on a
      // finding does not reach the list at its end.
      if (const char* dir = std::getenv("PROBCALC_FUZZ_SLOW_DIR")) {
        const std::string name = std::string(dir) + "/disagree-" + std::to_string(getpid());
        if (std::FILE* f = std::fopen(name.c_str(), "a")) {
          std::fprintf(f, "%s\n", report.c_str());
          std::fclose(f);
        }
      }
      const Unjudged* unjudged = UnjudgedAt(index, inputs);
      if (unjudged != nullptr) {
        report += " (not judged: ";
        report += unjudged->why;
        report += ')';
      }
      if (!listOnly_ && unjudged == nullptr) {
        std::fprintf(stderr, "cycle_fuzz: %s\n", report.c_str());
        Fail("the classic and full-accuracy methods disagree beyond the classic region table");
      }
      reports_.push_back(std::move(report));
    }
  }

 private:
  CrossCheck() : listOnly_(std::getenv("PROBCALC_FUZZ_CROSS_LIST") != nullptr) {
    std::atexit([] { Get().List(); });
  }
  void List() const {
    if (reports_.empty()) return;
    std::fprintf(stderr,
                 "the classic and full-accuracy methods disagree beyond the classic bound on %zu "
                 "results:\n",
                 reports_.size());
    for (const std::string& report : reports_)
      std::fprintf(stderr, "  %s\n", report.c_str());
  }

  // PROBCALC_FUZZ_CROSS_LIST: disagreements are listed, not failed.
  const bool listOnly_;
  std::vector<std::string> reports_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Prepared();
  Figures::Get();
  CrossCheck::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Setup& setup = Prepared();
  const int index = data[0] % kEntryCount + 1;
  if (setup.skipped[static_cast<std::size_t>(index)]) return 0;
  const std::array<std::string, 4> texts = Texts(data, size, setup.calculator.Catalogue()[index]);

  const std::optional<EntryRun> classic =
      Cycle(setup, Method::Classic, index, texts, std::nullopt, data, size);
  const std::optional<EntryRun> accurate =
      Cycle(setup, Method::Accurate, index, texts, classic, data, size);
  if (classic.has_value() && accurate.has_value() &&
      probcalc::RecordAt(index)->accurate != nullptr &&
      classic->outcome.kind() == EntryOutcome::Kind::Accepted &&
      accurate->outcome.kind() == EntryOutcome::Kind::Accepted) {
    CrossCheck::Get().Compare(index, texts, *classic, *accurate);
  }
  return 0;
}
