// Binomial distribution.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome BinomialEntry(InputVector&) {
  return {};
}

EntryOutcome InverseBinomialEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
