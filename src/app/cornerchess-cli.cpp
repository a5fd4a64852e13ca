// The rules tool: legal moves, perft and divide from the game's own match code.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "app/cli/TempDirectory.h"

int main(int argc, char** argv) {
  TempDirectory::CleanUpOnSignals();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = RunCli(args, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
