#include "match/OpponentMoveCheck.h"

#include <cmath>

#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "rules/Castling.h"
#include "rules/ChessPiece.h"
#include "rules/MoveGenerator.h"

namespace {

std::string SquareText(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string RecordText(const MoveRecord& r) {
  return "[" + std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]) +
         ", " + std::to_string(r[3]) + "]";
}

// Castling is sent as the king's record, then its rook's.
bool IsCastlingPair(const GamePlayManager& match, const std::vector<MoveRecord>& moves) {
  const MoveRecord& king = moves[0];
  const ChessPiece* piece = match.board.At(king[0], king[1]);
  if (!piece || piece->m_CharacterType != CharacterType::King) {
    return false;
  }
  const CastlingRoute* route = FindCastlingRoute(king[0], king[1], king[2], king[3]);
  return route &&
         moves[1] == MakeMoveRecord(route->rookX, route->rookY, route->rookToX, route->rookToY);
}

}  // namespace

std::optional<std::string> WhyOpponentMoveIsRefused(const GamePlayManager& match, PieceType sender,
                                                    const OpponentMove& move) {
  if (match.board.SideToMove() != sender) {
    return "the move came while it is not the sender's turn";
  }
  if (move.turnIndex != static_cast<int>(Opposite(sender))) {
    return "turn index " + std::to_string(move.turnIndex) + " does not pass the move to this side";
  }
  const float length = std::sqrt(glm::dot(move.rotation, move.rotation));
  if (!(std::abs(length - 1.0f) < 1e-3f)) {
    return "the pawn's facing is not a rotation";
  }
  if (move.moves.empty() || move.moves.size() > 2) {
    return std::to_string(move.moves.size()) + " move records, where a move has one or two";
  }
  for (const MoveRecord& r : move.moves) {
    for (std::int16_t v : r) {
      if (v < 0 || v >= MoveGrid::kSize) {
        return "the record " + RecordText(r) + " leaves the board";
      }
    }
    const ChessPiece* piece = match.board.At(r[0], r[1]);
    if (!piece || piece->m_PieceType != sender) {
      return "no piece of the sender's on " + SquareText(r[0], r[1]);
    }
  }
  const int promotion = move.promotionIndex;
  if (promotion != 0 && !piece_template::IsPromotionChoice(promotion, sender)) {
    return "piece template " + std::to_string(promotion) +
           " is no promotion choice of the sender's";
  }
  if (move.moves.size() == 2 && !IsCastlingPair(match, move.moves)) {
    return "two records that are not a castling, king first and then its rook";
  }

  BoardConversion converted = PositionOfMatch(match);
  if (!converted) {
    return "this board cannot judge the move: " + converted.error;
  }
  const MoveRecord& r = move.moves[0];
  const int from = rules::SquareAt(r[0], r[1]);
  const int to = rules::SquareAt(r[2], r[3]);
  const rules::Move played =
      promotion == 0 ? rules::Move::Plain(from, to)
                     : rules::Move::Promoting(from, to, piece_template::KindOf(promotion)->kind);
  const std::optional<rules::MoveEffect> effect =
      rules::MoveGenerator::PlayIfLegal(*converted.position, played);
  if (!effect) {
    return "the move " + RecordText(r) + (promotion ? " promoting" : "") +
           " is not one of the sender's legal moves";
  }
  if (effect->castlingRook && move.moves.size() != 2) {
    return "a castling without its rook's record";
  }
  return std::nullopt;
}
