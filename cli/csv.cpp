#include "cli/csv.h"

#include <algorithm>
#include <cstring>

namespace probcalc {

namespace {

// How much one read asks for.
constexpr std::size_t kReadSize = std::size_t{1} << 18;

bool LineEnd(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

CsvReader::CsvReader(Input& in) : in_(in), buffer_(kMaxRowBytes + kReadSize) {}

bool CsvReader::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  const std::ptrdiff_t n = in_.Read(buffer_.data() + end_, buffer_.size() - end_);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  bytesRead_ += n;
  return true;
}

// Parses the row at pos_ from the bytes before `limit`; `atEnd` says that
// nothing follows them.  On Done, `consumed` bytes and `lineEnds` line ends
// make up the row and its line end.  What it appends to `text` beyond the
// row's kept fields the caller removes.
CsvReader::Parse CsvReader::ParseRow(std::size_t limit, bool atEnd, std::string& text, CsvRow& row,
                                     std::size_t& consumed, std::uint64_t& lineEnds) {
  const char* const base = buffer_.data();
  std::size_t p = pos_;
  lineEnds = 0;
  row.fieldCount = 0;
  row.problem = RowProblem::None;

  // The common row, a line without quotes or a CR before its LF (or CR LF),
  // is split at its commas in one pass.
  {
    const std::size_t offset = text.size() - p;  // text position minus buffer position
    std::size_t fieldStart = p;
    std::size_t q = p;
    std::size_t lineEnd = 0;  // the bytes of the line end, 0 while unknown
    for (; q < limit; ++q) {
      const char c = base[q];
      if (c == ',') {
        if (row.fieldCount < CsvRow::kKeptFields) {
          row.starts[row.fieldCount] = static_cast<std::uint32_t>(offset + fieldStart);
          row.ends[row.fieldCount] = static_cast<std::uint32_t>(offset + q);
        }
        ++row.fieldCount;
        fieldStart = q + 1;
      } else if (c == '\n') {
        lineEnd = 1;
        break;
      } else if (c == '\r' || c == '"') {
        if (c == '\r' && q + 1 < limit && base[q + 1] == '\n') lineEnd = 2;
        break;
      }
    }
    if (lineEnd != 0) {
      if (row.fieldCount < CsvRow::kKeptFields) {
        row.starts[row.fieldCount] = static_cast<std::uint32_t>(offset + fieldStart);
        row.ends[row.fieldCount] = static_cast<std::uint32_t>(offset + q);
      }
      ++row.fieldCount;
      text.append(base + p, q - p);
      consumed = q + lineEnd - pos_;
      lineEnds = 1;
      return Parse::Done;
    }
    row.fieldCount = 0;
  }

  const auto keep = [&](std::string_view piece) {
    if (row.fieldCount < CsvRow::kKeptFields) text.append(piece);
  };
  // The length of a line end at p (CR LF is one), 0 where more input is
  // needed to tell.
  const auto lineEndLength = [&](std::size_t at) -> std::size_t {
    if (base[at] == '\n') return 1;
    if (at + 1 < limit) return base[at + 1] == '\n' ? 2 : 1;
    return atEnd ? 1 : 0;
  };
  for (;;) {
    const std::size_t fieldStart = text.size();
    if (p < limit && base[p] == '"') {
      ++p;
      for (;;) {
        std::size_t q = p;
        while (q < limit && base[q] != '"' && !LineEnd(base[q]))
          ++q;
        keep(std::string_view(base + p, q - p));
        p = q;
        if (p == limit) {
          if (!atEnd) return Parse::NeedMore;
          row.problem = RowProblem::Unclosed;
          return Parse::Problem;
        }
        if (base[p] == '"') {
          if (p + 1 == limit && !atEnd) return Parse::NeedMore;
          if (p + 1 < limit && base[p + 1] == '"') {
            keep("\"");
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        // A line break inside the field is part of it.
        const std::size_t length = lineEndLength(p);
        if (length == 0) return Parse::NeedMore;
        p += length;
        keep("\n");
        ++lineEnds;
      }
      if (p < limit && base[p] != ',' && !LineEnd(base[p])) {
        row.problem = RowProblem::StrayQuote;
        return Parse::Problem;
      }
    } else {
      std::size_t q = p;
      while (q < limit && base[q] != ',' && base[q] != '"' && !LineEnd(base[q]))
        ++q;
      if (q < limit && base[q] == '"') {
        row.problem = RowProblem::StrayQuote;
        return Parse::Problem;
      }
      keep(std::string_view(base + p, q - p));
      p = q;
    }
    if (row.fieldCount < CsvRow::kKeptFields) {
      row.starts[row.fieldCount] = static_cast<std::uint32_t>(fieldStart);
      row.ends[row.fieldCount] = static_cast<std::uint32_t>(text.size());
    }
    ++row.fieldCount;
    if (p == limit) {
      if (!atEnd) return Parse::NeedMore;
      consumed = p - pos_;
      return Parse::Done;
    }
    if (base[p] == ',') {
      ++p;
      continue;
    }
    const std::size_t length = lineEndLength(p);
    if (length == 0) return Parse::NeedMore;
    consumed = p + length - pos_;
    ++lineEnds;
    return Parse::Done;
  }
}

void CsvReader::SkipLine() {
  for (;;) {
    const char* const base = buffer_.data();
    const char* const found = std::find_if(base + pos_, base + end_, LineEnd);
    if (found != base + end_) {
      pos_ = static_cast<std::size_t>(found - base) + 1;
      if (*found == '\r') {
        if (pos_ < end_) {
          if (base[pos_] == '\n') ++pos_;
        } else {
          skipLineFeed_ = true;
        }
      }
      return;
    }
    pos_ = end_;
    if (!Fill()) return;
  }
}

bool CsvReader::Next(std::string& text, CsvRow& row) {
  if (!started_) {
    started_ = true;
    while (end_ - pos_ < 3 && Fill()) {
    }
    if (end_ - pos_ >= 3 && std::memcmp(buffer_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
  }
  if (skipLineFeed_) {
    if (pos_ == end_) Fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    skipLineFeed_ = false;
  }
  const std::size_t start = text.size();
  for (;;) {
    if (in_.Failed()) return false;
    if (pos_ == end_ && !Fill()) return false;
    const std::size_t limit = std::min(end_, pos_ + kMaxRowBytes);
    std::size_t consumed = 0;
    std::uint64_t lineEnds = 0;
    row.line = line_;
    Parse parse = ParseRow(limit, eof_ && limit == end_, text, row, consumed, lineEnds);
    if (parse == Parse::Done) {
      pos_ += consumed;
      line_ += lineEnds;
      return true;
    }
    text.resize(start);
    if (parse == Parse::NeedMore && end_ - pos_ < kMaxRowBytes) {
      Fill();
      continue;
    }
    // A problem, or no row within the bound: the row's first line alone is
    // the row, with its fields up to the problem.
    const RowProblem problem = parse == Parse::Problem ? row.problem : RowProblem::Unclosed;
    const char* found = nullptr;
    for (;;) {
      const char* const base = buffer_.data();
      found = std::find_if(base + pos_, base + std::min(end_, pos_ + kMaxRowBytes), LineEnd);
      if (found != base + std::min(end_, pos_ + kMaxRowBytes)) break;
      found = nullptr;
      if (end_ - pos_ >= kMaxRowBytes || !Fill()) break;
    }
    if (in_.Failed()) return false;
    if (found == nullptr && end_ - pos_ >= kMaxRowBytes) {
      // One line beyond the bound: read past it, keeping nothing.
      SkipLine();
      row.fieldCount = 0;
      row.problem = RowProblem::TooLong;
      ++line_;
      return !in_.Failed();
    }
    const std::size_t lineEnd =
        found == nullptr ? end_ : static_cast<std::size_t>(found - buffer_.data());
    parse = ParseRow(lineEnd, true, text, row, consumed, lineEnds);
    if (parse == Parse::Problem) {
      text.resize(row.fieldCount == 0 ? start : row.ends[row.kept() - 1]);
    } else {
      row.problem = problem;
    }
    pos_ = lineEnd;
    if (found != nullptr) {
      ++pos_;
      if (*found == '\r') {
        if (pos_ == end_) Fill();
        if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
      }
    }
    ++line_;
    return true;
  }
}

}  // namespace probcalc
