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
// are 0.  The planned products, then the row's found inputs.
std::vector<EntryInputs> GridFor(int row);

// Inputs found by fuzzing the two methods against each other where the
// classic value lay beyond what its region then admitted
// (tools/accuracy/found_inputs.tsv: the row, then its used inputs as read,
// in box order).  They are measured with the planned grid, so that their
// regions admit the errors measured there.
std::vector<EntryInputs> FoundInputs(int row);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_GRIDS_H
