// The inputs at which the accuracy tool measures each row: products of
// parameter values that reach every region of app/core/accuracy_notes.cpp,
// denser where the methods are coarser (probabilities near 0 and 1, the
// degree-of-freedom thresholds, large noncentralities and shapes; the
// regions of docs/accuracy.md).
#ifndef PROBCALC_TOOLS_ACCURACY_GRIDS_H
#define PROBCALC_TOOLS_ACCURACY_GRIDS_H

#include <vector>

#include "app/core/accuracy_notes.h"

namespace probcalc::accuracy {

// The input values to type into the row's boxes, x(1) first; unused inputs
// are 0.
std::vector<EntryInputs> GridFor(int row);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_GRIDS_H
