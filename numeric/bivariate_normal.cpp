// Bivariate normal probability.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome BivariateNormalEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
