// probcalc-accuracy: measures how far the values the calculator shows lie
// from high-precision references, region by region, and writes the table.
//
//   probcalc-accuracy [--rows 1,4-6] [--threads N] [--write] [--dump FILE]
//                     [--self-check] [--found]
//   probcalc-accuracy --write-data [FAMILY,FAMILY] | --cross-check
//   probcalc-accuracy --accurate [--rows 1,4-6] [--regions 6.largedf,7.largedf]
//                     [--threads N] [--write]
//   probcalc-accuracy --disagreements FILE [--quick]
//
// --disagreements judges the lines cycle_fuzz wrote where the two methods
// disagree (disagree-PID files; "-" reads standard input) against the
// references (tools/accuracy/disagreements.h); --quick lists them with the
// inputs as read and the region without forming references.
//   probcalc-accuracy --double-regions [--rows 1,4-6] [--threads N] [--points N]
//
// --double-regions measures the regions where the accurate entries take
// Boost's calls in double on random points against the references.
//   probcalc-accuracy --slowest [--rows 1,4-6] [--threads N] [--points N]
//                     [--show N] [--seed N]
//
// --slowest times the accurate mode's calculations on random inputs over
// the rows' whole accepted ranges and lists the slowest of each row
// (tools/accuracy/slowest.h); one thread keeps the times apart.
//
// --write-data writes the accurate mode's 50-digit case tables
// (tests/data/accurate_*.tsv); --cross-check compares the references of the
// accurate mode's families with quadratures of their densities.
//
// --accurate measures the accurate mode's entries on their own grids (its
// section of docs/accuracy.md, tools/accuracy/measured_accurate.tsv).
//
// --dump writes every point: row, region, inputs, error and scaled error.
//
// --found measures only the rows' found inputs (tools/accuracy/grids.h) and
// adds them to the regions' earlier figures instead of measuring the rows
// again: after new lines in found_inputs.tsv, run it once with --write.
//
// Every input of a row's grid is typed into the row as the window types it
// (the shortest text that reads back to the same double) and calculated
// through the same cycle; each shown ten-decimal text is compared with the
// reference at the inputs as the entry read them.  The table gives the
// largest absolute difference over the result boxes; the notes use the
// error beyond the rounding to ten decimals divided by the calculation's
// size (the largest of 1 and its results' magnitudes), so that they follow
// a quantile to other scales.
//
// With --write the measured rows replace their earlier lines in
// tools/accuracy/measured.tsv, and docs/accuracy.md and
// app/core/accuracy_measured.inc are written again from that file.  Rows
// whose calculation is not in this build are reported and left as they
// were.
#include <algorithm>
#include <atomic>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/core/accuracy_notes.h"
#include "app/core/calculator.h"
#include "app/core/number_text.h"
#include "app/core/row_table.h"
#include "tools/accuracy/accurate_measure.h"
#include "tools/accuracy/accurate_reference.h"
#include "tools/accuracy/disagreements.h"
#include "tools/accuracy/double_regions.h"
#include "tools/accuracy/grids.h"
#include "tools/accuracy/parallel.h"
#include "tools/accuracy/reference.h"
#include "tools/accuracy/slowest.h"

namespace probcalc::accuracy {

namespace {

const std::string kSourceDir = PROBCALC_SOURCE_DIR;

const Catalogue& FilledCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    FillCatalogue(c);
    return c;
  }();
  return catalogue;
}

// The used inputs of a row, as shortest texts.
std::string InputsText(int row, const EntryInputs& x) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (!FilledCatalogue()[row].UsesInput(i)) continue;
    if (!text.empty()) text += ' ';
    text += ShortestText(x[static_cast<std::size_t>(i)]);
  }
  return text;
}

std::string Scientific(double v) {
  std::array<char, 32> buffer;
  std::snprintf(buffer.data(), buffer.size(), "%.3e", v);
  return buffer.data();
}

// ---------------------------------------------------------------------------
// One measured point.

struct PointResult {
  enum class Kind { Measured, NotShown, NoReference } kind = Kind::NotShown;
  const AccuracyRegion* region = nullptr;
  EntryInputs read{};
  double error = 0;    // the largest absolute error over the result boxes
  double scaled = 0;   // beyond the rounding, over the calculation's size
  double size = 1;     // the calculation's size
  bool counts = true;  // every result is a whole number
  std::string why;     // for NoReference
};

PointResult Measure(Calculator& calculator, int row, const EntryInputs& typed) {
  PointResult result;
  // Until the entry has read them, the region is that of the typed inputs.
  result.region = RegionOf(row, typed);
  calculator.Select(row);
  std::array<std::string, 4> texts;
  for (std::size_t i = 0; i < 4; ++i)
    texts[i] = calculator.Selected().UsesInput(static_cast<int>(i)) ? ShortestText(typed[i]) : "";
  const CalculationReport report = calculator.Calculate(texts);
  if (report.kind != CalculationReport::Kind::Accepted) return result;
  result.read = calculator.AcceptedInputs(row);
  result.region = RegionOf(row, result.read);
  const DistributionEntry& entry = calculator.Selected();
  std::array<double, 3> shown{};
  for (std::size_t j = 0; j < 3; ++j) {
    if (entry.UsesResult(static_cast<int>(j)))
      shown[j] = std::strtod(entry.ResultText[j].c_str(), nullptr);
  }
  try {
    const std::array<Real, 3> reference = Reference(row, result.read, shown);
    std::array<double, 3> values{};
    double beyond = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      if (!entry.UsesResult(static_cast<int>(j))) continue;
      values[j] = reference[j].convert_to<double>();
      const double absolute = Real(abs(Real(shown[j]) - reference[j])).convert_to<double>();
      result.error = std::max(result.error, absolute);
      // A count is shown whole; a ten-decimal value carries its rounding.
      const bool count = entry.ResultText[j].find('.') == std::string::npos;
      result.counts = result.counts && count;
      const double allowance = count ? 0.0 : RoundingError(shown[j]) * (1 + 1e-6);
      beyond = std::max(beyond, absolute - allowance);
    }
    result.size = CalculationSize(values);
    result.scaled = beyond / result.size;
    result.kind = PointResult::Kind::Measured;
  } catch (const std::exception& e) {
    // Boost's messages name the function with its template arguments and
    // end with the value reached: keep the function and the reason.
    std::string why = e.what();
    if (const std::size_t open = why.find('<'); open != std::string::npos) {
      const std::size_t colon = why.find("): ");
      why = why.substr(0, open) + (colon != std::string::npos ? why.substr(colon + 1) : "");
    }
    if (const std::size_t last = why.find(", last nearest value"); last != std::string::npos)
      why.erase(last);
    result.kind = PointResult::Kind::NoReference;
    result.why = why;
  }
  return result;
}

// ---------------------------------------------------------------------------
// What a region's line in measured.tsv holds.

struct RegionStats {
  std::string id;
  int row = 0;
  long points = 0;
  long notShown = 0;
  long noReference = 0;
  double largest = 0;
  double scaled = 0;
  double largestSize = 1;
  bool counts = false;
  std::string worstInputs;
};

bool Implemented(int row) {
  Calculator calculator;
  calculator.StartUp();
  calculator.Select(row);
  InputVector x;
  for (int i = 0; i < 4; ++i)
    x(i + 1) =
        std::strtod(calculator.Selected().InputText[static_cast<std::size_t>(i)].c_str(), nullptr);
  const EntryOutcome outcome = RecordAt(row)->classic(x);
  if (outcome.kind() != EntryOutcome::Kind::Accepted) return true;
  for (const EntryOutcome::Slot& slot : outcome.results()) {
    if (slot.used) return true;
  }
  return false;
}

// Where --dump writes every measured point, or nullptr.
std::ofstream* dumpFile = nullptr;

std::vector<RegionStats> MeasureRow(int row, unsigned threads,
                                    const std::vector<EntryInputs>& grid) {
  std::vector<PointResult> results(grid.size());
  std::vector<Calculator> calculators(threads);
  for (Calculator& calculator : calculators)
    calculator.StartUp();
  std::atomic<std::size_t> done{0};
  std::mutex printing;
  ForEachIndex(grid.size(), threads, [&](std::size_t i, unsigned t) {
    results[i] = Measure(calculators[t], row, grid[i]);
    const std::size_t finished = ++done;
    if (finished % 100 == 0) {
      const std::lock_guard<std::mutex> lock(printing);
      std::cerr << "  row " << row << ": " << finished << " of " << grid.size() << "\r"
                << std::flush;
    }
  });

  std::map<std::string, RegionStats> byId;
  for (const AccuracyRegion& region : AccuracyRegions()) {
    if (region.row != row) continue;
    RegionStats& stats = byId[region.id];
    stats.id = region.id;
    stats.row = row;
  }
  if (dumpFile != nullptr) {
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const PointResult& r = results[i];
      *dumpFile << row << '\t' << (r.region != nullptr ? r.region->id : "-") << '\t'
                << InputsText(row, r.kind == PointResult::Kind::NotShown ? grid[i] : r.read) << '\t'
                << (r.kind == PointResult::Kind::Measured
                        ? Scientific(r.error) + '\t' + Scientific(r.scaled)
                        : std::string(r.kind == PointResult::Kind::NotShown ? "not shown"
                                                                            : "no reference"))
                << '\n';
    }
  }
  long unplaced = 0;
  long notShown = 0;
  std::map<std::string, long> noReferenceWhy;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const PointResult& r = results[i];
    if (r.region == nullptr) {
      ++unplaced;
      continue;
    }
    RegionStats& stats = byId[r.region->id];
    if (r.kind == PointResult::Kind::NotShown) {
      ++notShown;
      ++stats.notShown;
      continue;
    }
    if (r.kind == PointResult::Kind::NoReference) {
      ++stats.noReference;
      ++noReferenceWhy[r.why];
      continue;
    }
    ++stats.points;
    stats.scaled = std::max(stats.scaled, r.scaled);
    stats.largestSize = std::max(stats.largestSize, r.size);
    stats.counts = r.counts;
    if (r.error > stats.largest || stats.worstInputs.empty()) {
      if (r.error > stats.largest) stats.largest = r.error;
      if (r.error >= stats.largest) stats.worstInputs = InputsText(row, r.read);
    }
  }
  std::cerr << "  row " << row << ": " << grid.size() << " inputs, " << notShown
            << " not shown (rejected or not computed)";
  if (unplaced > 0) std::cerr << ", " << unplaced << " IN NO REGION";
  std::cerr << "\n";
  for (const auto& [why, count] : noReferenceWhy)
    std::cerr << "    no reference for " << count << ": " << why << "\n";
  std::cerr << std::flush;
  std::vector<RegionStats> out;
  for (const AccuracyRegion& region : AccuracyRegions()) {
    if (region.row != row) continue;
    RegionStats stats = byId[region.id];
    out.push_back(stats);
  }
  return out;
}

// ---------------------------------------------------------------------------
// measured.tsv

const std::string kTsvHeader =
    "id\trow\tpoints\tnot_shown\tno_reference\tlargest_error\tscaled_error\tlargest_size\t"
    "counts\tat_inputs";

std::string TsvPath() {
  return kSourceDir + "/tools/accuracy/measured.tsv";
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');)
    fields.push_back(field);
  return fields;
}

// Reads the columns by their names, so that a file written before a column
// was added still reads (the column then keeps its default).
std::map<std::string, RegionStats> ReadTsv() {
  std::map<std::string, RegionStats> stats;
  std::ifstream in(TsvPath());
  std::string line;
  if (!std::getline(in, line)) return stats;
  const std::vector<std::string> names = SplitTabs(line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitTabs(line);
    std::map<std::string, std::string> by;
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i)
      by[names[i]] = fields[i];
    const auto number = [&](const char* name, double fallback) {
      const auto it = by.find(name);
      return it == by.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
    };
    RegionStats s;
    s.id = by["id"];
    s.row = static_cast<int>(number("row", 0));
    s.points = static_cast<long>(number("points", 0));
    s.notShown = static_cast<long>(number("not_shown", 0));
    s.noReference = static_cast<long>(number("no_reference", 0));
    s.largest = number("largest_error", 0);
    s.scaled = number("scaled_error", 0);
    s.largestSize = number("largest_size", 1);
    s.counts = number("counts", 0) != 0;
    s.worstInputs = by["at_inputs"];
    stats[s.id] = s;
  }
  return stats;
}

std::string ErrorText(double error) {
  if (error == 0) return "0";
  std::array<char, 32> buffer;
  std::snprintf(buffer.data(), buffer.size(), "%.1e", error);
  return buffer.data();
}

void WriteTsv(const std::map<std::string, RegionStats>& stats) {
  std::ofstream out(TsvPath());
  out << kTsvHeader << "\n";
  for (const AccuracyRegion& region : AccuracyRegions()) {
    const auto it = stats.find(region.id);
    if (it == stats.end()) continue;
    const RegionStats& s = it->second;
    out << s.id << '\t' << s.row << '\t' << s.points << '\t' << s.notShown << '\t' << s.noReference
        << '\t' << Scientific(s.largest) << '\t' << Scientific(s.scaled) << '\t'
        << Scientific(s.largestSize) << '\t' << (s.counts ? 1 : 0) << '\t' << s.worstInputs << "\n";
  }
}

void WriteInc(const std::map<std::string, RegionStats>& stats) {
  std::ofstream out(kSourceDir + "/app/core/accuracy_measured.inc");
  out << "// Written by tools/accuracy (probcalc-accuracy --write); do not edit.\n"
         "// The largest error measured in each region beyond the rounding to ten\n"
         "// decimals, over the calculation's size (app/core/accuracy_notes.h).\n";
  for (const AccuracyRegion& region : AccuracyRegions()) {
    const auto it = stats.find(region.id);
    if (it == stats.end() || it->second.points == 0) continue;
    out << "{\"" << region.id << "\", " << Scientific(it->second.scaled) << "},\n";
  }
}

// The note the region's inputs get at size 1 (probabilities, values up to
// 1), or the size from which on they get one.
std::string NoteColumn(const AccuracyRegion& region, const RegionStats& s) {
  if (s.points == 0) return "";
  // Whole numbers: off by a count or more, or exact.
  if (s.counts) return s.largest >= 0.5 ? NoteText(s.largest, region.phrase, true) : "none";
  const double atOne = RoundingError(1.0) + s.scaled;
  if (atOne > kNoteThreshold) return NoteText(atOne, region.phrase);
  const double from = (kNoteThreshold - RoundingError(1.0)) / s.scaled;
  if (s.scaled > 0 && from < s.largestSize) {
    std::array<char, 32> size;
    std::snprintf(size.data(), size.size(), "%.0e", from);
    return std::string("none up to size ") + size.data();
  }
  return "none";
}

void WriteDocs(const std::map<std::string, RegionStats>& stats,
               const std::vector<std::string>& selfCheck) {
  std::ofstream out(kSourceDir + "/docs/accuracy.md");
  const Catalogue& catalogue = FilledCatalogue();
  out << "# Accuracy of the shown values\n\n"
         "Every result box shows ten decimals, but some methods are coarser in places. "
         "This table gives, for each calculation (row) and each region of its inputs, the "
         "largest error measured between the text the calculator shows and an independent "
         "high-precision reference. Where that error exceeds 1e-9, the status line (and the "
         "command line's `note:` line and message column) shows a note after an accepted "
         "calculation in the region; the *Note* column gives it for results of size 1.\n\n"
         "How it is measured: `tools/accuracy` types each input of a grid into the row as the "
         "window does, runs the calculation cycle, reads the shown ten-decimal texts back and "
         "compares each with the reference at the inputs as the entry read them (counts "
         "truncated). The error of one calculation is the largest absolute difference over its "
         "result boxes, rounding to ten decimals included; the region's value is the largest "
         "over its grid points. Inputs the calculator rejects or reports as not computed show "
         "no value and are not counted. The references are computed in "
         "boost::multiprecision::cpp_bin_float_50 (about 50 digits): Boost.Math's distributions "
         "where it has the family, and quadratures of the textbook integrals for the bivariate "
         "normal, the sample correlation coefficient and the studentized range (checked against "
         "closed forms below). The notes follow quantiles and other values above 1 to other "
         "scales: beyond the rounding to ten decimals, a region's error is kept relative to the "
         "calculation's size (the largest of 1 and the magnitudes of its results), so that a "
         "quantile shown at a larger scale gets the note its size calls for. Besides the regions, "
         "a shown value of 2^24 (about 1.7e7) or more cannot hold ten decimals in a double; the "
         "note then says how many the spacing of doubles leaves.\n\n"
         "To measure again (the tool is not part of the default build and may run for a "
         "while):\n\n"
         "    cmake -S . -B build-tools -G Ninja -DPROBCALC_TOOLS=ON -DPROBCALC_TESTS=OFF "
         "-DPROBCALC_GUI=OFF\n"
         "    cmake --build build-tools --target probcalc-accuracy\n"
         "    build-tools/tools/accuracy/probcalc-accuracy --write            # all rows\n"
         "    build-tools/tools/accuracy/probcalc-accuracy --rows 22,23 --write\n\n"
         "`--write` updates `tools/accuracy/measured.tsv`, this file and "
         "`app/core/accuracy_measured.inc` (the measured errors the notes use); rebuild the "
         "programs afterwards.\n\n";
  std::set<int> missing;
  out << "| Row | Region | Points | Largest error | At inputs | Scaled error | Note | "
         "Reference |\n"
         "|---|---|---|---|---|---|---|---|\n";
  for (const AccuracyRegion& region : AccuracyRegions()) {
    const auto it = stats.find(region.id);
    if (it == stats.end()) {
      missing.insert(region.row);
      continue;
    }
    const RegionStats& s = it->second;
    if (s.points == 0) continue;
    out << "| " << region.row << " " << catalogue[region.row].Name << " | " << region.description
        << " | " << s.points << " | " << ErrorText(s.largest) << " | " << s.worstInputs << " | "
        << ErrorText(s.scaled) << " | " << NoteColumn(region, s) << " | "
        << ReferenceName(region.row) << " |\n";
  }
  out << "\n*Largest error* is the largest absolute difference between a shown value and the "
         "reference, at the inputs listed (in the order of the input boxes). *Scaled error* is "
         "what the notes use: the error beyond the rounding to ten decimals, divided by the "
         "calculation's size, largest over the region; a note's error at other inputs of the "
         "region is this times their size, plus the rounding (\"none up to size S\": no note "
         "while the results stay below S in magnitude). Within a row, an input belongs to the "
         "first region listed that holds it. Regions that "
         "none of the grid's inputs reached are left out.\n";
  bool anyNoReference = false;
  for (const auto& [id, s] : stats) {
    if (s.noReference > 0) anyNoReference = true;
  }
  if (anyNoReference) {
    out << "\nGrid inputs where the reference itself could not be formed (left out), by region:";
    bool first = true;
    for (const AccuracyRegion& region : AccuracyRegions()) {
      const auto it = stats.find(region.id);
      if (it == stats.end() || it->second.noReference == 0) continue;
      out << (first ? " " : ", ") << region.id << ": " << it->second.noReference;
      first = false;
    }
    out << ".\n";
  }
  bool anyNotShown = false;
  for (const auto& [id, s] : stats) {
    if (s.notShown > 0) anyNotShown = true;
  }
  if (anyNotShown) {
    out << "\nGrid inputs that the calculator did not show (rejected, or reported as not "
           "computed to the accuracy shown), by row:";
    std::map<int, long> byRow;
    for (const auto& [id, s] : stats)
      byRow[s.row] += s.notShown;
    bool first = true;
    for (const auto& [row, count] : byRow) {
      if (count == 0) continue;
      out << (first ? " " : ", ") << row << ": " << count;
      first = false;
    }
    out << ".\n";
  }
  if (!missing.empty()) {
    out << "\nNot yet measured (the row's calculation was not in the build the table was made "
           "with):";
    bool first = true;
    for (int row : missing) {
      out << (first ? " " : ", ") << row << " " << catalogue[row].Name;
      first = false;
    }
    out << ".\n";
  }
  if (!selfCheck.empty()) {
    out << "\n## Checks of the quadrature references\n\n"
           "| Check | Quadrature | Closed form | Difference |\n|---|---|---|---|\n";
    for (const std::string& line : selfCheck)
      out << line << "\n";
  }
  // The accurate mode's own table, kept from its last measurement.
  const std::string accurateSection = AccurateSection(kSourceDir);
  if (!accurateSection.empty()) out << "\n" << accurateSection;
}

// ---------------------------------------------------------------------------
// The quadratures against closed forms.

std::vector<std::string> SelfCheck() {
  namespace bm = boost::math;
  std::vector<std::string> lines;
  const auto add = [&](const std::string& what, const Real& a, const Real& b) {
    std::ostringstream line;
    line << "| " << what << " | " << std::setprecision(20) << a << " | " << b << " | "
         << std::setprecision(2) << Real(abs(a - b)) << " |";
    lines.push_back(line.str());
    std::cerr << line.str() << "\n";
  };
  const auto phi = [](const Real& x) -> Real {
    return bm::erfc(-x / bm::constants::root_two<Real>()) / 2;
  };
  add("bivariate normal, r = 0, h = 1, k = 2", BivariateNormalCdf(1, 2, Real("1e-30")),
      phi(1) * phi(2));
  add("bivariate normal, h = k = 0, r = 0.5 (1/4 + asin(r) / 2 pi)",
      BivariateNormalCdf(0, 0, Real(0.5)),
      Real(0.25) + asin(Real(0.5)) / bm::constants::two_pi<Real>());
  add("bivariate normal, h = 1, k = infinity-like 40, r = 0.7",
      BivariateNormalCdf(1, 40, Real(0.7)), phi(1));
  for (const auto& [n, r] : {std::pair{3.0, 0.3}, std::pair{10.0, 0.3}, std::pair{1000.0, 0.05}}) {
    const Real t = Real(r) * sqrt(Real(n) - 2) / sqrt(1 - Real(r) * Real(r));
    add("correlation, rho = 0, r = " + ShortestText(r) + ", n = " + ShortestText(n) +
            " (t on n - 2)",
        CorrelationCdf(r, n, Real("1e-40")),
        bm::cdf(bm::students_t_distribution<Real>(Real(n) - 2), t));
  }
  for (const auto& [n, rho, r] : {std::tuple{10.0, 0.2, 0.5}, std::tuple{10.0, 0.2, -0.3},
                                  std::tuple{30.0, 0.9, 0.85}, std::tuple{4.0, -0.5, 0.1}}) {
    add("correlation, rho = " + ShortestText(rho) + ", r = " + ShortestText(r) +
            ", n = " + ShortestText(n) + " (noncentral t mixed over the chi-square)",
        CorrelationCdf(r, n, rho), CorrelationCdfByMixture(r, n, rho));
  }
  for (const auto& [q, nu] :
       {std::pair{3.0, 10.0}, std::pair{17.9642425, 1.0}, std::pair{2.0, 1000.0}}) {
    add("studentized range, k = 2, q = " + ShortestText(q) + ", DF = " + ShortestText(nu) +
            " (P(abs(t) <= q / sqrt 2))",
        StudentizedRangeCdf(q, 2, nu),
        2 * bm::cdf(bm::students_t_distribution<Real>(nu), Real(q) / sqrt(Real(2))) - 1);
  }
  return lines;
}

std::set<int> ParseRows(const std::string& text) {
  std::set<int> rows;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const std::size_t dash = part.find('-');
    const int from = std::atoi(part.substr(0, dash).c_str());
    const int to = dash == std::string::npos ? from : std::atoi(part.substr(dash + 1).c_str());
    for (int r = from; r <= to; ++r) {
      if (r >= 1 && r <= kEntryCount) rows.insert(r);
    }
  }
  return rows;
}

int Run(int argc, char** argv) {
  std::set<int> rows;
  for (int r = 1; r <= kEntryCount; ++r)
    rows.insert(r);
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  bool write = false;
  bool selfCheckOnly = false;
  bool accurate = false;
  bool foundOnly = false;
  std::set<std::string> regions;
  bool doubleRegions = false;
  long points = 2000;
  bool slowest = false;
  int show = 5;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rows" && i + 1 < argc) {
      rows = ParseRows(argv[++i]);
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (arg == "--write") {
      write = true;
    } else if (arg == "--found") {
      foundOnly = true;
    } else if (arg == "--self-check") {
      selfCheckOnly = true;
    } else if (arg == "--accurate") {
      accurate = true;
    } else if (arg == "--regions" && i + 1 < argc) {
      std::stringstream list(argv[++i]);
      for (std::string id; std::getline(list, id, ',');)
        regions.insert(id);
    } else if (arg == "--double-regions") {
      doubleRegions = true;
    } else if (arg == "--slowest") {
      slowest = true;
    } else if (arg == "--show" && i + 1 < argc) {
      show = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--points" && i + 1 < argc) {
      points = std::max(1L, std::atol(argv[++i]));
    } else if (arg == "--write-data") {
      // Optionally the families to write: --write-data t,gamma.
      std::set<std::string> families;
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        std::stringstream list(argv[++i]);
        for (std::string family; std::getline(list, family, ',');)
          families.insert(family);
      }
      WriteAccurateData(kSourceDir, families);
      return 0;
    } else if (arg == "--cross-check") {
      for (const std::string& line : CrossCheckParameterisations())
        std::cout << line << "\n";
      return 0;
    } else if (arg == "--disagreements" && i + 1 < argc) {
      Calculator().StartUp();
      const std::string path = argv[++i];
      return ClassifyDisagreements(path, !(i + 1 < argc && std::string(argv[i + 1]) == "--quick"));
    } else if (arg == "--dump" && i + 1 < argc) {
      static std::ofstream dump(argv[++i]);
      dumpFile = &dump;
    } else {
      std::cerr << "usage: probcalc-accuracy [--rows 1,4-6] [--threads N] [--write] "
                   "[--dump FILE] [--self-check] [--found]\n"
                   "       probcalc-accuracy --write-data [FAMILY,FAMILY] | --cross-check\n"
                   "       probcalc-accuracy --accurate [--rows 1,4-6] [--regions ID,ID] "
                   "[--threads N] [--write]\n"
                   "       probcalc-accuracy --disagreements FILE [--quick]\n"
                   "       probcalc-accuracy --double-regions [--rows 1,4-6] [--threads N] "
                   "[--points N]\n"
                   "       probcalc-accuracy --slowest [--rows 1,4-6] [--threads N] "
                   "[--points N] [--show N] [--seed N]\n";
      return 64;
    }
  }
  // The tolerance, as every program that calculates sets it.
  Calculator().StartUp();
  if (accurate) return MeasureAccurate(rows, threads, write, kSourceDir, regions);
  if (doubleRegions) return MeasureDoubleRegions(rows, threads, points);
  if (slowest) return MeasureSlowest(rows, threads, points, show, seed);
  if (selfCheckOnly) {
    SelfCheck();
    return 0;
  }
  std::map<std::string, RegionStats> stats =
      write || foundOnly ? ReadTsv() : std::map<std::string, RegionStats>{};
  std::vector<int> skipped;
  for (int row : rows) {
    if (!Implemented(row)) {
      skipped.push_back(row);
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    if (foundOnly) {
      const std::vector<EntryInputs> found = FoundInputs(row);
      if (found.empty()) continue;
      for (const RegionStats& s : MeasureRow(row, threads, found)) {
        if (s.points + s.notShown + s.noReference == 0) continue;
        RegionStats& kept = stats[s.id];
        if (kept.id.empty()) {
          kept.id = s.id;
          kept.row = s.row;
        }
        if (kept.points == 0) kept.counts = s.counts;
        if (s.points > 0 && (s.largest > kept.largest || kept.worstInputs.empty())) {
          kept.largest = s.largest;
          kept.worstInputs = s.worstInputs;
        }
        kept.points += s.points;
        kept.notShown += s.notShown;
        kept.noReference += s.noReference;
        kept.scaled = std::max(kept.scaled, s.scaled);
        kept.largestSize = std::max(kept.largestSize, s.largestSize);
        std::cout << s.id << "\t" << s.points << " found points\t" << ErrorText(s.largest) << "\t"
                  << s.worstInputs << "\n";
      }
      continue;
    }
    std::cerr << "row " << row << "\n";
    const std::vector<RegionStats> measured = MeasureRow(row, threads, GridFor(row));
    // The row's earlier lines go; its regions now measured come in.
    for (auto it = stats.begin(); it != stats.end();) {
      it = it->second.row == row ? stats.erase(it) : std::next(it);
    }
    for (const RegionStats& s : measured) {
      stats[s.id] = s;
      std::cout << s.id << "\t" << s.points << " points\t" << ErrorText(s.largest) << "\t"
                << s.worstInputs << "\n";
    }
    std::cerr << "  "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s\n";
  }
  for (int row : skipped)
    std::cerr << "row " << row << ": its calculation is not in this build; not measured\n";
  if (write) {
    const std::vector<std::string> checks = SelfCheck();
    WriteTsv(stats);
    WriteInc(stats);
    WriteDocs(stats, checks);
    std::cerr << "wrote tools/accuracy/measured.tsv, docs/accuracy.md and "
                 "app/core/accuracy_measured.inc\n";
  }
  return 0;
}

}  // namespace

}  // namespace probcalc::accuracy

int main(int argc, char** argv) {
  return probcalc::accuracy::Run(argc, argv);
}
