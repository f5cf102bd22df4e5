// Incomplete gamma function and the gamma and central chi-square distributions.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome GammaEntry(InputVector&) {
  return {};
}

EntryOutcome InverseGammaEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
