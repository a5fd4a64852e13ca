#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "rules/Bitboard.h"
#include "rules/Move.h"
#include "rules/PieceTypes.h"

namespace rules {

// Where a pawn may still go. Axis Y is white's up and black's down, axis X
// white's right and black's left. A pawn on its start square may step one or
// two squares along either axis; one that left it by capturing may still step
// one along either; its first straight move commits it to one axis. "On its
// start square" goes by the square alone: a pawn that captured away and back
// (up-left, then down-right) is on it again and may step two again.
enum class PawnState : std::uint8_t { OnStart, Uncommitted, AxisX, AxisY };
enum class PawnAxis : std::uint8_t { X, Y };

// How the position stands after the move that made it: the side to move has
// nothing but its king (a draw), or the search after the move found it
// without a move (a win for the side that moved), or neither.
enum class Ending : std::uint8_t { None, Draw, NoMove };

struct PlacedPiece {
  PieceType colour;
  CharacterType kind;
  bool operator==(const PlacedPiece&) const = default;
};

// What a move did, as the match's own move routine does it.
struct MoveEffect {
  std::optional<PlacedPiece> captured;  // what stood on the target square
  // The rook castling took along, from and to.
  std::optional<std::array<int, 2>> castlingRook;
  // The pawn reached its last line: the match waits for the piece it becomes,
  // which the move names.
  bool promotion = false;
  std::optional<PawnAxis> committedAxis;  // the axis this pawn move fixed for good
};

// A copyable value holding everything the rules read: the pieces, the side to
// move, the king and rook moved-flags, each pawn's axis, and the piece that
// moved last (sliders of its side look through it in the search that follows a
// move). Making a move is a copy and Apply; there is no undo.
class Position {
 public:
  // The corner set-up, white to move.
  static Position Initial();
  // No pieces at all, for building positions square by square.
  static Position Empty(PieceType sideToMove);

  // Building. Put replaces whatever stood on the square; a pawn put there is on
  // its start square, a rook unmoved.
  void Put(int square, PieceType colour, CharacterType kind);
  void Remove(int square);
  // The square holds a pawn. OnStart makes the square its start square; the
  // others keep the start square it has.
  void SetPawnState(int square, PawnState state);
  // Where the pawn on `square` started the match (kNoSquare: nowhere it can
  // come back to).
  void SetPawnStart(int square, int start);
  void SetRookMoved(int square, bool moved);  // the square holds a rook
  void SetKingMoved(PieceType colour, bool moved);
  void SetSideToMove(PieceType side);
  void SetLastMoved(int square) { lastMoved_ = static_cast<std::uint8_t>(square); }

  PieceType SideToMove() const { return side_; }
  std::optional<PlacedPiece> At(int square) const;
  PawnState PawnStateAt(int square) const;  // the square holds a pawn
  int PawnStart(int square) const { return pawnStart_[square]; }
  bool RookMoved(int square) const { return (unmovedRooks_ & Bit(square)) == 0; }
  bool KingMoved(PieceType colour) const { return kingMoved_[Side(colour)]; }
  // The square of the piece that made the last move; kNoSquare before any.
  int LastMoved() const { return lastMoved_; }

  Bitboard Occupied() const { return colour_[0] | colour_[1]; }
  Bitboard Pieces(PieceType colour) const { return colour_[Side(colour)]; }
  Bitboard Pieces(CharacterType kind) const { return kind_[Kind(kind)]; }
  Bitboard Pieces(PieceType colour, CharacterType kind) const {
    return colour_[Side(colour)] & kind_[Kind(kind)];
  }
  // Pawns that may step along each axis (on their start square, uncommitted,
  // or committed to it).
  Bitboard PawnsOnAxisX(PieceType colour) const {
    return Pieces(colour, CharacterType::Pawn) & ~pawnAxisY_;
  }
  Bitboard PawnsOnAxisY(PieceType colour) const {
    return Pieces(colour, CharacterType::Pawn) & ~pawnAxisX_;
  }
  Bitboard PawnsOnStart(PieceType colour) const {
    return Pieces(colour, CharacterType::Pawn) & pawnOnStart_;
  }
  Bitboard UnmovedRooks() const { return unmovedRooks_; }
  // Where a pawn of `colour` promotes: white on the far column and row, black
  // on the near ones.
  static constexpr Bitboard PromotionLine(PieceType colour) {
    return colour == PieceType::White ? (kColumn7 | kRow7) : (kColumn0 | kRow0);
  }
  // kNoSquare when that side has no king.
  int KingSquare(PieceType colour) const {
    const Bitboard king = Pieces(colour, CharacterType::King);
    return king ? Lowest(king) : kNoSquare;
  }

  // Carries out `move`, one of LegalMoves here, as the match does: the pawn's
  // axis, promotion, capture, the castling rook, the moved-flags, the turn.
  MoveEffect Apply(Move move);

  // The side that just moved attacks the king of the side to move.
  bool InCheck() const;
  Ending Outcome() const;

  // The position's Zobrist key, kept up to date by every change.
  std::uint64_t Key() const { return key_; }

  bool operator==(const Position&) const = default;

 private:
  static int Side(PieceType colour) { return static_cast<int>(colour); }
  static int Kind(CharacterType kind) { return static_cast<int>(kind); }
  static constexpr std::array<std::uint8_t, 64> NoSquares() {
    std::array<std::uint8_t, 64> squares{};
    squares.fill(kNoSquare);
    return squares;
  }
  void Lift(int square);
  // Recomputes whether the pawn on `square` stands on its start square.
  void UpdateOnStart(int square);
  void Place(int square, PieceType colour, CharacterType kind);
  // Moves whatever stands on `from`, with its flags, onto an empty `to`.
  void Shift(int from, int to);
  void SetStart(int square, std::uint8_t start);  // pawnStart_, with the key
  // Sets or clears the square's bit in `field`, toggling `key` with it.
  void SetBit(Bitboard& field, int square, bool on, std::uint64_t key);

  std::array<Bitboard, 2> colour_{};
  std::array<Bitboard, 6> kind_{};
  Bitboard pawnOnStart_ = 0;  // uncommitted pawns standing on their start square
  Bitboard pawnAxisX_ = 0;
  Bitboard pawnAxisY_ = 0;
  Bitboard unmovedRooks_ = 0;
  std::array<std::uint8_t, 64> pawnStart_ = NoSquares();  // by the pawn's square
  std::array<bool, 2> kingMoved_{};
  PieceType side_ = PieceType::White;
  std::uint8_t lastMoved_ = kNoSquare;
  std::uint64_t key_ = 0;
};

}  // namespace rules
