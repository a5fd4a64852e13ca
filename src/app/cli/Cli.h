#pragma once

#include <charconv>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/RulesBoard.h"
#include "engine/Log.h"

// Exit codes of the rules tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the match could not be opened
inline constexpr int kExitUsage = 2;    // a bad command line, or an illegal move

using CliArgs = std::vector<std::string>;

// Runs the rules tool's command line (the words after the program name),
// writing results to `out` and one line per error to `err`; returns the exit code.
int RunCli(const CliArgs& args, std::ostream& out, std::ostream& err);

struct CliCommand {
  const char* name;
  const char* arguments;  // for the usage text
  // Gets the words after the command's name.
  int (*run)(const CliArgs& args, std::ostream& out, std::ostream& err);
};
// Every command, in the order the usage text lists them.
std::span<const CliCommand> CliCommands();
std::string CliUsage();

// Helpers the commands share. Each writes its one error line to `err`.
// "cornerchess-cli: <line>", then kExitUsage.
int CliUsageError(std::ostream& err, std::string_view line);
// The deepest counts that still end in reasonable time (within a minute or so
// in a release build): every ply multiplies the work by about 25, and the match
// scene is some fifty times slower per leaf than the compact position.
inline constexpr int kMaxCliDepth = 7;
inline constexpr int kMaxCliDepthThroughMatch = 6;
// The value of `option`, a whole number from `lowest` to `highest`; none
// (after the error line) otherwise.
template <class T>
std::optional<T> ParseCliNumber(std::string_view option, std::string_view text, T lowest, T highest,
                                std::ostream& err) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || stop != end || value < lowest || value > highest) {
    CliUsageError(err, std::string(option) + " takes a whole number from " +
                           std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                           engine::Log::Escape(text) + "'");
    return std::nullopt;
  }
  return value;
}
// A search depth from `lowest` to `highest`; none (after the error line) otherwise.
std::optional<int> ParseCliDepth(std::string_view text, int lowest, int highest, std::ostream& err);
// The option that runs a rules command through the real match scene instead of
// the compact position, as a cross-check; the output is the same.
inline constexpr const char* kThroughMatchOption = "--through-match";
// The option that reads the moves from a move list the game exported (FILE),
// before any given on the command line.
inline constexpr const char* kMoveFileOption = "--file";
// Opens a board (the compact position, or the match scene when throughMatch)
// and plays `moves` (texts) from the initial position. On a malformed or
// illegal move, or a match that cannot open, the board is null and exitCode
// says why.
struct CliBoard {
  std::unique_ptr<RulesBoard> board;
  int exitCode = kExitOk;
};
CliBoard OpenCliBoard(std::span<const std::string> moves, bool throughMatch, std::ostream& err);

// The commands, each in the table in Cli.cpp. A new one (self-play, in
// SelfPlay.cpp) is declared here and gets a row there.
int RunMovesCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
int RunPerftCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
int RunDivideCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// selfplay [--games N] [--seed S]: whole matches against the computer, one line each.
int RunSelfPlayCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// search [MOVE ...] [--depth D | --movetime MS | --nodes N]: the best move and its line.
int RunSearchCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// bench: fixed positions to a fixed depth, and the speed.
int RunBenchCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
// match A B --games N [--seed S] [--movetime MS] [--nodes N]: computers against each other.
int RunMatchCommand(const CliArgs& args, std::ostream& out, std::ostream& err);
