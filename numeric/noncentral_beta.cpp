// Noncentral beta and F distributions.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome BetaEntry(InputVector&) {
  return {};
}

EntryOutcome InverseBetaEntry(InputVector&) {
  return {};
}

EntryOutcome FEntry(InputVector&) {
  return {};
}

EntryOutcome InverseFEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
