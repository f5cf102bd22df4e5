// Reading CSV rows for the batch, with the memory of one row bounded.
//
// A row is one line; a line ends at LF, CR LF or a lone CR, and a UTF-8
// byte-order mark at the start of the input is skipped.  A field enclosed in
// double quotes may hold separators, line breaks (read as LF) and quotes
// written twice; its closing quote is followed by a separator or the end of
// the line.  A quote anywhere else, a quoted field that is not closed within
// the input or within kMaxRowBytes, and a row longer than kMaxRowBytes are
// the row's problem: the reader gives the row's first line as a row with
// that problem and goes on at the next line, so that every line gives at
// most one row.
#ifndef PROBCALC_CLI_CSV_H
#define PROBCALC_CLI_CSV_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/io.h"

namespace probcalc {

enum class RowProblem : std::uint8_t {
  None,
  StrayQuote,  // a quote inside an unquoted field, or text after a closing quote
  Unclosed,    // a quoted field without its closing quote
  TooLong,     // longer than kMaxRowBytes; read past, nothing kept
};

// One row as the reader gives it: its first kKeptFields fields stored in a
// text the caller holds.
struct CsvRow {
  static constexpr std::size_t kKeptFields = 5;
  std::uint64_t line = 0;  // the line the row starts on, from 1
  std::array<std::uint32_t, kKeptFields> starts{};
  std::array<std::uint32_t, kKeptFields> ends{};
  std::uint32_t fieldCount = 0;  // every field of the row, kept or not
  RowProblem problem = RowProblem::None;

  std::size_t kept() const { return fieldCount < kKeptFields ? fieldCount : kKeptFields; }
  std::string_view Field(const std::string& text, std::size_t i) const {
    return std::string_view(text).substr(starts[i], ends[i] - starts[i]);
  }
};

class CsvReader {
 public:
  // The longest row read; a longer one is a TooLong row.
  static constexpr std::size_t kMaxRowBytes = std::size_t{1} << 18;

  explicit CsvReader(Input& in);

  // Reads the next row, appending its kept fields to `text`; false at the
  // end of the input or on a read error (the input's Failed() tells).
  bool Next(std::string& text, CsvRow& row);
  // Whether the next Next() may have to wait for the input: nothing of it
  // is read yet.
  bool Drained() const { return pos_ == end_ && !eof_; }
  // The bytes read so far.
  std::int64_t BytesRead() const { return bytesRead_; }

 private:
  enum class Parse { Done, NeedMore, Problem };
  Parse ParseRow(std::size_t limit, bool atEnd, std::string& text, CsvRow& row,
                 std::size_t& consumed, std::uint64_t& lineEnds);
  // Reads more after the unread part; false at the end or on an error.
  bool Fill();
  void SkipLine();

  Input& in_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool started_ = false;
  bool skipLineFeed_ = false;  // the last line ended at a CR at a read's end
  std::uint64_t line_ = 1;
  std::int64_t bytesRead_ = 0;
};

}  // namespace probcalc

#endif  // PROBCALC_CLI_CSV_H
