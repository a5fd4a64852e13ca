/*
 * Plays one game between two computer opponents and writes its result and the match tally as text.
 * PlayLevelMatchGame picks the route: two searching levels meet on a compact rules::Position
 * alone, while a game with Classic runs the match scene and the compact position side by side.
 * There each move must be accepted by both boards, and the scene decides the ending. Moves are
 * recorded in the game's real colours, so turning the board happens only on the way into and out
 * of the scene. Random openings and per-move seeds are derived from the given seeds through Mix.
 */
#include "app/cli/LevelMatch.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/cli/MatchDriver.h"
#include "app/cli/UnwatchedMatch.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/SmoothMovement.h"
#include "rules/ChessPiece.h"
#include "rules/MoveGenerator.h"
#include "rules/Search.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 0.1;             // stepped seconds per frame of Classic's scene
// At 0.1 s a frame, 40000 frames are 4000 stepped seconds, against 600 for the clock.
constexpr long kMaxClassicFrames = 40000;  // far beyond its ten-minute clock

// Spreads two numbers into one 64-bit seed. For a fixed `a` every step can be undone (an addition,
// xor-shifts, odd multipliers), so different `b` give different results: two plies of one game do
// not share a seed.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a * 0x9E3779B97F4A7C15ULL + b + 0x632BE59BD9B4E019ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The board turned round with the colours swapped: white's (x, y) is black's
// (7 - x, 7 - y), and a pawn keeps its axis.
BoardMove Turned(const BoardMove& m) {
  // A move from (1, 0) to (2, 2) becomes (6, 7) to (5, 5). The promotion letter names no colour,
  // so it stays as it is.
  return {{7 - m.from.x, 7 - m.from.y}, {7 - m.to.x, 7 - m.to.y}, m.promotion};
}

// Whether the game has ended on `p`, and how.
bool Ended(const rules::Position& p, PlayedGame& game) {
  // `game` is written only when the answer is true. A draw is tested first, so a position that is
  // drawn does not count as a loss for a side that also has no move.
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(p, moves);
  const rules::Ending ending = p.Outcome();
  if (ending == rules::Ending::Draw) {
    game.winner = GameWinner::Draw;
    game.ending = GameEnding::BareKing;
    return true;
  }
  if (ending == rules::Ending::NoMove || moves.empty()) {
    // The side to move is the one that is stuck, so its opponent wins, whether or not there is a
    // check.
    game.winner = WinnerOf(Opposite(p.SideToMove()));
    game.ending = GameEnding::NoMove;
    return true;
  }
  return false;
}

// A searching level's move.
struct LevelPlayer {
  explicit LevelPlayer(Opponent o) : who(o), search(o.classic() ? 1 : 16) {}
  Opponent who;
  rules::Search search;

  rules::Move Move(const rules::Position& p, const LevelMatchSettings& settings,
                   std::uint64_t seed) {
    ComputerLevel level = LevelOf(who.level);
    // The setting can only tighten a level's cap, and a level with 0 nodes counts as having none.
    // With a setting of 5000, a level of 0 gets 5000 and a level of 2000 keeps 2000.
    if (settings.nodes && (level.nodes == 0 || level.nodes > settings.nodes)) {
      level.nodes = settings.nodes;
    }
    rules::SearchLimits limits;
    const Clock::time_point start = Clock::now();
    if (settings.movetimeMillis) {
      limits.movetimeMillis = settings.movetimeMillis;
      // `start` is captured by value, so the callback does not depend on this frame's variable.
      // With a time budget the chosen move can depend on the machine's speed, even for the same
      // seed.
      limits.elapsedMillis = [start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      };
    }
    return PlayLevel(level, search, p, seed, limits).move;
  }
};

// A game with Classic: its scene holds the board, turned round when Classic
// has white, and decides every ending; the level plays through it too.
GameOutcome PlayWithClassic(Opponent white, Opponent black, const std::vector<BoardMove>& opening,
                            const LevelMatchSettings& settings, std::uint64_t gameSeed) {
  // Classic plays the scene's Black, so when it has the real white the whole scene is turned and
  // the level plays the scene's White.
  const bool turned = white.classic();
  LevelPlayer level(turned ? black : white);
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    return {std::nullopt, "cannot open the match: " + opened.error};
  }
  MatchDriver& driver = *opened.driver;
  GamePlayManager& gm = driver.match();
  engine::Engine& world = driver.engine();
  // Seeded before the first move, so that what the scene draws from the engine's generator follows
  // the game's seed.
  world.random().Seed(gameSeed);
  for (engine::GameObject* rig : {gm.m_CameraTavern, gm.m_CameraPark}) {
    if (rig) {
      rig->SetActive(false);
    }
  }
  StillPresentation(gm);
  if (turned) {
    TurnManager::CurrentTurn() = PieceType::Black;  // white moves first, turned round
  }
  // Translates between real and scene coordinates, in both directions.
  const auto sceneMove = [&](const BoardMove& m) { return turned ? Turned(m) : m; };

  PlayedGame game;
  rules::Position position = rules::Position::Initial();
  // Plays a move given in real coordinates on both boards and records it. The compact position
  // moves first, so after a refusal by the scene the two no longer agree; callers must end the
  // game on a non-empty answer.
  const auto play = [&](const BoardMove& m) -> std::string {
    if (!rules::MoveGenerator::PlayIfLegal(position, CompactMoveOf(m))) {
      return "the move " + FormatMove(m) + " is not legal on the compact position";
    }
    const std::string why = driver.Play(sceneMove(m));
    if (!why.empty()) {
      return "the match refused " + FormatMove(m) + ": " + why;
    }
    game.moves.push_back(m);
    StillPresentation(gm);
    return "";
  };
  for (std::size_t i = 0; i < opening.size(); ++i) {
    // Classic takes over when the turn first passes to its side of the scene.
    if (i + 1 == opening.size() && TurnManager::CurrentTurn() == PieceType::White) {
      gm.computerPlaysBlack = true;
    }
    if (std::string why = play(opening[i]); !why.empty()) {
      return {std::nullopt, why};
    }
  }
  // Reached with an empty opening in a turned scene: no move has passed the turn to Classic, so
  // its thinking is started by hand.
  if (TurnManager::CurrentTurn() == PieceType::Black && !gm.computerPlaysBlack) {
    gm.computerPlaysBlack = true;
    gm.ComputerThinkingTime();
  }
  // When the level is next to move, its own move will pass the turn to a Classic that is already
  // switched on.
  gm.computerPlaysBlack = true;

  // Counts over the whole game; it is not reset between Classic's moves.
  long frames = 0;
  for (int ply = static_cast<int>(game.moves.size());; ++ply) {
    // Asked before the game state, so that a match found stopped below, with no ending on the
    // board, can be put down to the clock.
    switch (driver.Ending()) {
      case MatchEnding::Draw:
        game.winner = GameWinner::Draw;
        game.ending = GameEnding::BareKing;
        return {std::move(game), ""};
      case MatchEnding::NoMove: {
        // The turn has already passed to the side that cannot move. If Classic mates in a turned
        // scene, the turn is White's, `moved` is Black, and turning back gives the win to the real
        // white.
        const PieceType moved = Opposite(TurnManager::CurrentTurn());
        game.winner = WinnerOf(turned ? Opposite(moved) : moved);
        game.ending = GameEnding::NoMove;
        return {std::move(game), ""};
      }
      case MatchEnding::None:
        break;
    }
    if (ProjectManager::CurrentGameState() != GameState::Play) {
      // Only a clock ends a match without a move: the side to move ran out.
      const PieceType loser =
          turned ? Opposite(TurnManager::CurrentTurn()) : TurnManager::CurrentTurn();
      game.winner = WinnerOf(Opposite(loser));
      game.ending = GameEnding::Time;
      return {std::move(game), ""};
    }
    // Tested after the endings, so a game decided by its last allowed ply keeps its real result.
    if (ply >= kLevelMatchMaxPlies) {
      game.winner = GameWinner::Draw;
      game.ending = GameEnding::PlyLimit;
      return {std::move(game), ""};
    }
    if (TurnManager::CurrentTurn() == PieceType::White) {
      // The level searches the compact position, which is in real coordinates; play() turns the
      // move for the scene.
      const BoardMove m = BoardMoveOf(level.Move(position, settings, Mix(gameSeed, ply)));
      if (std::string why = play(m); !why.empty()) {
        return {std::nullopt, why};
      }
      continue;
    }
    // Classic thinks on the stepped clock until it has moved.
    const auto before = gm.board.m_Piece;
    while (TurnManager::CurrentTurn() == PieceType::Black &&
           ProjectManager::CurrentGameState() == GameState::Play) {
      if (++frames > kMaxClassicFrames) {
        return {std::nullopt,
                "Classic did not move within " + std::to_string(kMaxClassicFrames) + " frames"};
      }
      world.Tick(kFrame);
    }
    if (TurnManager::CurrentTurn() == PieceType::Black) {
      // Cancels the loop's increment, since no move was made; the next round then reports the
      // ending from the match state.
      --ply;
      continue;  // its clock ran out
    }
    const BoardMove m = ComputerMoveOf(gm, before);
    const BoardMove played = sceneMove(m);  // turning round twice is the identity
    // Classic's move came from the scene's rules, so here the compact position must follow it. A
    // refusal means the two sets of rules disagree, and the game is given up without a result.
    if (!rules::MoveGenerator::PlayIfLegal(position, CompactMoveOf(played))) {
      return {std::nullopt, "Classic played " + FormatMove(played) +
                                ", which the compact position does not allow"};
    }
    game.moves.push_back(played);
    StillPresentation(gm);
  }
}

GameOutcome PlayLevels(Opponent white, Opponent black, const std::vector<BoardMove>& opening,
                       const LevelMatchSettings& settings, std::uint64_t gameSeed) {
  // Each side keeps its own search for the whole game. The array is indexed by the colour to move,
  // so its order must match the numeric values of PieceType.
  LevelPlayer players[2] = {LevelPlayer(white), LevelPlayer(black)};
  PlayedGame game;
  rules::Position position = rules::Position::Initial();
  for (const BoardMove& m : opening) {
    if (!rules::MoveGenerator::PlayIfLegal(position, CompactMoveOf(m))) {
      return {std::nullopt, "the opening move " + FormatMove(m) + " is not legal"};
    }
    game.moves.push_back(m);
  }
  for (int ply = static_cast<int>(game.moves.size());; ++ply) {
    // Tested before searching, so a level is asked only when it has a legal move.
    if (Ended(position, game)) {
      return {std::move(game), ""};
    }
    if (ply >= kLevelMatchMaxPlies) {
      game.winner = GameWinner::Draw;
      game.ending = GameEnding::PlyLimit;
      return {std::move(game), ""};
    }
    LevelPlayer& mover = players[static_cast<int>(position.SideToMove())];
    const rules::Move m = mover.Move(position, settings, Mix(gameSeed, ply));
    game.moves.push_back(BoardMoveOf(m));
    // Apply, unlike PlayIfLegal, reports no refusal; this relies on the search returning a legal
    // move.
    position.Apply(m);
  }
}

// The rating difference at which the expected score is `score`: 0.75 gives about 191, 0.5 gives 0.
// The score must lie strictly between 0 and 1, as either end has no finite value.
double EloOf(double score) {
  return -400.0 * std::log10(1.0 / score - 1.0);
}

}  // namespace

std::vector<BoardMove> LevelMatchOpening(std::uint64_t seed, int pair) {
  // Random plies, drawn again until they leave a game going on.
  engine::Random random(Mix(seed, static_cast<std::uint64_t>(pair)));
  for (;;) {
    std::vector<BoardMove> moves;
    rules::Position p = rules::Position::Initial();
    bool alive = true;
    for (int i = 0; i < kLevelMatchOpeningPlies && alive; ++i) {
      rules::MoveList legal;
      rules::MoveGenerator::LegalMoves(p, legal);
      // The list cannot be empty here after the first ply, because Ended also stops on a position
      // without moves.
      const rules::Move m =
          legal[static_cast<std::size_t>(random.Range(static_cast<int>(legal.size())))];
      moves.push_back(BoardMoveOf(m));
      p.Apply(m);
      PlayedGame scratch;
      alive = !Ended(p, scratch);
    }
    if (alive) {
      return moves;
    }
  }
}

GameOutcome PlayLevelMatchGame(Opponent white, Opponent black,
                               const std::vector<BoardMove>& opening,
                               const LevelMatchSettings& settings, std::uint64_t gameSeed) {
  if (white.classic() && black.classic()) {
    return {std::nullopt, "Classic cannot play itself: its scene has one computer side"};
  }
  if (white.classic() || black.classic()) {
    return PlayWithClassic(white, black, opening, settings, gameSeed);
  }
  return PlayLevels(white, black, opening, settings, gameSeed);
}

std::string FormatLevelMatchLine(int index, Opponent white, Opponent black,
                                 const PlayedGame& game) {
  return FormatGameLine("game " + std::to_string(index) + " white=" + OpponentKey(white) +
                            " black=" + OpponentKey(black),
                        game);
}

std::string FormatLevelMatchSummary(Opponent a, Opponent b, const LevelMatchTally& t) {
  const int n = t.wins + t.draws + t.losses;
  // A draw counts half a point; without games the score is put at 0.5 to avoid dividing by zero.
  const double score = n ? (t.wins + 0.5 * t.draws) / n : 0.5;
  std::string elo = "inf";
  std::string margin = "inf";
  if (n > 0 && score > 0 && score < 1) {
    // The 95% interval of the mean score, carried over to Elo.
    const double var = (t.wins * (1 - score) * (1 - score) +
                        t.draws * (0.5 - score) * (0.5 - score) + t.losses * score * score) /
                       n;
    const double err = 1.96 * std::sqrt(var / n);
    // The interval can reach past 0 or 1, where EloOf has no value. Nine wins and a loss give 0.9
    // + 0.186, which is cut to just under 1.
    const double lo = std::max(score - err, 1e-6);
    const double hi = std::min(score + err, 1 - 1e-6);
    elo = std::to_string(static_cast<long>(std::lround(EloOf(score))));
    // The Elo interval is not symmetric round its centre, so half its width is printed as the
    // margin.
    margin = std::to_string(static_cast<long>(std::lround((EloOf(hi) - EloOf(lo)) / 2)));
  } else if (n > 0 && score <= 0) {
    // Only losses. With only wins the text keeps its initial "inf", and in both cases the margin
    // stays "inf".
    elo = "-inf";
  }
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.1f", 100.0 * score);
  return "match: " + OpponentKey(a) + " vs " + OpponentKey(b) + ": +" + std::to_string(t.wins) +
         " =" + std::to_string(t.draws) + " -" + std::to_string(t.losses) + " score " + percent +
         "% elo " + elo + " +/- " + margin;
}
