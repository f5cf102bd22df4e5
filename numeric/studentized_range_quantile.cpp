// Studentized range quantile.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome InverseStudentizedRangeEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
