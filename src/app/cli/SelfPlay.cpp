#include "app/cli/SelfPlay.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "app/cli/Cli.h"
#include "app/cli/MatchDriver.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/SmoothMovement.h"
#include "rules/ChessPiece.h"

namespace {

using Grid = std::array<std::array<ChessPiece*, 8>, 8>;

char PromotionLetter(CharacterType type) {
  switch (type) {
    case CharacterType::Queen:
      return 'q';
    case CharacterType::Rook:
      return 'r';
    case CharacterType::Bishop:
      return 'b';
    case CharacterType::Knight:
      return 'n';
    default:
      return 0;
  }
}

// Black's move, read back from the records of the move that passed the turn:
// the piece's own record comes first, and a pawn that left the board promoted.
BoardMove BlackMove(const GamePlayManager& gm, const Grid& before) {
  const auto& record = gm.AllMoves.front();
  BoardMove move{{record[0], record[1]}, {record[2], record[3]}, 0};
  const ChessPiece* mover = before[move.from.x][move.from.y];
  const ChessPiece* now = gm.board.m_Piece[move.to.x][move.to.y];
  if (mover && now && mover->m_CharacterType == CharacterType::Pawn &&
      now->m_CharacterType != CharacterType::Pawn) {
    move.promotion = PromotionLetter(now->m_CharacterType);
  }
  return move;
}

// Nobody watches or touches a self-played match: its pieces need not glide
// and no camera need cast the touch ray each frame. The match itself (rules,
// the computer, its routines and both clocks) is left exactly as it is.
void StillPresentation(GamePlayManager& gm) {
  for (ChessPiece* piece : gm.board.m_ActivePieces) {
    if (auto* host = PieceHost::Of(piece)) {
      if (auto* glide = host->gameObject().GetComponent<SmoothMovement>()) {
        glide->enabled(false);
      }
    }
  }
}

SelfPlayWinner Side(PieceType side) {
  return side == PieceType::White ? SelfPlayWinner::White : SelfPlayWinner::Black;
}

// Reads a whole number in [lowest, highest]; none after writing the error line.
template <class T>
std::optional<T> ParseNumber(std::string_view option, std::string_view text, T lowest, T highest,
                             std::ostream& err) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || stop != end || value < lowest || value > highest) {
    CliUsageError(err, std::string(option) + " takes a whole number from " +
                           std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                           std::string(text) + "'");
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::uint64_t SelfPlayGameSeed(std::uint64_t seed, int index) {
  // The engine's generator mixes its seed, so nearby values give unrelated games.
  return seed * 0x100000001B3ull + static_cast<std::uint64_t>(index);
}

SelfPlayOutcome PlaySelfPlayGame(std::uint64_t seed, double clockMillis) {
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

  SelfPlayGame game;
  std::vector<BoardMove> legal;
  Grid before{};
  for (long frame = 0; frame < kSelfPlayMaxFrames;) {
    switch (driver.Ending()) {
      case MatchEnding::Draw:
        game.winner = SelfPlayWinner::Draw;
        game.ending = SelfPlayEnding::BareKing;
        return {std::move(game), ""};
      case MatchEnding::NoMove:
        game.winner = Side(Opposite(TurnManager::CurrentTurn()));
        game.ending = SelfPlayEnding::NoMove;
        return {std::move(game), ""};
      case MatchEnding::None:
        break;
    }
    if (ProjectManager::CurrentGameState() != GameState::Play) {
      // Only a clock ends a match without a move; the side to move ran out.
      game.winner = Side(Opposite(TurnManager::CurrentTurn()));
      game.ending = SelfPlayEnding::Time;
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
        game.moves.push_back(BlackMove(gm, before));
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

const char* SelfPlayWinnerName(SelfPlayWinner winner) {
  switch (winner) {
    case SelfPlayWinner::White:
      return "white";
    case SelfPlayWinner::Black:
      return "black";
    case SelfPlayWinner::Draw:
      break;
  }
  return "draw";
}

const char* SelfPlayEndingName(SelfPlayEnding ending) {
  switch (ending) {
    case SelfPlayEnding::NoMove:
      return "no-move";
    case SelfPlayEnding::BareKing:
      return "bare-king";
    case SelfPlayEnding::Time:
      break;
  }
  return "time";
}

std::string FormatSelfPlayLine(int index, const SelfPlayGame& game) {
  std::string line = "game " + std::to_string(index) + ":";
  for (const BoardMove& move : game.moves) {
    line += ' ';
    line += FormatMove(move);
  }
  line += " -> ";
  line += SelfPlayWinnerName(game.winner);
  line += ' ';
  line += SelfPlayEndingName(game.ending);
  return line;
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
      const auto n = ParseNumber<int>(option, args[i + 1], 1, 1000000, err);
      if (!n) {
        return kExitUsage;
      }
      games = *n;
    } else {
      const auto s = ParseNumber<std::uint64_t>(option, args[i + 1], 0, UINT64_MAX, err);
      if (!s) {
        return kExitUsage;
      }
      seed = *s;
    }
  }
  for (int k = 1; k <= games; ++k) {
    const SelfPlayOutcome outcome = PlaySelfPlayGame(SelfPlayGameSeed(seed, k));
    if (!outcome) {
      err << "cornerchess-cli: game " << k << ": " << outcome.error << "\n";
      return kExitFailure;
    }
    out << FormatSelfPlayLine(k, *outcome.game) << std::endl;
  }
  return kExitOk;
}
