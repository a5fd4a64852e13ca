#include "app/cli/Cli.h"

#include <charconv>
#include <ostream>

#include "app/cli/CompactBoard.h"
#include "app/cli/MatchBoard.h"
#include "engine/Log.h"
#include "match/Notation.h"

namespace {

constexpr CliCommand kCommands[] = {
    {"moves", "[--through-match] [--file FILE] [MOVE ...]", RunMovesCommand},
    {"perft", "[--through-match] [--file FILE] DEPTH [MOVE ...]", RunPerftCommand},
    {"divide", "[--through-match] [--file FILE] DEPTH [MOVE ...]", RunDivideCommand},
    {"selfplay", "[--games N] [--seed S]", RunSelfPlayCommand},
    {"search", "[MOVE ...] [--depth D | --movetime MS | --nodes N]", RunSearchCommand},
    {"bench", "", RunBenchCommand},
    {"match", "A B --games N [--seed S] [--movetime MS] [--nodes N]", RunMatchCommand},
};

}  // namespace

std::span<const CliCommand> CliCommands() {
  return kCommands;
}

std::string CliUsage() {
  std::string text = "usage:\n";
  for (const CliCommand& c : kCommands) {
    text += std::string("  cornerchess-cli ") + c.name + " " + c.arguments + "\n";
  }
  text +=
      "Moves are from-square and to-square, plus q, r, b or n for a promotion: d4d5, h7h8q.\n"
      "They are played from the initial position, white first.\n"
      "--file FILE reads the moves of a move list the game exported, before the others.\n"
      "--through-match answers through the game's match scene instead of the compact\n"
      "position; the answers are the same.\n"
      "match players are classic (the rule-based opponent) or a level from 1 to 10.\n";
  return text;
}

int CliUsageError(std::ostream& err, std::string_view line) {
  err << "cornerchess-cli: " << line << "\n";
  return kExitUsage;
}

std::optional<int> ParseCliDepth(std::string_view text, int lowest, int highest,
                                 std::ostream& err) {
  int depth = -1;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, depth);
  const bool number =
      !text.empty() && stop == end && (ec == std::errc{} || ec == std::errc::result_out_of_range);
  // A count too deep to finish says so, rather than only giving the range.
  if (number && text.front() != '-' && (ec != std::errc{} || depth > highest)) {
    CliUsageError(err, "a depth of " + engine::Log::Escape(text) +
                           " would not end in reasonable time; the deepest is " +
                           std::to_string(highest));
    return std::nullopt;
  }
  if (!number || ec != std::errc{} || depth < lowest) {
    CliUsageError(err, "the depth must be a whole number from " + std::to_string(lowest) + " to " +
                           std::to_string(highest) + ", not '" + engine::Log::Escape(text) + "'");
    return std::nullopt;
  }
  return depth;
}

CliBoard OpenCliBoard(std::span<const std::string> moves, bool throughMatch, std::ostream& err) {
  // Every move must be readable before the board opens.
  std::vector<BoardMove> parsed;
  for (const std::string& text : moves) {
    const MoveParse move = ParseMove(text);
    if (!move) {
      return {nullptr, CliUsageError(err, move.error)};
    }
    parsed.push_back(*move.move);
  }
  std::unique_ptr<RulesBoard> board;
  if (throughMatch) {
    MatchDriver::Opened opened = MatchDriver::Open();
    if (!opened) {
      err << "cornerchess-cli: cannot open the match: " << opened.error << "\n";
      return {nullptr, kExitFailure};
    }
    board = std::make_unique<MatchBoard>(std::move(opened.driver));
  } else {
    board = std::make_unique<CompactBoard>();
  }
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const std::string why = board->Play(parsed[i]);
    if (!why.empty()) {
      return {nullptr, CliUsageError(err, why + " (move " + std::to_string(i + 1) + ")")};
    }
  }
  return {std::move(board), kExitOk};
}

int RunCli(const CliArgs& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return CliUsageError(err, "no command given; try 'cornerchess-cli help'");
  }
  const std::string& name = args.front();
  if (name == "help" || name == "--help" || name == "-h") {
    out << CliUsage();
    return kExitOk;
  }
  for (const CliCommand& c : kCommands) {
    if (name == c.name) {
      return c.run(CliArgs(args.begin() + 1, args.end()), out, err);
    }
  }
  std::string known;
  for (const CliCommand& c : kCommands) {
    known += known.empty() ? c.name : std::string(", ") + c.name;
  }
  return CliUsageError(err, "unknown command '" + name + "'; the commands are " + known);
}
