/*
 * Peels --details and --tail off the front of the arguments, then appends what they ask for to the
 * text of a single calculation. Parsing stops at the first argument that is neither, and the
 * chosen options travel to the second step in SingleOptions.
 */
#include "cli/details.h"

#include <ostream>

#include "app/core/details.h"
#include "app/core/number_text.h"
#include "cli/cli.h"

namespace probcalc {

std::string TakeSingleOptions(std::vector<std::string>& args, SingleOptions& options) {
  std::size_t i = 0;
  while (i < args.size()) {
    if (args[i] == "--details") {
      options.details = true;
      ++i;
      continue;
    }
    if (args[i] != "--tail") break;
    if (i + 1 >= args.size()) return "--tail needs lower, upper, two-sided, between A or outside A";
    const std::string& kind = args[i + 1];
    i += 2;
    if (kind == "lower") {
      options.tail = Tail::Lower;
    } else if (kind == "upper") {
      options.tail = Tail::Upper;
    } else if (kind == "two-sided") {
      options.tail = Tail::TwoSided;
    } else if (kind == "between" || kind == "outside") {
      options.tail = kind == "between" ? Tail::Between : Tail::Outside;
      double a = 0;
      // i already points past the kind here, so a missing bound and an unreadable one end in the
      // same message.
      if (i >= args.size() || !ReadWholeNumber(args[i], a)) {
        return "--tail " + kind + " needs the second bound A as a number";
      }
      options.bound = a;
      ++i;
    } else {
      return "unknown tail \"" + kind + "\" (lower, upper, two-sided, between A, outside A)";
    }
  }
  // Erasing waits until parsing succeeds, so an error leaves args whole. From --details --tail
  // between 2 0.5, i ends at 4 and only 0.5 remains.
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
  return {};
}

int AppendSingleExtras(const Calculator& calculator, int index, const SingleOptions& options,
                       std::string& text, std::ostream& err) {
  if (options.details) {
    for (const DetailLine& line :
         DetailLines(index, calculator.AcceptedInputs(index), calculator.AcceptedResults(index))) {
      text += line.label + '\t' + line.value + '\n';
    }
  }
  if (options.tail) {
    const TailOutcome tail = ComputeTail(calculator, index, *options.tail, options.bound);
    // Detail lines already appended stay in text when the tail fails.
    if (!tail.ok) {
      err << calculator.Catalogue()[index].Name << ": " << tail.message << '\n';
      return kExitNotComputed;
    }
    text += tail.label + '\t' + tail.value + '\n';
  }
  return kExitOk;
}

}  // namespace probcalc
