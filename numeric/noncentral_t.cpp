// Noncentral t distribution.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome TEntry(InputVector&) {
  return {};
}

EntryOutcome InverseTEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
