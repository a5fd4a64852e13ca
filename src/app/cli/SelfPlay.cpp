#include "app/cli/SelfPlay.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "app/cli/Cli.h"
#include "app/cli/MatchDriver.h"
#include "app/cli/UnwatchedMatch.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/SmoothMovement.h"
#include "rules/ChessPiece.h"

std::uint64_t SelfPlayGameSeed(std::uint64_t seed, int index) {
  // The engine's generator mixes its seed, so nearby values give unrelated games.
  return seed * 0x100000001B3ull + static_cast<std::uint64_t>(index);
}

GameOutcome PlaySelfPlayGame(std::uint64_t seed, double clockMillis) {
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    return {std::nullopt, "cannot open the match: " + opened.error};
  }
  MatchDriver& driver = *opened.driver;
  GamePlayManager& gm = driver.match();
  engine::Engine& world = driver.engine();
  gm.computerPlaysBlack = true;
  gm.playerRemainingTime = gm.AiRemainingTime = clockMillis;
  world.random().Seed(seed);
  for (engine::GameObject* rig : {gm.m_CameraTavern, gm.m_CameraPark}) {
    if (rig) {
      rig->SetActive(false);
    }
  }
  StillPresentation(gm);

  PlayedGame game;
  std::vector<BoardMove> legal;
  PieceGrid before{};
  for (long frame = 0; frame < kSelfPlayMaxFrames;) {
    switch (driver.Ending()) {
      case MatchEnding::Draw:
        game.winner = GameWinner::Draw;
        game.ending = GameEnding::BareKing;
        return {std::move(game), ""};
      case MatchEnding::NoMove:
        game.winner = WinnerOf(Opposite(TurnManager::CurrentTurn()));
        game.ending = GameEnding::NoMove;
        return {std::move(game), ""};
      case MatchEnding::None:
        break;
    }
    if (ProjectManager::CurrentGameState() != GameState::Play) {
      // Only a clock ends a match without a move; the side to move ran out.
      game.winner = WinnerOf(Opposite(TurnManager::CurrentTurn()));
      game.ending = GameEnding::Time;
      return {std::move(game), ""};
    }
    const bool whiteToMove = TurnManager::CurrentTurn() == PieceType::White;
    world.Tick(kSelfPlayFrame);
    ++frame;
    if (!whiteToMove) {
      if (TurnManager::CurrentTurn() == PieceType::White) {
        if (gm.AllMoves.empty()) {
          return {std::nullopt, "black passed the turn without a move"};
        }
        game.moves.push_back(ComputerMoveOf(gm, before));
        StillPresentation(gm);
      }
      continue;
    }
    if (ProjectManager::CurrentGameState() != GameState::Play) {
      continue;  // white's clock ran out in this frame
    }
    // White thinks for one frame, then plays any legal move, each alike.
    driver.LegalMoves(legal);
    if (legal.empty()) {
      return {std::nullopt, "white has no move in a match that has not ended"};
    }
    const BoardMove move = legal[world.random().Range(static_cast<int>(legal.size()))];
    driver.PlayListed(move);
    game.moves.push_back(move);
    StillPresentation(gm);
    before = gm.board.m_Piece;
  }
  return {std::nullopt,
          "the match did not end within " + std::to_string(kSelfPlayMaxFrames) + " frames"};
}

std::string FormatSelfPlayLine(int index, const PlayedGame& game) {
  return FormatGameLine("game " + std::to_string(index), game);
}

int RunSelfPlayCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  int games = 1;
  std::uint64_t seed = 1;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (option != "--games" && option != "--seed") {
      return CliUsageError(err, "selfplay takes --games N and --seed S, not '" + option + "'");
    }
    if (i + 1 == args.size()) {
      return CliUsageError(err, option + " needs a value");
    }
    if (option == "--games") {
      const auto n = ParseCliNumber<int>(option, args[i + 1], 1, 1000000, err);
      if (!n) {
        return kExitUsage;
      }
      games = *n;
    } else {
      const auto s = ParseCliNumber<std::uint64_t>(option, args[i + 1], 0, UINT64_MAX, err);
      if (!s) {
        return kExitUsage;
      }
      seed = *s;
    }
  }
  for (int k = 1; k <= games; ++k) {
    const GameOutcome outcome = PlaySelfPlayGame(SelfPlayGameSeed(seed, k));
    if (!outcome) {
      err << "cornerchess-cli: game " << k << ": " << outcome.error << "\n";
      return kExitFailure;
    }
    out << FormatSelfPlayLine(k, *outcome.game) << std::endl;
  }
  return kExitOk;
}
