#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "rules/MoveRecord.h"
#include "rules/PieceTypes.h"

class ChessPiece;
class GamePlayManager;
class Pawn;

// Who made a committed move.
enum class MoveSource : std::uint8_t { Player, Computer, Opponent };

// A move as the match committed it.
struct CommittedMove {
  MoveSource source = MoveSource::Player;
  PieceType side = PieceType::White;  // the side that moved
  // The piece's step; castling adds the rook's after the king's.
  std::vector<MoveRecord> records;
  int promotion = 0;  // the template index of the piece a pawn became; 0 for none
  // The piece of each applied record (none for a promotion the player chose).
  std::vector<ChessPiece*> pieces;
  // Taken off the board by this move, in order: captured pieces and a promoted pawn.
  std::vector<ChessPiece*> taken;
  bool moved = false;   // a move onto an empty square
  bool killed = false;  // a capture
  bool check = false;
  bool checkMate = false;
  bool draw = false;
  // A pawn's first straight move turns it to face its axis.
  bool movedPawn = false;
  engine::Quaternion pawnRotation{1, 0, 0, 0};
  std::string text;  // as the move log holds it
};

// The one way a move enters the board of a match, whoever makes it: the
// player's touch, the computer, the opponent's replayed message, a promotion.
// Apply and Promote change the board model and the pieces' flags; Commit
// appends the move to the match's move log and tells every subscriber
// (presentation, sounds, online sending) once the move's turn change and
// check test are done.
class MoveCommit {
 public:
  using Listener = std::function<void(const CommittedMove&)>;
  using TakebackListener = std::function<void()>;

  explicit MoveCommit(GamePlayManager& match) : match_(match) {}

  // Plays the records on the board: each moves the piece on its from-square
  // to its to-square, taking what stands there. The first record's piece gets
  // its flags: a pawn's first straight move fixes its axis, a king or rook has
  // moved (a castling rook, second, keeps its own).
  void Apply(CommittedMove& move);
  // The flags the piece of a move's first record gets, once: a pawn's first
  // straight move fixes its axis, a king or a rook has moved. A promoting pawn
  // gets them as it leaves its square.
  static void SetMovedFlags(ChessPiece& piece, const MoveRecord& record);
  // Takes `victim` off the board model onto the captured rows.
  void Take(CommittedMove& move, ChessPiece& victim);
  // The pawn becomes a new piece from template `index` on (x, y); the pawn
  // joins the captured rows. Returns the new piece (null if it could not spawn).
  ChessPiece* Promote(CommittedMove& move, ChessPiece& pawn, int index, int x, int y);
  // Logs the move and raises the event.
  void Commit(CommittedMove& move);

  // Called after every committed move, in the order of subscription.
  void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }
  // Called once after each takeback, with the log shortened and the board set
  // back to the position after the moves left in it.
  void SubscribeTakeback(TakebackListener listener) {
    takebackListeners_.push_back(std::move(listener));
  }
  void TakenBack();

  // True while moves made before are played onto the board again (a match
  // taken up, a takeback): their commits are no new moves, so what stores or
  // counts moves leaves them be.
  bool replaying = false;

  // The move log of the running match.
  static std::vector<std::string>& Log();
  // The move's text in the rules tool's notation: the first record's squares,
  // with the promotion letter.
  static std::string TextOf(const CommittedMove& move);

 private:
  // A pawn's first straight move to column x fixes its axis for good.
  static void CommitPawnAxis(Pawn& pawn, int x);

  GamePlayManager& match_;
  std::vector<Listener> listeners_;
  std::vector<TakebackListener> takebackListeners_;
};
