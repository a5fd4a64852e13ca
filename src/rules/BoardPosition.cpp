#include "rules/BoardPosition.h"

#include <algorithm>

#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

std::string SquareText(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The pawn's axes as the compact position keeps them; none for a pawn whose
// flags no move of the match can leave.
std::optional<rules::PawnState> PawnStateOf(const Pawn& pawn) {
  const bool white = pawn.m_PieceType == PieceType::White;
  const bool alongY = white ? pawn.up : pawn.down;
  const bool alongX = white ? pawn.right : pawn.left;
  if (alongX && alongY) {
    if (pawn.DirectionConfirmed) {
      return std::nullopt;
    }
    return pawn.OnStartSquare() ? rules::PawnState::OnStart : rules::PawnState::Uncommitted;
  }
  if (alongX == alongY || !pawn.DirectionConfirmed || pawn.OnStartSquare()) {
    return std::nullopt;
  }
  return alongX ? rules::PawnState::AxisX : rules::PawnState::AxisY;
}

// The square the pawn started on, or none when its object has not started.
int StartSquareOf(const Pawn& pawn) {
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (pawn.StartX == static_cast<float>(x) && pawn.StartY == static_cast<float>(y)) {
        return rules::SquareAt(x, y);
      }
    }
  }
  return rules::kNoSquare;
}

}  // namespace

BoardConversion PositionOfBoard(const BoardModel& board, int lastMovedSquare) {
  const auto fail = [](std::string why) { return BoardConversion{std::nullopt, std::move(why)}; };
  rules::Position position = rules::Position::Empty(board.SideToMove());
  for (const ChessPiece* piece : board.m_ActivePieces) {
    const int x = piece->currentX;
    const int y = piece->currentY;
    if (!MoveGrid::OnBoard(x, y) || board.At(x, y) != piece) {
      return fail("the piece listed on " + SquareText(x, y) +
                  " is not on the board there (is a promotion waiting for its piece?)");
    }
    const int square = rules::SquareAt(x, y);
    position.Put(square, piece->m_PieceType, piece->m_CharacterType);
    switch (piece->m_CharacterType) {
      case CharacterType::King:
        if (piece != board.m_WhiteKing && piece != board.m_BlackKing) {
          return fail("the king on " + SquareText(x, y) + " is not one of the board's kings");
        }
        position.SetKingMoved(piece->m_PieceType, static_cast<const King*>(piece)->isMove);
        break;
      case CharacterType::Rook:
        position.SetRookMoved(square, static_cast<const Rook*>(piece)->isMove);
        break;
      case CharacterType::Pawn: {
        const auto state = PawnStateOf(*static_cast<const Pawn*>(piece));
        if (!state) {
          return fail("the pawn on " + SquareText(x, y) + " has axes no move leaves");
        }
        position.SetPawnState(square, *state);
        position.SetPawnStart(square, StartSquareOf(*static_cast<const Pawn*>(piece)));
        break;
      }
      default:
        break;
    }
  }
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      const ChessPiece* piece = board.At(x, y);
      if (piece && std::ranges::find(board.m_ActivePieces, piece) == board.m_ActivePieces.end()) {
        return fail("the piece on " + SquareText(x, y) + " is not in the piece list");
      }
    }
  }
  for (const ChessPiece* king : {board.m_WhiteKing, board.m_BlackKing}) {
    const bool white = king == board.m_WhiteKing;
    if (king && (king->m_CharacterType != CharacterType::King ||
                 king->m_PieceType != (white ? PieceType::White : PieceType::Black) ||
                 std::ranges::find(board.m_ActivePieces, king) == board.m_ActivePieces.end())) {
      return fail(std::string("the board's ") + (white ? "white" : "black") +
                  " king is not a king of that colour on the board");
    }
  }
  if (lastMovedSquare != rules::kNoSquare && (lastMovedSquare < 0 || lastMovedSquare > 63)) {
    return fail("the last move's square " + std::to_string(lastMovedSquare) + " is off the board");
  }
  position.SetLastMoved(lastMovedSquare);
  return {position, ""};
}
