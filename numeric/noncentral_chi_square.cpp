// Noncentral chi-square distribution.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome ChiSquareEntry(InputVector&) {
  return {};
}

EntryOutcome InverseChiSquareEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
