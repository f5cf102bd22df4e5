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

// Runs the command line with the arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace probcalc

#endif  // PROBCALC_CLI_CLI_H
