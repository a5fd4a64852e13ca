// moves, perft and divide: the legal moves of the game's rules, and counts of them.
#include <ostream>

#include "app/cli/Cli.h"

namespace {

// The words after the command with --through-match taken out, wherever it
// stands, and whether it was there.
struct Words {
  CliArgs args;
  bool throughMatch = false;
};
Words TakeOptions(const CliArgs& args) {
  Words words;
  for (const std::string& a : args) {
    if (a == kThroughMatchOption) {
      words.throughMatch = true;
    } else {
      words.args.push_back(a);
    }
  }
  return words;
}

// DEPTH [MOVE ...]: the depth and the open board, or the exit code of a failure.
struct DepthAndBoard {
  int depth = 0;
  CliBoard board;
};
DepthAndBoard OpenForCount(const char* command, const CliArgs& args, int lowest,
                           std::ostream& err) {
  const Words words = TakeOptions(args);
  if (words.args.empty()) {
    return {0, {nullptr, CliUsageError(err, std::string(command) + " needs a DEPTH")}};
  }
  const auto depth =
      ParseCliDepth(words.args.front(), lowest,
                    words.throughMatch ? kMaxCliDepthThroughMatch : kMaxCliDepth, err);
  if (!depth) {
    return {0, {nullptr, kExitUsage}};
  }
  return {*depth, OpenCliBoard(std::span(words.args).subspan(1), words.throughMatch, err)};
}

}  // namespace

int RunMovesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  const Words words = TakeOptions(args);
  CliBoard open = OpenCliBoard(words.args, words.throughMatch, err);
  if (!open.board) {
    return open.exitCode;
  }
  for (const BoardMove& move : open.board->SortedLegalMoves()) {
    out << FormatMove(move) << "\n";
  }
  if (const MatchEnding ending = open.board->Ending(); ending != MatchEnding::None) {
    out << "terminal: " << EndingName(ending) << "\n";
  }
  return kExitOk;
}

int RunPerftCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  DepthAndBoard open = OpenForCount("perft", args, 0, err);
  if (!open.board.board) {
    return open.board.exitCode;
  }
  out << "perft " << open.depth << ": " << open.board.board->Perft(open.depth) << "\n";
  return kExitOk;
}

int RunDivideCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  DepthAndBoard open = OpenForCount("divide", args, 1, err);
  if (!open.board.board) {
    return open.board.exitCode;
  }
  std::uint64_t total = 0;
  for (const DivideLine& line : open.board.board->Divide(open.depth)) {
    out << FormatMove(line.move) << ": " << line.nodes << "\n";
    total += line.nodes;
  }
  out << "total: " << total << "\n";
  return kExitOk;
}
