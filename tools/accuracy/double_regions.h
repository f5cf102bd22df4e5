// The regions where the accurate entries take Boost.Math's calls in double
// (numeric/accurate_double.h), measured on random points drawn densely over
// each region's inputs against the 50-digit references.  Each value's error
// is set beside the room the shown text leaves for it: 1e-12 max(1, |true|)
// for a ten-decimal text, 1e-11 |true| for an exponent-form one (the rest of
// the allowance goes to the rounding to ten digits).
#ifndef PROBCALC_TOOLS_ACCURACY_DOUBLE_REGIONS_H
#define PROBCALC_TOOLS_ACCURACY_DOUBLE_REGIONS_H

#include <set>

namespace probcalc::accuracy {

// Prints one line per row measured (of those given that have a region):
// points, points shown, the largest error over its room and where.  Returns
// 0, or 1 where a value exceeds half its room.
int MeasureDoubleRegions(const std::set<int>& rows, unsigned threads, long points);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_DOUBLE_REGIONS_H
