// The command-line front end: single calculations, CSV batches and the list
// of entries, all through the same calculation cycle as the window.
#ifndef PROBCALC_CLI_CLI_H
#define PROBCALC_CLI_CLI_H

#include <iosfwd>
#include <string>
#include <vector>

namespace probcalc {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 2;
inline constexpr int kExitNotComputed = 3;
inline constexpr int kExitUsage = 64;
// A read or write error (EX_IOERR).
inline constexpr int kExitIoError = 74;

class Input;
class Output;

// Runs the command line with the arguments after the program name.  A read
// or write error ends it with a message on `err` and kExitIoError; where the
// reader of the output went away it ends quietly with kExitOk.
// `terminal` says that `err` is a terminal: then a batch from a file and a
// table show their progress without being asked.
int RunCli(const std::vector<std::string>& args, Input& in, Output& out, std::ostream& err,
           bool terminal = false);
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace probcalc

#endif  // PROBCALC_CLI_CLI_H
