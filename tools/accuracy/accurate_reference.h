// References for the accurate methods: every result of rows 1-21 and 24
// in 50 digits with each upper tail computed as a tail (the table's own
// references form 1 - P, which in 50 digits keeps no digit of a tail below
// 1e-50), the case tables the tests read (tests/data/accurate_*.tsv), and a
// cross-check of each family's parameterisation against quadratures of its
// density.
#ifndef PROBCALC_TOOLS_ACCURACY_ACCURATE_REFERENCE_H
#define PROBCALC_TOOLS_ACCURACY_ACCURATE_REFERENCE_H

#include <array>
#include <set>
#include <string>
#include <vector>

#include "tools/accuracy/reference.h"

namespace probcalc::accuracy {

// The true values of the row's results at the inputs as the entry read them
// (counts truncated); unused slots are 0.  Throws where none can be formed.
std::array<Real, 3> AccurateReference(int row, const EntryInputs& x);

// Writes tests/data/accurate_<family>.tsv under the source folder, for the
// families named (every family where none is).
void WriteAccurateData(const std::string& sourceDir, const std::set<std::string>& families = {});

// Compares the Boost-based references with quadratures of the densities as
// the rows define them; one line per point, the largest relative difference
// last.  Returns the lines.
std::vector<std::string> CrossCheckParameterisations();

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_ACCURATE_REFERENCE_H
