// The options of a single calculation on the command line: --details, the
// distribution's details after the results, and --tail, one tail or
// interval probability (for inverse rows a quantile or the equal-tailed
// pair), each as label<TAB>value lines.
#ifndef PROBCALC_CLI_DETAILS_H
#define PROBCALC_CLI_DETAILS_H

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/core/calculator.h"
#include "app/core/tails.h"

namespace probcalc {

struct SingleOptions {
  bool details = false;
  std::optional<Tail> tail;
  std::optional<double> bound;

  bool any() const { return details || tail.has_value(); }
};

// Takes --details and --tail lower|upper|two-sided|between A|outside A from
// the front of `args`, in any order.  An error message where they are
// malformed; empty otherwise.
std::string TakeSingleOptions(std::vector<std::string>& args, SingleOptions& options);

// After the results of an accepted single calculation of row `index`: the
// details and the tail line, appended to `text`.  The exit code: 0, or
// kExitNotComputed where the tail could not be given (its reason on `err`).
int AppendSingleExtras(const Calculator& calculator, int index, const SingleOptions& options,
                       std::string& text, std::ostream& err);

}  // namespace probcalc

#endif  // PROBCALC_CLI_DETAILS_H
