#include "cli/cli.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "cli/blocks.h"
#include "cli/csv.h"
#include "cli/details.h"
#include "cli/io.h"

namespace probcalc {

namespace {

constexpr std::string_view kUsage =
    "usage: probcalc-cli ENTRY [INPUT...]   calculate one entry\n"
    "       probcalc-cli --batch [FILE]     CSV rows entry,in1,in2,in3,in4 from FILE or stdin\n"
    "       probcalc-cli --list             the 24 entries with their inputs and results\n"
    "       probcalc-cli --table ENTRY --vary N FROM TO STEP [INPUT...]\n"
    "                                       CSV rows with input N at FROM, FROM + STEP, ... TO\n"
    "--batch and --table also take -o FILE (write FILE instead of stdout), --jobs N\n"
    "(compute on N threads; the default is one per processor) and --progress.\n"
    "ENTRY is the index 1 to 24 or the entry's name in any case, with blanks or\n"
    "hyphens (\"inverse-normal\"). Missing inputs take the entry's start values.\n"
    "--accurate before ENTRY, --batch or --table computes with the full-accuracy\n"
    "methods instead of the classic ones.\n"
    "Before a single ENTRY: --details adds the density (or probability), mean,\n"
    "standard deviation, skewness, excess kurtosis, median and mode; --tail\n"
    "lower|upper|two-sided|between A|outside A adds that probability (for an\n"
    "inverse entry the quantile or the equal-tailed pair).\n";

char Fold(char c) {
  if (c == ' ' || c == '_') return '-';
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The catalogue index that `text` names, or 0.
int FindEntry(const Catalogue& catalogue, std::string_view text) {
  text = Trim(text);
  int index = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (ec == std::errc() && ptr == text.data() + text.size()) {
    return RecordAt(index) != nullptr ? index : 0;
  }
  for (const RowRecord& record : Rows()) {
    if (SameName(text, catalogue[record.index()].Name)) return record.index();
  }
  return 0;
}

int UsedInputs(const DistributionEntry& entry) {
  int used = 0;
  for (int i = 0; i < 4; ++i)
    used += entry.UsesInput(i) ? 1 : 0;
  return used;
}

// The texts of the four input boxes: the given ones first, the entry's start
// texts for the rest.
template <class Text>
std::array<std::string, 4> InputTexts(const DistributionEntry& entry, const Text* given,
                                      std::size_t count) {
  std::array<std::string, 4> texts = entry.InputText;
  for (std::size_t i = 0; i < count && i < 4; ++i)
    texts[i] = given[i];
  return texts;
}

int UsageError(std::ostream& err, std::string_view message);
int UsedInputs(const DistributionEntry& entry);

// The options of --batch and --table.
struct RunOptions {
  int jobs = 0;  // 0: one per processor
  bool progress = false;
  std::string outPath;  // empty: standard output
  std::vector<std::string> rest;
};

// Takes -o FILE, --jobs N and --progress out of args[from...]; the others
// are left in options.rest.  Empty, or what is wrong.
std::string TakeOptions(const std::vector<std::string>& args, std::size_t from,
                        RunOptions& options) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--progress") {
      options.progress = true;
    } else if (arg == "-o" || arg == "--jobs") {
      if (i + 1 == args.size()) return arg + " takes a value";
      const std::string& value = args[++i];
      if (arg == "-o") {
        options.outPath = value;
        continue;
      }
      int jobs = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 1024) {
        return "--jobs takes a number of threads, 1 to 1024";
      }
      options.jobs = jobs;
    } else {
      options.rest.push_back(arg);
    }
  }
  return {};
}

int Jobs(const RunOptions& options) {
  if (options.jobs > 0) return options.jobs;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// A line on standard error a few times a second: the rows done, the rate
// and how much of the input is done; cleared at the end.
class Progress {
 public:
  Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { End(); }

  // `rows` more are written; `done` is the part of the input done, or
  // negative where it is not known.
  void Add(std::size_t rows, double done) {
    rows_ += rows;
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line = "\r" + std::to_string(rows_) + " rows, " +
                       std::to_string(static_cast<std::int64_t>(
                           seconds > 0 ? static_cast<double>(rows_) / seconds : 0)) +
                       " rows/s";
    if (done >= 0) {
      line += ", " + std::to_string(static_cast<int>(std::min(done, 1.0) * 100)) + "%";
    }
    line += "\x1b[K";
    err_ << line << std::flush;
    drawn_ = true;
  }
  void End() {
    if (drawn_) err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool shown_;
  bool drawn_ = false;
  std::uint64_t rows_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_ = start_;
};

// ---------------------------------------------------------------------------
// CSV as RFC 4180 writes it.

bool NeedsQuotes(std::string_view field) {
  for (char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendField(std::string& line, std::string_view field) {
  if (!NeedsQuotes(field)) {
    line.append(field);
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

bool IsHeader(std::string_view first) {
  first = Trim(first);
  return first.size() >= 5 && SameName(first.substr(0, 5), "entry");
}

constexpr std::string_view kCsvHeader =
    "entry,in1,in2,in3,in4,status,result1,result2,result3,message\n";

// Appends one CSV row: the entry as given, the four input texts, the status,
// the three result texts and the message.
void AppendRow(std::string& line, std::string_view entryField,
               const std::array<std::string, 4>& texts, std::string_view status,
               const std::array<std::string, 3>& results, std::string_view message) {
  AppendField(line, entryField);
  for (const std::string& text : texts) {
    line += ',';
    AppendField(line, text);
  }
  line += ',';
  line += status;
  for (const std::string& result : results) {
    line += ',';
    AppendField(line, result);
  }
  line += ',';
  AppendField(line, message);
  line += '\n';
}

// The catalogue as it starts, with every entry's start texts: a row's
// missing inputs take these, never the texts of an earlier row.
const Catalogue& StartCatalogue() {
  static const Catalogue start = [] {
    Catalogue catalogue;
    FillCatalogue(catalogue);
    return catalogue;
  }();
  return start;
}

// Calculates entry `index` with the given input texts (the entry's start
// texts for the rest) and appends its CSV row.
template <class Text>
void AppendAnswer(std::string& line, Calculator& calculator, int index, std::string_view entryField,
                  const Text* given, std::size_t count) {
  calculator.Select(index);
  const std::array<std::string, 4> texts = InputTexts(StartCatalogue()[index], given, count);
  const CalculationReport report = calculator.Calculate(texts);
  std::string_view status = "error";
  std::array<std::string, 3> results;
  switch (report.kind) {
    case CalculationReport::Kind::Accepted: {
      status = "ok";
      const DistributionEntry& entry = calculator.Selected();
      for (std::size_t j = 0; j < 3; ++j) {
        if (entry.UsesResult(static_cast<int>(j))) results[j] = entry.ResultText[j];
      }
      break;
    }
    case CalculationReport::Kind::Rejected:
      status = "rejected";
      break;
    case CalculationReport::Kind::OutOfRange:
    case CalculationReport::Kind::Failed:
      break;
  }
  // An accepted row's message column carries its read-past sentences and
  // its accuracy note, if any, joined by "; ".
  std::string message = report.message;
  if (report.kind == CalculationReport::Kind::Accepted) {
    message = report.readPast;
    if (!message.empty() && !report.note.empty()) message += "; ";
    message += report.note;
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at))
      message.replace(at, 1, "; ");
  }
  AppendRow(line, entryField, texts, status, results, message);
}

std::string ProblemMessage(const CsvRow& row) {
  std::string message = "line " + std::to_string(row.line) + ": ";
  switch (row.problem) {
    case RowProblem::StrayQuote:
      message += "a stray quote; a quoted field is enclosed in quotes and doubles those inside";
      break;
    case RowProblem::Unclosed:
      message += "a quoted field has no closing quote";
      break;
    case RowProblem::TooLong:
      message += "longer than " + std::to_string(CsvReader::kMaxRowBytes) +
                 " bytes; a row is entry,in1,in2,in3,in4";
      break;
    case RowProblem::None:
      break;
  }
  return message;
}

// How many rows, or bytes of them, a block holds at most.
constexpr std::size_t kBlockRows = 1024;
constexpr std::size_t kBlockBytes = std::size_t{1} << 17;

// The rows a block is given: about a millisecond of computing, measured on
// the blocks computed so far, so that handing a block on costs little beside
// computing it while slow rows are still spread over the threads.  The
// measure is the thread's processor time, so that a worker that waited for
// a processor on a busy machine does not make the blocks small.
class BlockSize {
 public:
  std::size_t Rows() const {
    const std::int64_t perRow = nanosecondsPerRow_.load(std::memory_order_relaxed);
    if (perRow <= 0) return kFirstRows;
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(kBlockNanoseconds / perRow, 1, kBlockRows));
  }
  // Computes `rows` rows with `compute`, measuring them.
  template <class Compute>
  void Measure(std::size_t rows, Compute compute) {
    const std::int64_t start = ThreadNanoseconds();
    compute();
    if (rows == 0) return;
    const std::int64_t perRow =
        std::max<std::int64_t>(1, (ThreadNanoseconds() - start) / static_cast<std::int64_t>(rows));
    // Half the last measure and half the ones before it.
    const std::int64_t before = nanosecondsPerRow_.load(std::memory_order_relaxed);
    nanosecondsPerRow_.store(before <= 0 ? perRow : (before + perRow) / 2,
                             std::memory_order_relaxed);
  }

 private:
  static std::int64_t ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
  static constexpr std::size_t kFirstRows = 64;
  static constexpr std::int64_t kBlockNanoseconds = 1000000;
  std::atomic<std::int64_t> nanosecondsPerRow_{0};
};

// The rows of a batch as read, one block at a time, and their output.
struct BatchBlock {
  std::string text;  // the rows' kept fields
  std::vector<CsvRow> rows;
  std::string out;
  std::int64_t readTo = 0;  // the input's bytes read when it was filled
  std::size_t Bytes() const { return text.size(); }
};

// A block that held a few very long rows gives back what they took.
void Release(std::string& text) {
  if (text.capacity() > 4 * kBlockBytes) std::string().swap(text);
  text.clear();
}

// Reads the next block of rows: the header line and blank lines are
// skipped.  A block ends early where more of it would have to wait for the
// input, so that the rows read come out at once.
bool FillBatchBlock(CsvReader& reader, bool& first, std::size_t rows, BatchBlock& block) {
  Release(block.text);
  Release(block.out);
  block.rows.clear();
  CsvRow row;
  while (block.rows.size() < rows && block.text.size() < kBlockBytes) {
    if (!block.rows.empty() && reader.Drained()) break;
    const std::size_t mark = block.text.size();
    if (!reader.Next(block.text, row)) break;
    const bool plain = row.problem == RowProblem::None;
    const bool header = first && plain && IsHeader(row.Field(block.text, 0));
    first = false;
    if (header || (plain && row.fieldCount == 1 && Trim(row.Field(block.text, 0)).empty())) {
      block.text.resize(mark);
      continue;
    }
    block.rows.push_back(row);
  }
  block.readTo = reader.BytesRead();
  return !block.rows.empty();
}

void ComputeBatchBlock(Calculator& calculator, BatchBlock& block) {
  for (const CsvRow& row : block.rows) {
    std::array<std::string_view, 5> fields;
    for (std::size_t i = 0; i < row.kept(); ++i)
      fields[i] = row.Field(block.text, i);
    const int index =
        row.problem == RowProblem::None ? FindEntry(calculator.Catalogue(), fields[0]) : 0;
    if (index == 0 || row.fieldCount > 5) {
      std::array<std::string, 4> texts;
      for (std::size_t i = 0; i < 4 && i + 1 < row.kept(); ++i)
        texts[i] = fields[i + 1];
      AppendRow(block.out, fields[0], texts, "error", {},
                row.problem != RowProblem::None
                    ? ProblemMessage(row)
                    : (index == 0 ? "unknown entry; give the index 1 to 24 or the entry's name"
                                  : "too many fields; a row is entry,in1,in2,in3,in4"));
    } else {
      AppendAnswer(block.out, calculator, index, fields[0], fields.data() + 1, row.kept() - 1);
    }
  }
}

int RunBatch(const Calculator& calculator, const RunOptions& options, Input& in, Output& out,
             std::ostream& err, bool terminal) {
  if (in.Failed() || !out.Write(kCsvHeader)) return kExitOk;
  const int jobs = Jobs(options);
  std::vector<Calculator> calculators(static_cast<std::size_t>(jobs), calculator);
  const std::int64_t inputSize = in.Size();
  Progress progress(err, options.progress || (terminal && inputSize >= 0));
  CsvReader reader(in);
  bool first = true;
  BlockSize size;
  RunBlocks<BatchBlock>(
      jobs, [&](BatchBlock& block) { return FillBatchBlock(reader, first, size.Rows(), block); },
      [&](BatchBlock& block, int worker) {
        size.Measure(block.rows.size(), [&] {
          ComputeBatchBlock(calculators[static_cast<std::size_t>(worker)], block);
        });
      },
      [&](const BatchBlock& block) {
        const bool ok = out.Write(block.out);
        progress.Add(block.rows.size(), inputSize > 0 ? static_cast<double>(block.readTo) /
                                                            static_cast<double>(inputSize)
                                                      : -1);
        return ok;
      });
  return kExitOk;
}

// A range argument of a table: a finite number, or why it is not one.
enum class RangeArgument { Number, NotANumber, Overflow, Underflow };

RangeArgument ReadRangeArgument(std::string_view text, double& value) {
  if (ReadWholeNumber(text, value)) return RangeArgument::Number;
  // A whole number that from_chars finds beyond the double range: ReadNumber
  // tells an overflow from an underflow.
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double ignored = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), ignored);
  if (number.empty() || ec != std::errc::result_out_of_range ||
      end != number.data() + number.size()) {
    return RangeArgument::NotANumber;
  }
  return ReadNumber(text).outOfRange ? RangeArgument::Overflow : RangeArgument::Underflow;
}

// The most rows a table may have.
constexpr double kMaxTableRows = 1e7;

// A block of a table: the rows first to first + count - 1.
struct TableBlock {
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::string out;
  std::size_t Bytes() const { return 0; }
};

int RunTable(Calculator& calculator, const RunOptions& options, Output& out, std::ostream& err) {
  const std::vector<std::string>& args = options.rest;
  // --table ENTRY --vary N FROM TO STEP [INPUT...]
  if (args.size() < 7 || args[2] != "--vary") {
    return UsageError(err, "--table takes ENTRY --vary N FROM TO STEP [INPUT...]");
  }
  const int index = FindEntry(calculator.Catalogue(), args[1]);
  if (index == 0) return UsageError(err, "unknown entry \"" + args[1] + "\"");
  calculator.Select(index);
  const int used = UsedInputs(calculator.Selected());
  const std::string& name = calculator.Selected().Name;
  int vary = 0;
  const auto [ptr, ec] = std::from_chars(args[3].data(), args[3].data() + args[3].size(), vary);
  if (ec != std::errc() || ptr != args[3].data() + args[3].size() || vary < 1 || vary > used) {
    return UsageError(err, "N must be an input of " + name + ", 1 to " + std::to_string(used));
  }
  std::array<double, 3> range{};
  static constexpr std::array<std::string_view, 3> kRangeNames = {"FROM", "TO", "STEP"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& text = args[4 + i];
    const std::string what = std::string(kRangeNames[i]) + " " + text;
    switch (ReadRangeArgument(text, range[i])) {
      case RangeArgument::Number:
        break;
      case RangeArgument::NotANumber:
        return UsageError(err, "FROM, TO and STEP must be numbers");
      case RangeArgument::Overflow:
        return UsageError(err, what + " is beyond the range of numbers");
      case RangeArgument::Underflow:
        return UsageError(err, what + " is too small for a number: it would be 0");
    }
  }
  const auto [from, to, step] = range;
  // The number of rows, in floating point: the values From + i * Step up to
  // To, within half a step.
  const double quotient = (to - from) / step;
  if (step == 0 || quotient < 0) {
    return UsageError(err, "STEP must be non-zero and point from FROM to TO");
  }
  const double rows = std::floor(quotient + 0.5) + 1;
  if (!(rows <= kMaxTableRows)) {
    return UsageError(err, "the table would have more than " +
                               std::to_string(static_cast<std::int64_t>(kMaxTableRows)) +
                               " rows, the most a table may have");
  }
  if (!std::isfinite(from + (rows - 1) * step)) {
    return UsageError(err, "the last value of the table is beyond the range of numbers");
  }
  const std::size_t given = args.size() - 7;
  if (given > static_cast<std::size_t>(used)) {
    return UsageError(err, name + " takes " + std::to_string(used) + " inputs");
  }

  std::array<std::string, 4> inputs = calculator.Selected().InputText;
  for (std::size_t i = 0; i < given; ++i)
    inputs[i] = args[7 + i];
  if (!out.Write(kCsvHeader)) return kExitOk;
  const auto total = static_cast<std::int64_t>(rows);
  const int jobs = Jobs(options);
  std::vector<Calculator> calculators(static_cast<std::size_t>(jobs), calculator);
  Progress progress(err, options.progress);
  std::int64_t next = 0;
  BlockSize size;
  RunBlocks<TableBlock>(
      jobs,
      [&](TableBlock& block) {
        block.first = next;
        block.count = std::min<std::int64_t>(static_cast<std::int64_t>(size.Rows()), total - next);
        block.out.clear();
        next += block.count;
        return block.count > 0;
      },
      [&](TableBlock& block, int worker) {
        Calculator& rowCalculator = calculators[static_cast<std::size_t>(worker)];
        size.Measure(static_cast<std::size_t>(block.count), [&] {
          std::array<std::string, 4> texts = inputs;
          for (std::int64_t i = block.first; i < block.first + block.count; ++i) {
            texts[static_cast<std::size_t>(vary - 1)] =
                ShortestText(from + static_cast<double>(i) * step);
            AppendAnswer(block.out, rowCalculator, index, args[1], texts.data(), texts.size());
          }
        });
      },
      [&](const TableBlock& block) {
        const bool ok = out.Write(block.out);
        progress.Add(static_cast<std::size_t>(block.count),
                     static_cast<double>(block.first + block.count) / static_cast<double>(total));
        return ok;
      });
  return kExitOk;
}

int RunList(const Calculator& calculator, Output& out) {
  std::ostringstream list;
  for (int index = 1; index <= kEntryCount; ++index) {
    const DistributionEntry& entry = calculator.Catalogue()[index];
    list << index << '\t' << entry.Name << '\n' << "\tinputs:";
    for (int i = 0; i < 4; ++i) {
      if (!entry.UsesInput(i)) continue;
      const auto slot = static_cast<std::size_t>(i);
      list << (i == 0 ? " " : "; ") << entry.InputLabel[slot] << " [" << entry.InputText[slot]
           << ']';
    }
    list << "\n\tresults:";
    for (int j = 0; j < 3; ++j) {
      if (!entry.UsesResult(j)) continue;
      list << (j == 0 ? " " : "; ") << entry.ResultLabel[static_cast<std::size_t>(j)];
    }
    list << '\n';
  }
  out.Write(list.str());
  return kExitOk;
}

int UsageError(std::ostream& err, std::string_view message) {
  err << "probcalc-cli: " << message << '\n' << kUsage;
  return kExitUsage;
}

int RunSingle(Calculator& calculator, const std::vector<std::string>& args,
              const SingleOptions& single, Output& out, std::ostream& err) {
  const int index = FindEntry(calculator.Catalogue(), args[0]);
  if (index == 0) return UsageError(err, "unknown entry \"" + args[0] + "\"");
  calculator.Select(index);
  const DistributionEntry& entry = calculator.Selected();
  const std::size_t given = args.size() - 1;
  const int used = UsedInputs(entry);
  if (given > static_cast<std::size_t>(used)) {
    return UsageError(err, entry.Name + " takes " + std::to_string(used) + " inputs");
  }
  const CalculationReport report = calculator.Calculate(InputTexts(entry, args.data() + 1, given));
  switch (report.kind) {
    case CalculationReport::Kind::Accepted:
      break;
    case CalculationReport::Kind::Rejected:
      err << entry.Name << ": " << report.message << '\n';
      return kExitRejected;
    case CalculationReport::Kind::OutOfRange:
    case CalculationReport::Kind::Failed:
      err << entry.Name << ": " << report.message << '\n';
      return kExitNotComputed;
  }
  std::string text;
  for (std::size_t j = 0; j < 3; ++j) {
    if (!entry.UsesResult(static_cast<int>(j))) continue;
    text += entry.ResultLabel[j];
    text += '\t';
    text += entry.ResultText[j];
    text += '\n';
  }
  const int extras = AppendSingleExtras(calculator, index, single, text, err);
  if (!out.Write(text)) return kExitOk;
  if (!report.readPast.empty()) err << "note: " << report.readPast << '\n';
  // A note of several sentences gives a line to each.
  std::string_view note = report.note;
  while (!note.empty()) {
    const std::size_t end = note.find('\n');
    err << "note: " << note.substr(0, end) << '\n';
    note = end == std::string_view::npos ? std::string_view() : note.substr(end + 1);
  }
  return extras;
}

// The streams of a run: standard input and output, or the files named.
struct Streams {
  Input* in;
  Output* out;
  std::unique_ptr<Input> inFile;
  std::unique_ptr<Output> outFile;
};

int Dispatch(const std::vector<std::string>& given, Streams& streams, std::ostream& err,
             bool terminal) {
  Calculator calculator;
  calculator.StartUp();
  calculator.SetAccurateHint("--accurate");
  std::vector<std::string> args = given;
  if (!args.empty() && args[0] == "--accurate") {
    calculator.SetMethod(Method::Accurate);
    args.erase(args.begin());
  }
  SingleOptions single;
  if (const std::string problem = TakeSingleOptions(args, single); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (args.empty()) return UsageError(err, "no entry given");
  const std::string& first = args[0];
  if (single.any() && first.size() > 2 && first.compare(0, 2, "--") == 0) {
    return UsageError(err, "--details and --tail go with a single calculation");
  }
  if (first == "--help" || first == "-h") {
    streams.out->Write(kUsage);
    return kExitOk;
  }
  if (first == "--table" || first == "--batch") {
    RunOptions options;
    const std::string wrong = TakeOptions(args, first == "--table" ? 0 : 1, options);
    if (!wrong.empty()) return UsageError(err, wrong);
    if (first == "--batch" && options.rest.size() > 1) {
      return UsageError(err, "--batch takes one FILE at most");
    }
    if (!options.outPath.empty()) {
      streams.outFile = std::make_unique<FileOutput>(options.outPath);
      streams.out = streams.outFile.get();
    }
    if (first == "--table") return RunTable(calculator, options, *streams.out, err);
    if (!options.rest.empty()) {
      streams.inFile = std::make_unique<FdInput>(options.rest[0]);
      streams.in = streams.inFile.get();
    }
    return RunBatch(calculator, options, *streams.in, *streams.out, err, terminal);
  }
  if (first == "--list") {
    if (args.size() > 1) return UsageError(err, first + " takes no further arguments");
    return RunList(calculator, *streams.out);
  }
  if (first.size() > 2 && first.compare(0, 2, "--") == 0) {
    return UsageError(err, "unknown option " + first);
  }
  return RunSingle(calculator, args, single, *streams.out, err);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, Input& in, Output& out, std::ostream& err,
           bool terminal) {
  Streams streams{&in, &out, nullptr, nullptr};
  const int code = Dispatch(args, streams, err, terminal);
  if (code == kExitUsage) return code;
  Output& output = *streams.out;
  // Where the input failed, a file written is left out: it would be cut short.
  if (!streams.in->Failed()) output.Finish();
  switch (output.state()) {
    case Output::State::Open:
      break;
    case Output::State::Closed:
      // The reader downstream has all it wanted.
      return kExitOk;
    case Output::State::Failed:
      err << "probcalc-cli: cannot write the output: " << output.Error() << '\n';
      return kExitIoError;
  }
  if (streams.in->Failed()) {
    err << "probcalc-cli: cannot read the input: " << streams.in->Error() << '\n';
    return kExitIoError;
  }
  return code;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
  StreamInput input(in);
  StreamOutput output(out);
  return RunCli(args, input, output, err);
}

}  // namespace probcalc
