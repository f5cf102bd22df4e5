#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/io.h"

int main(int argc, char** argv) {
  // A closed pipe downstream shows as EPIPE on the write, which ends the
  // program quietly, instead of as a signal that kills it.
  std::signal(SIGPIPE, SIG_IGN);
  probcalc::RemoveTemporaryFilesOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  probcalc::FdInput in(0);
  probcalc::FdOutput out(1);
  return probcalc::RunCli(args, in, out, std::cerr, isatty(2) == 1);
}
