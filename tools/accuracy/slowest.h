// The slowest accurate calculations: random inputs drawn per row over the
// whole range each row accepts (log-uniform parameters from 1e-300 to 1e300
// where accepted, counts beyond 2^53, noncentralities to 1e12, the special
// probabilities 0, 1, 5e-324, 1e-300, 1e-15 and 1 - 2^-53, points near the
// mean and far in both tails, and the edges of the accepted ranges), each
// typed and calculated through the window's cycle in the accurate mode and
// timed on the steady clock.  Every calculation runs twice and the second
// run is the one timed, so that first-call effects (tables built on first
// use, cold caches) do not count.
#ifndef PROBCALC_TOOLS_ACCURACY_SLOWEST_H
#define PROBCALC_TOOLS_ACCURACY_SLOWEST_H

#include <set>

namespace probcalc::accuracy {

// Prints, per row, the number of points, how many took over 5 ms, 20 ms and
// 1 s, the median time, and the `shown` slowest with their inputs and what
// the row showed.  Returns 0, or 1 where a calculation took over 5 ms.
int MeasureSlowest(const std::set<int>& rows, unsigned threads, long points, int shown,
                   unsigned seed);

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_SLOWEST_H
