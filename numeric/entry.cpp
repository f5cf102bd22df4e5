// The outcome of a calculation entry and the checks that keep an unconverged,
// non-finite or impossible value from being presented as an answer.
#include <cmath>

#include "numeric/numeric.h"

namespace probcalc {

EntryOutcome EntryOutcome::Rejected(std::string_view conditions) {
  EntryOutcome outcome;
  outcome.kind_ = Kind::Rejected;
  outcome.conditions_ = conditions;
  return outcome;
}

EntryOutcome EntryOutcome::Complements(double p, const Convergence& status) {
  EntryOutcome outcome;
  outcome.Probability(0, p, status);
  outcome.Probability(1, 1 - p, status);
  return outcome;
}

}  // namespace probcalc
