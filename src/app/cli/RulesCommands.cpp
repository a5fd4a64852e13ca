// moves, perft and divide: the legal moves of the game's rules, and counts of them.
#include <fstream>
#include <ostream>

#include "app/cli/Cli.h"
#include "engine/Log.h"
#include "frontend/MoveListText.h"

namespace {

// A move list the game exports is a few kilobytes; anything near this is not one.
constexpr std::streamsize kMaxMoveFileBytes = 1 << 20;

// The words after the command with the options taken out, wherever they
// stand: whether --through-match was there, and the moves of a --file, which
// come before the command line's own. exitCode is not kExitOk when an option
// could not be used (its error line is written).
struct Words {
  CliArgs args;
  CliArgs fileMoves;
  bool throughMatch = false;
  int exitCode = kExitOk;

  // The moves to play: the file's, then those of the words from `first` on.
  CliArgs Moves(std::size_t first) const {
    CliArgs moves = fileMoves;
    moves.insert(moves.end(), args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
    return moves;
  }
};

int ReadMoveFile(const std::string& path, CliArgs& moves, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "cornerchess-cli: cannot read '" << engine::Log::Escape(path) << "'\n";
    return kExitFailure;
  }
  std::string text(static_cast<std::size_t>(kMaxMoveFileBytes) + 1, '\0');
  in.read(text.data(), kMaxMoveFileBytes + 1);
  if (in.gcount() > kMaxMoveFileBytes) {
    return CliUsageError(err, "'" + engine::Log::Escape(path) + "' is too long for a move list");
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  move_list_text::Parsed parsed = move_list_text::Read(text);
  if (!parsed.error.empty()) {
    return CliUsageError(err, engine::Log::Escape(path) + ", " + parsed.error);
  }
  moves = std::move(parsed.moves);
  return kExitOk;
}

Words TakeOptions(const CliArgs& args, std::ostream& err) {
  Words words;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kThroughMatchOption) {
      words.throughMatch = true;
    } else if (args[i] == kMoveFileOption) {
      if (i + 1 == args.size()) {
        words.exitCode = CliUsageError(err, std::string(kMoveFileOption) + " needs a FILE");
        return words;
      }
      files.push_back(args[++i]);
    } else {
      words.args.push_back(args[i]);
    }
  }
  if (files.size() > 1) {
    words.exitCode = CliUsageError(err, std::string("only one ") + kMoveFileOption + " please");
    return words;
  }
  if (!files.empty()) {
    words.exitCode = ReadMoveFile(files.front(), words.fileMoves, err);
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
  const Words words = TakeOptions(args, err);
  if (words.exitCode != kExitOk) {
    return {0, {nullptr, words.exitCode}};
  }
  if (words.args.empty()) {
    return {0, {nullptr, CliUsageError(err, std::string(command) + " needs a DEPTH")}};
  }
  const auto depth =
      ParseCliDepth(words.args.front(), lowest,
                    words.throughMatch ? kMaxCliDepthThroughMatch : kMaxCliDepth, err);
  if (!depth) {
    return {0, {nullptr, kExitUsage}};
  }
  return {*depth, OpenCliBoard(words.Moves(1), words.throughMatch, err)};
}

}  // namespace

int RunMovesCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  const Words words = TakeOptions(args, err);
  if (words.exitCode != kExitOk) {
    return words.exitCode;
  }
  CliBoard open = OpenCliBoard(words.Moves(0), words.throughMatch, err);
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
