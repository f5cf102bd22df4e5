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
#include <span>
#include <string>
#include <string_view>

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
