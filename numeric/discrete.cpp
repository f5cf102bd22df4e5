// Poisson, negative binomial and hypergeometric distributions.
#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome PoissonEntry(InputVector&) {
  return {};
}

EntryOutcome NegativeBinomialEntry(InputVector&) {
  return {};
}

EntryOutcome HypergeometricEntry(InputVector&) {
  return {};
}

}  // namespace probcalc
