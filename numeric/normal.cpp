// Normal distribution.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome NormalEntry(InputVector&) {
  return {};
}

EntryOutcome InverseNormalEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
