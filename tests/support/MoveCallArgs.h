#pragma once

#include <array>
#include <optional>
#include <vector>

#include "protocol/MoveListBytes.h"
#include "protocol/Value.h"
#include "rules/MoveGenerator.h"
#include "rules/MoveRecord.h"
#include "rules/Position.h"

// The arguments of the move call an honest game sends for `move`, one of the
// legal moves of `position`, which it plays.
inline protocol::Value::Array MoveCallArgs(rules::Position& position, rules::Move move) {
  const PieceType mover = position.SideToMove();
  const int promotion = move.Promotes() ? piece_template::Index(mover, move.PromotionKind()) : 0;
  const rules::MoveEffect effect = position.Apply(move);
  protocol::MoveListBytes::MoveList records{
      {static_cast<std::int16_t>(move.from % 8), static_cast<std::int16_t>(move.from / 8),
       static_cast<std::int16_t>(move.to % 8), static_cast<std::int16_t>(move.to / 8)}};
  if (effect.castlingRook) {
    const auto [from, to] = *effect.castlingRook;
    records.push_back({static_cast<std::int16_t>(from % 8), static_cast<std::int16_t>(from / 8),
                       static_cast<std::int16_t>(to % 8), static_cast<std::int16_t>(to / 8)});
  }
  const rules::Ending ending = position.Outcome();
  return {protocol::Value::Array{0.0f, 0.0f, 0.0f, 1.0f},
          static_cast<int>(Opposite(mover)),
          protocol::MoveListBytes::Serialize(records),
          promotion,
          ending == rules::Ending::Draw,
          ending == rules::Ending::NoMove,
          position.InCheck(),
          false};
}

// Legal moves that never end a match: pawns step until a knight of each side
// can leave and come back, then the knights go out and back for ever.
class KnightShuffle {
 public:
  explicit KnightShuffle(rules::Position position) {
    while (!(position.SideToMove() == PieceType::White && KnightMove(position) &&
             KnightMove(WithTurnPassed(position)))) {
      // A quiet move, one that frees a knight of the mover's if there is one.
      rules::MoveList moves;
      rules::MoveGenerator::LegalMoves(position, moves);
      std::optional<rules::Move> chosen;
      for (const rules::Move& m : moves) {
        if (position.At(m.to) || m.Promotes()) {
          continue;
        }
        rules::Position after = position;
        after.Apply(m);
        if (!chosen || KnightMove(WithTurnPassed(after))) {
          chosen = m;
        }
        if (KnightMove(WithTurnPassed(after))) {
          break;
        }
      }
      opening_.push_back(*chosen);
      position.Apply(*chosen);
    }
    const rules::Move white = *KnightMove(position);
    position.Apply(white);
    const rules::Move black = *KnightMove(position);
    cycle_ = {white, black, rules::Move::Plain(white.to, white.from),
              rules::Move::Plain(black.to, black.from)};
  }

  // The move of ply `n` (0 for white's first).
  rules::Move At(std::size_t n) const {
    return n < opening_.size() ? opening_[n] : cycle_[(n - opening_.size()) % 4];
  }

 private:
  static rules::Position WithTurnPassed(rules::Position p) {
    p.SetSideToMove(Opposite(p.SideToMove()));
    return p;
  }
  static std::optional<rules::Move> KnightMove(const rules::Position& p) {
    rules::MoveList moves;
    rules::MoveGenerator::LegalMoves(p, moves);
    for (const rules::Move& m : moves) {
      const auto piece = p.At(m.from);
      if (piece && piece->kind == CharacterType::Knight && !p.At(m.to)) {
        return m;
      }
    }
    return std::nullopt;
  }

  std::vector<rules::Move> opening_;
  std::array<rules::Move, 4> cycle_;
};
