// Where a calculation's shown values are coarser than their ten decimals.
//
// Each row's inputs are split into regions.  tools/accuracy runs inputs of
// every region through the calculation cycle, compares the shown values
// with a high-precision reference and records the largest error it saw
// (accuracy_measured.inc, which that tool writes; docs/accuracy.md has the
// table).  After an accepted calculation whose inputs lie in a region with
// a measured error above kNoteThreshold, the status line and the command
// line show a short note, for example
// "Accurate to about 2 decimals for this row."
#ifndef PROBCALC_APP_CORE_ACCURACY_NOTES_H
#define PROBCALC_APP_CORE_ACCURACY_NOTES_H

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace probcalc {

// A shown value within this distance of the true value needs no note: the
// tenth decimal may be off by its rounding and a few units more, no further.
inline constexpr double kNoteThreshold = 1e-9;

// The inputs as the entry read them (counts truncated), x(1) first.
using EntryInputs = std::array<double, 4>;

struct AccuracyRegion {
  int row = 0;
  // A key that stays the same while the table grows ("14.all.t12").
  std::string id;
  // The inputs the region holds, as the accuracy table names them.
  std::string description;
  // Ends the note: "for this row", "for P this close to 0 or 1".
  std::string phrase;
  // The conditions of the region; every one must hold.
  bool (*holds)(const EntryInputs& x) = nullptr;  // nullptr: no condition
  int probabilityInput = 0;                       // 1 to 4; 0: no band
  double bandLow = 0;                             // min(P, 1 - P) >= bandLow
  double bandHigh = 0;                            // min(P, 1 - P) < bandHigh

  bool Contains(const EntryInputs& x) const;
};

// A condition on the inputs that names a part of a row's inputs: "NCP = 0",
// "DF <= 10"; `holds` nullptr for all of them.
struct RegionFamily {
  const char* key;
  const char* description;
  bool (*holds)(const EntryInputs&);
};

// Writes the regions of one row after another.  Each row record names the
// function that adds its regions (app/core/row_table.h).
class RegionBuilder {
 public:
  explicit RegionBuilder(int row) : row_(row) {}

  // One region per family; `phrase` ends the note.
  void Plain(std::initializer_list<RegionFamily> families, const char* phrase = nullptr);
  // One region per family and band of the probability in input `p`; with
  // `ends`, exact P = 0 and P = 1 come first as a region of their own.
  void Banded(int p, bool ends, std::initializer_list<RegionFamily> families);

  void NextRow(int row) { row_ = row; }
  std::vector<AccuracyRegion> Take() { return std::move(regions_); }

  // A band of a probability input by its distance from 0 or 1.
  struct Band;

 private:
  void Add(int p, const RegionFamily& family, const Band& band);

  int row_;
  std::vector<AccuracyRegion> regions_;
};

// The regions of each row, as their row records name them.
namespace notes {
void Beta(RegionBuilder& b);
void InverseBeta(RegionBuilder& b);
void Binomial(RegionBuilder& b);
void InverseBinomial(RegionBuilder& b);
void BivariateNormal(RegionBuilder& b);
void ChiSquare(RegionBuilder& b);
void InverseChiSquare(RegionBuilder& b);
void Correlation(RegionBuilder& b);
void F(RegionBuilder& b);
void InverseF(RegionBuilder& b);
void Gamma(RegionBuilder& b);
void InverseGamma(RegionBuilder& b);
void Normal(RegionBuilder& b);
void InverseNormal(RegionBuilder& b);
void T(RegionBuilder& b);
void InverseT(RegionBuilder& b);
void Hypergeometric(RegionBuilder& b);
void NegativeBinomial(RegionBuilder& b);
void Poisson(RegionBuilder& b);
void Weibull(RegionBuilder& b);
void InverseWeibull(RegionBuilder& b);
void StudentizedRange(RegionBuilder& b);
void InverseStudentizedRange(RegionBuilder& b);
void InverseCorrelation(RegionBuilder& b);
}  // namespace notes

// What a region's measured error is kept as: the largest error beyond the
// rounding to ten decimals, divided by the calculation's size, the largest
// of 1 and its results' magnitudes.  A quantile's error grows with its
// scale; a probability's does not, and its size is 1.
double CalculationSize(const std::array<double, 3>& values);

// One result box of an accepted calculation, as the note looks at it.
struct ShownResult {
  bool used = false;
  bool count = false;  // shown as a whole number
  double value = 0;
};
using ShownResults = std::array<ShownResult, 3>;

// The least error a shown ten-decimal value carries: half a unit of the
// tenth decimal, and the spacing of doubles at large values.
double RoundingError(double value);

// The regions of all 24 rows, in row order.  Within a row the first region
// that contains the inputs is theirs, and every accepted input lies in one.
std::span<const AccuracyRegion> AccuracyRegions();

// The region of `row` that holds `x`; nullptr when there is none.
const AccuracyRegion* RegionOf(int row, const EntryInputs& x);

// The largest scaled error measured in the region with key `id`; negative
// when the region has not been measured.
double MeasuredError(std::string_view id);

// The error the region table admits for an accepted classic calculation of
// `row` on inputs `x` that showed `shown`: the measured error of the region
// that holds `x` at the calculation's size (0 where the region has not been
// measured), plus the rounding of its largest ten-decimal value.  This is
// the error AccuracyNote states where it exceeds kNoteThreshold (half a
// count for results that are all whole numbers).
double ClassicErrorBound(int row, const EntryInputs& x, const ShownResults& shown);

// The note after an accepted calculation of `row` on inputs `x` that showed
// `shown`; empty where the shown values are accurate to kNoteThreshold.
// Besides the measured regions, a value so large that the spacing of
// doubles there exceeds the threshold cannot carry ten decimals either, and
// gets a note of its own.
std::string AccuracyNote(int row, const EntryInputs& x, const ShownResults& shown);

// The decimals a value holds when its error is `error`: the most decimals d
// with error <= 0.5 * 10^-d, from 0 to 10.
int AccurateDecimals(double error);

// The note's text for an error and the phrase that ends it; `counts` for
// results that are all whole numbers.
std::string NoteText(double error, std::string_view phrase, bool counts = false);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_ACCURACY_NOTES_H
