// Judges the disagreements of the two methods that cycle_fuzz writes (the
// lines of its disagree-PID files) against the 50-digit references: for each
// line, which of the two values is wrong, by how much, and what the classic
// region table admits there.
#ifndef PROBCALC_TOOLS_ACCURACY_DISAGREEMENTS_H
#define PROBCALC_TOOLS_ACCURACY_DISAGREEMENTS_H

#include <string>

namespace probcalc::accuracy {

// Reads the lines of `path` (or standard input for "-") and prints one line
// per result that disagrees:
//   row, inputs as read, region, result, classic, accurate, reference,
//   classic error, table bound, accurate error, accurate allowance, verdict
// separated by tabs; the verdict is "accurate-wrong" where the full-accuracy
// value misses its requirement, "hole" where it meets it and the classic
// value lies beyond the bound, "agree" where the classic value is within it
// after all, and "no-reference" where none could be formed.  Without
// `judge` no reference is formed: the difference of the two methods stands
// in the classic error's column and the verdict is "not-judged".  Returns 0.
int ClassifyDisagreements(const std::string& path, bool judge);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_DISAGREEMENTS_H
