// Studentized range probability.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome StudentizedRangeEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
