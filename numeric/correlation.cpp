// Distribution of the sample correlation coefficient.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome CorrelationEntry(InputVector&) {
  return {};
}

EntryOutcome InverseCorrelationEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
