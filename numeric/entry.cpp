// The outcome of a calculation entry and the checks that keep an unconverged,
// non-finite or impossible value from being presented as an answer.
#include <cmath>

#include "numeric/numeric.h"

namespace probcalc {

namespace {

// Rounding may put a probability a little outside [0, 1] (a difference of
// two cdf values, one minus a sum, a quadrature); that much is shown as 0 or
// 1.  Anything further out is a wrong value, not rounding.
constexpr double kProbabilitySlack = 1e-9;

}  // namespace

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

void EntryOutcome::Probability(int slot, double p, const Convergence& status) {
  // Within the slack the value is rounding: it is shown as the end it passed.
  if (p < 0 && p >= -kProbabilitySlack) p = 0;
  if (p > 1 && p <= 1 + kProbabilitySlack) p = 1;
  Set(slot, p, ResultFormat::Probability, 0.0, 1.0, status);
}

void EntryOutcome::Value(int slot, double v, double lo, double hi, const Convergence& status) {
  Set(slot, v, ResultFormat::Probability, lo, hi, status);
}

void EntryOutcome::Count(int slot, double n, double lo, double hi, const Convergence& status) {
  Set(slot, n, ResultFormat::Count, lo, hi, status);
}

void EntryOutcome::Set(int slot, double v, ResultFormat format, double lo, double hi,
                       const Convergence& status) {
  if (kind_ != Kind::Accepted) return;
  Failure failure = Failure::None;
  if (!std::isfinite(v)) {
    failure = Failure::NotFinite;
  } else if (status.limitReached || status.sentinel) {
    failure = Failure::NotConverged;
  } else if (!(v >= lo && v <= hi)) {
    failure = Failure::Impossible;
  }
  if (failure != Failure::None) {
    kind_ = Kind::Failed;
    failedSlot_ = slot;
    failure_ = failure;
    return;
  }
  Slot& s = slots_.at(static_cast<std::size_t>(slot));
  s.used = true;
  s.value = v;
  s.format = format;
}

}  // namespace probcalc
