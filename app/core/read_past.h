// A word on input texts that hold more than the number read from them:
// the number rule stops at the first character that does not fit, so
// "1,96" is read as 1 and "1/3" as 1.  After an accepted calculation the
// window, the command line and the batch say so.
#ifndef PROBCALC_APP_CORE_READ_PAST_H
#define PROBCALC_APP_CORE_READ_PAST_H

#include <string>

#include "app/core/catalogue.h"

namespace probcalc {

// One sentence for each used input of `entry` whose stored text goes on
// past its number with anything but blanks, such as
// "Input 3 (X) was read as 1: the text after "1" was ignored.", joined by
// blanks; empty when every used text is a number alone.
std::string ReadPastNote(const DistributionEntry& entry);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_READ_PAST_H
