// moves, perft and divide: the legal moves of the game's own rules, and counts of them.
#include <ostream>

#include "app/cli/Cli.h"
#include "app/cli/MatchDriver.h"
#include "app/cli/Perft.h"

namespace {

// DEPTH [MOVE ...]: the depth and the open match, or the exit code of a failure.
struct DepthAndMatch {
  int depth = 0;
  CliMatch match;
};
DepthAndMatch OpenForCount(const char* command, const CliArgs& args, int lowest,
                           std::ostream& err) {
  if (args.empty()) {
    return {0, {nullptr, CliUsageError(err, std::string(command) + " needs a DEPTH")}};
  }
  const auto depth = ParseCliDepth(args.front(), lowest, err);
  if (!depth) {
    return {0, {nullptr, kExitUsage}};
  }
  return {*depth, OpenCliMatch(std::span(args).subspan(1), err)};
}

}  // namespace

int RunMovesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  CliMatch match = OpenCliMatch(args, err);
  if (!match.driver) {
    return match.exitCode;
  }
  for (const BoardMove& move : match.driver->SortedLegalMoves()) {
    out << FormatMove(move) << "\n";
  }
  if (const MatchEnding ending = match.driver->Ending(); ending != MatchEnding::None) {
    out << "terminal: " << EndingName(ending) << "\n";
  }
  return kExitOk;
}

int RunPerftCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  DepthAndMatch open = OpenForCount("perft", args, 0, err);
  if (!open.match.driver) {
    return open.match.exitCode;
  }
  out << "perft " << open.depth << ": " << Perft(*open.match.driver, open.depth) << "\n";
  return kExitOk;
}

int RunDivideCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  DepthAndMatch open = OpenForCount("divide", args, 1, err);
  if (!open.match.driver) {
    return open.match.exitCode;
  }
  std::uint64_t total = 0;
  for (const DivideLine& line : Divide(*open.match.driver, open.depth)) {
    out << FormatMove(line.move) << ": " << line.nodes << "\n";
    total += line.nodes;
  }
  out << "total: " << total << "\n";
  return kExitOk;
}
