#include "cli/cli.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "cli/details.h"

namespace probcalc {

namespace {

constexpr std::string_view kUsage =
    "usage: probcalc-cli ENTRY [INPUT...]   calculate one entry\n"
    "       probcalc-cli --batch            CSV rows entry,in1,in2,in3,in4 from stdin\n"
    "       probcalc-cli --list             the 24 entries with their inputs and results\n"
    "       probcalc-cli --table ENTRY --vary N FROM TO STEP [INPUT...]\n"
    "                                       CSV rows with input N at FROM, FROM + STEP, ... TO\n"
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
std::array<std::string, 4> InputTexts(const DistributionEntry& entry, const std::string* given,
                                      std::size_t count) {
  std::array<std::string, 4> texts = entry.InputText;
  for (std::size_t i = 0; i < count && i < 4; ++i)
    texts[i] = given[i];
  return texts;
}

int UsageError(std::ostream& err, std::string_view message);
int UsedInputs(const DistributionEntry& entry);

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

// Reads one record; false at the end of the input.  A quoted field may hold
// separators and line breaks.
bool ReadRecord(std::istream& in, std::string& line, std::vector<std::string>& fields) {
  fields.clear();
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find('"') == std::string::npos) {
    // No quoted fields: split at the separators.
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
         start = comma + 1) {
      fields.emplace_back(line, start, comma - start);
    }
    fields.emplace_back(line, start);
    return true;
  }
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  std::size_t i = 0;
  for (;;) {
    if (i == line.size()) {
      if (!quoted) break;
      // A line break inside a quoted field belongs to the field.
      if (!std::getline(in, line)) break;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      field += '\n';
      i = 0;
      continue;
    }
    const char c = line[i++];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i < line.size() && line[i] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
      wasQuoted = false;
    } else {
      field += c;
    }
  }
  fields.push_back(std::move(field));
  return true;
}

bool IsHeader(const std::vector<std::string>& fields) {
  const std::string_view first = Trim(fields.front());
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

// Calculates entry `index` with the given input texts (the entry's start
// texts for the rest) and appends its CSV row.
void AppendAnswer(std::string& line, Calculator& calculator, int index, std::string_view entryField,
                  const std::string* given, std::size_t count) {
  calculator.Select(index);
  const std::array<std::string, 4> texts = InputTexts(calculator.Selected(), given, count);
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

// Collects output rows and writes them in large blocks: a stream write per
// row costs more than the calculation of a closed-form row.
class BlockWriter {
 public:
  explicit BlockWriter(std::ostream& out) : out_(out) { buffer_.reserve(kBlock + 1024); }
  ~BlockWriter() { Flush(); }
  std::string& line() { return buffer_; }
  void EndLine() {
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    out_.flush();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::ostream& out_;
  std::string buffer_;
};

int RunBatch(Calculator& calculator, std::istream& in, std::ostream& out) {
  BlockWriter writer(out);
  std::string& line = writer.line();
  line += kCsvHeader;
  std::string record;
  std::vector<std::string> fields;
  bool first = true;
  while (ReadRecord(in, record, fields)) {
    const bool header = first && IsHeader(fields);
    first = false;
    if (header) continue;
    if (fields.size() == 1 && Trim(fields[0]).empty()) continue;

    const int index = FindEntry(calculator.Catalogue(), fields[0]);
    if (index == 0 || fields.size() > 5) {
      std::array<std::string, 4> texts;
      for (std::size_t i = 0; i < 4 && i + 1 < fields.size(); ++i)
        texts[i] = fields[i + 1];
      AppendRow(line, fields[0], texts, "error", {},
                index == 0 ? "unknown entry; give the index 1 to 24 or the entry's name"
                           : "too many fields; a row is entry,in1,in2,in3,in4");
    } else {
      AppendAnswer(line, calculator, index, fields[0], fields.data() + 1, fields.size() - 1);
    }
    writer.EndLine();
  }
  return kExitOk;
}

// A command-line number: the whole text must be a finite number.

// The most rows a table may have.
constexpr double kMaxTableRows = 1e9;

int RunTable(Calculator& calculator, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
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
  double from = 0;
  double to = 0;
  double step = 0;
  if (!ReadWholeNumber(args[4], from) || !ReadWholeNumber(args[5], to) ||
      !ReadWholeNumber(args[6], step)) {
    return UsageError(err, "FROM, TO and STEP must be numbers");
  }
  if (step == 0 || (to - from) * step < 0) {
    return UsageError(err, "STEP must be non-zero and point from FROM to TO");
  }
  const double span = std::floor((to - from) / step + 0.5);
  if (!(span < kMaxTableRows)) return UsageError(err, "the table would have too many rows");
  const std::size_t given = args.size() - 7;
  if (given > static_cast<std::size_t>(used)) {
    return UsageError(err, name + " takes " + std::to_string(used) + " inputs");
  }

  std::array<std::string, 4> inputs = calculator.Selected().InputText;
  for (std::size_t i = 0; i < given; ++i)
    inputs[i] = args[7 + i];
  out << kCsvHeader;
  std::string line;
  const auto rows = static_cast<std::int64_t>(span) + 1;
  for (std::int64_t i = 0; i < rows; ++i) {
    inputs[static_cast<std::size_t>(vary - 1)] = ShortestText(from + static_cast<double>(i) * step);
    line.clear();
    AppendAnswer(line, calculator, index, args[1], inputs.data(), inputs.size());
    out << line;
  }
  out.flush();
  return kExitOk;
}

int RunList(const Calculator& calculator, std::ostream& out) {
  for (int index = 1; index <= kEntryCount; ++index) {
    const DistributionEntry& entry = calculator.Catalogue()[index];
    out << index << '\t' << entry.Name << '\n' << "\tinputs:";
    for (int i = 0; i < 4; ++i) {
      if (!entry.UsesInput(i)) continue;
      const auto slot = static_cast<std::size_t>(i);
      out << (i == 0 ? " " : "; ") << entry.InputLabel[slot] << " [" << entry.InputText[slot]
          << ']';
    }
    out << "\n\tresults:";
    for (int j = 0; j < 3; ++j) {
      if (!entry.UsesResult(j)) continue;
      out << (j == 0 ? " " : "; ") << entry.ResultLabel[static_cast<std::size_t>(j)];
    }
    out << '\n';
  }
  return kExitOk;
}

int UsageError(std::ostream& err, std::string_view message) {
  err << "probcalc-cli: " << message << '\n' << kUsage;
  return kExitUsage;
}

int RunSingle(Calculator& calculator, const std::vector<std::string>& args,
              const SingleOptions& options, std::ostream& out, std::ostream& err) {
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
  for (std::size_t j = 0; j < 3; ++j) {
    if (!entry.UsesResult(static_cast<int>(j))) continue;
    out << entry.ResultLabel[j] << '\t' << entry.ResultText[j] << '\n';
  }
  const int extras = PrintSingleExtras(calculator, index, options, out, err);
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

}  // namespace

int RunCli(const std::vector<std::string>& given, std::istream& in, std::ostream& out,
           std::ostream& err) {
  Calculator calculator;
  calculator.StartUp();
  calculator.SetAccurateHint("--accurate");
  std::vector<std::string> args = given;
  if (!args.empty() && args[0] == "--accurate") {
    calculator.SetMethod(Method::Accurate);
    args.erase(args.begin());
  }
  SingleOptions options;
  if (const std::string problem = TakeSingleOptions(args, options); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (args.empty()) return UsageError(err, "no entry given");
  const std::string& first = args[0];
  if (options.any() && first.size() > 2 && first.compare(0, 2, "--") == 0) {
    return UsageError(err, "--details and --tail go with a single calculation");
  }
  if (first == "--help" || first == "-h") {
    out << kUsage;
    return kExitOk;
  }
  if (first == "--table") return RunTable(calculator, args, out, err);
  if (first == "--batch" || first == "--list") {
    if (args.size() > 1) return UsageError(err, first + " takes no further arguments");
    return first == "--batch" ? RunBatch(calculator, in, out) : RunList(calculator, out);
  }
  if (first.size() > 2 && first.compare(0, 2, "--") == 0) {
    return UsageError(err, "unknown option " + first);
  }
  return RunSingle(calculator, args, options, out, err);
}

}  // namespace probcalc
