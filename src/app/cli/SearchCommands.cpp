// search, bench and match: the searching computer from the rules tool.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/cli/Cli.h"
#include "app/cli/LevelMatch.h"
#include "engine/Log.h"
#include "match/Notation.h"
#include "rules/MoveGenerator.h"
#include "rules/Search.h"

namespace {

using Clock = std::chrono::steady_clock;

std::function<double()> MillisSince(Clock::time_point start) {
  return
      [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
}

std::string ScoreText(int score) {
  if (rules::IsMateScore(score)) {
    // Plies to the end: positive when the side to move wins.
    const int plies = rules::kMateScore - std::abs(score);
    return "mate " + std::string(score > 0 ? "" : "-") + std::to_string(plies);
  }
  return std::to_string(score);
}

// The bench's positions: the start, the middle game of docs/levels.md and
// three more reached by lines of self-played games.
const std::vector<std::vector<std::string>> kBenchLines = {
    {},
    {"d4f4", "g5f4", "b4c4", "d8c8", "b3b4", "h4h3", "a5a6", "h7g5", "c4d4", "e5d4"},
    {"e1e3", "e5d4", "b4b5", "d4c3", "a5a6", "c3b2", "c1b2", "f6f5", "b1c3", "e7e6"},
    {"d2e2", "e5d4", "a5a6", "d4c3", "e1g1", "c3b2", "c1b2", "d8c8", "g1h1r", "f6e6"},
    {"c3c5", "e5d4", "d2d3", "d4c5", "b4c5", "f6d6", "a4c4", "g7b2", "a1b2", "d6c5"},
};
constexpr int kBenchDepth = 12;

}  // namespace

int RunSearchCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> moves;
  rules::SearchLimits limits;
  int bounds = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--depth" && a != "--movetime" && a != "--nodes") {
      if (a.starts_with("--")) {
        return CliUsageError(err, "search takes --depth D, --movetime MS or --nodes N, not '" +
                                      engine::Log::Escape(a) + "'");
      }
      moves.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) {
      return CliUsageError(err, a + " needs a value");
    }
    const std::string& value = args[++i];
    ++bounds;
    if (a == "--depth") {
      const auto d = ParseCliNumber<int>(a, value, 1, 64, err);
      if (!d) {
        return kExitUsage;
      }
      limits.depth = *d;
    } else if (a == "--movetime") {
      const auto ms = ParseCliNumber<int>(a, value, 1, 3600000, err);
      if (!ms) {
        return kExitUsage;
      }
      limits.movetimeMillis = *ms;
    } else {
      const auto n = ParseCliNumber<std::uint64_t>(a, value, 1, 100000000000ULL, err);
      if (!n) {
        return kExitUsage;
      }
      limits.nodes = *n;
    }
  }
  if (bounds > 1) {
    return CliUsageError(err, "search takes one of --depth, --movetime and --nodes");
  }
  if (bounds == 0) {
    limits.depth = 8;
  }
  const CliBoard open = OpenCliBoard(moves, false, err);
  if (!open.board) {
    return open.exitCode;
  }
  rules::Position position = rules::Position::Initial();
  for (const std::string& m : moves) {
    position.Apply(CompactMoveOf(*ParseMove(m).move));
  }
  if (const MatchEnding ending = open.board->Ending(); ending != MatchEnding::None) {
    out << "terminal: " << EndingName(ending) << "\n";
    return kExitOk;
  }
  limits.elapsedMillis = MillisSince(Clock::now());
  rules::Search search;
  const rules::SearchResult r = search.Run(position, limits);
  out << "best " << FormatMove(BoardMoveOf(r.best)) << " score " << ScoreText(r.score) << " pv";
  for (const rules::Move& m : r.pv) {
    out << " " << FormatMove(BoardMoveOf(m));
  }
  out << " depth " << r.depth << " nodes " << r.nodes << "\n";
  return kExitOk;
}

int RunBenchCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    return CliUsageError(err, "bench takes no arguments");
  }
  std::uint64_t nodes = 0;
  const Clock::time_point start = Clock::now();
  for (const auto& line : kBenchLines) {
    rules::Position p = rules::Position::Initial();
    for (const std::string& m : line) {
      if (!rules::MoveGenerator::PlayIfLegal(p, CompactMoveOf(*ParseMove(m).move))) {
        err << "cornerchess-cli: the bench line's move " << m << " is not legal\n";
        return kExitFailure;
      }
    }
    rules::Search search;
    rules::SearchLimits limits;
    limits.depth = kBenchDepth;
    nodes += search.Run(p, limits).nodes;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  char text[128];
  std::snprintf(text, sizeof text, "bench: %llu nodes in %.3f s: %.0f nodes/s\n",
                static_cast<unsigned long long>(nodes), seconds, nodes / std::max(seconds, 1e-9));
  out << text;
  return kExitOk;
}

int RunMatchCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<Opponent> sides;
  int games = 0;
  LevelMatchSettings settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      const auto who = ParseOpponent(a);
      if (!who || sides.size() == 2) {
        return CliUsageError(err, "match takes two players, each classic or 1 to 10, not '" +
                                      engine::Log::Escape(a) + "'");
      }
      sides.push_back(*who);
      continue;
    }
    if (a != "--games" && a != "--seed" && a != "--movetime" && a != "--nodes") {
      return CliUsageError(err,
                           "match takes --games N, --seed S, --movetime MS and --nodes N, not '" +
                               engine::Log::Escape(a) + "'");
    }
    if (i + 1 == args.size()) {
      return CliUsageError(err, a + " needs a value");
    }
    const std::string& value = args[++i];
    if (a == "--games") {
      const auto n = ParseCliNumber<int>(a, value, 1, 1000000, err);
      if (!n) {
        return kExitUsage;
      }
      games = *n;
    } else if (a == "--seed") {
      const auto s = ParseCliNumber<std::uint64_t>(a, value, 0, UINT64_MAX, err);
      if (!s) {
        return kExitUsage;
      }
      settings.seed = *s;
    } else if (a == "--movetime") {
      const auto ms = ParseCliNumber<int>(a, value, 1, 600000, err);
      if (!ms) {
        return kExitUsage;
      }
      settings.movetimeMillis = *ms;
    } else {
      const auto n = ParseCliNumber<std::uint64_t>(a, value, 1, 100000000000ULL, err);
      if (!n) {
        return kExitUsage;
      }
      settings.nodes = *n;
    }
  }
  if (sides.size() != 2) {
    return CliUsageError(err, "match needs two players, each classic or 1 to 10");
  }
  if (games == 0) {
    return CliUsageError(err, "match needs --games N");
  }
  if (sides[0].classic() && sides[1].classic()) {
    return CliUsageError(err, "Classic cannot play itself");
  }
  LevelMatchTally tally;
  std::vector<BoardMove> opening;
  for (int k = 1; k <= games; ++k) {
    // Pairs from one opening, A with white first, then with black.
    const bool aWhite = k % 2 == 1;
    if (aWhite) {
      opening = LevelMatchOpening(settings.seed, (k + 1) / 2);
    }
    const Opponent white = aWhite ? sides[0] : sides[1];
    const Opponent black = aWhite ? sides[1] : sides[0];
    const GameOutcome outcome =
        PlayLevelMatchGame(white, black, opening, settings, settings.seed * 1000003ULL + k);
    if (!outcome) {
      err << "cornerchess-cli: game " << k << ": " << outcome.error << "\n";
      return kExitFailure;
    }
    const PlayedGame& g = *outcome.game;
    out << FormatLevelMatchLine(k, white, black, g) << std::endl;
    if (g.winner == GameWinner::Draw) {
      ++tally.draws;
    } else if ((g.winner == GameWinner::White) == aWhite) {
      ++tally.wins;
    } else {
      ++tally.losses;
    }
  }
  out << FormatLevelMatchSummary(sides[0], sides[1], tally) << "\n";
  return kExitOk;
}
