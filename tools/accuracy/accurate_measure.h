// The accurate mode's own accuracy table: the accurate entries run on their
// own grids (whole accepted ranges within the bounds the mode promises, far
// tails, huge and tiny parameters, P of 1e-300, 1e-15 and 1 - 2^-53) and are
// judged against the 50-digit references by the mode's requirement.
#ifndef PROBCALC_TOOLS_ACCURACY_ACCURATE_MEASURE_H
#define PROBCALC_TOOLS_ACCURACY_ACCURATE_MEASURE_H

#include <set>
#include <string>

namespace probcalc::accuracy {

// Measures the rows given (those of the accurate mode among them), prints
// one line per region and, with write, updates
// tools/accuracy/measured_accurate.tsv and the accurate mode's section of
// docs/accuracy.md.  Returns 0, or 1 where a region misses the requirement.
// Where regions is not empty, only the regions it names.
int MeasureAccurate(const std::set<int>& rows, unsigned threads, bool write,
                    const std::string& sourceDir, const std::set<std::string>& regions = {});

// The accurate mode's section of docs/accuracy.md, from measured_accurate.tsv.
std::string AccurateSection(const std::string& sourceDir);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_ACCURATE_MEASURE_H
