/*
 * Checks a move call in stages, from whose turn it is, through decoding and piece ownership, to
 * legality and the claims about the resulting position. Each stage returns its own verdict at the
 * first failure, so the order of the checks decides which verdict a call with several faults gets.
 * The move is played on a copy, which replaces the caller's position once everything has passed.
 */
#include "server/MoveJudge.h"

#include <array>
#include <vector>

#include "protocol/MoveListBytes.h"
#include "rules/MoveGenerator.h"
#include "rules/MoveRecord.h"

namespace server {
namespace {

using protocol::Verdict;

// The move call's arguments, by position.
constexpr std::size_t kTurnIndex = 1;
constexpr std::size_t kMoves = 2;
constexpr std::size_t kPromotion = 3;
constexpr std::size_t kDraw = 4;
constexpr std::size_t kCheckMate = 5;

bool OnBoard(std::int16_t v) {
  return v >= 0 && v < 8;
}

MoveJudge::Judged Refused(Verdict why) {
  return {why, rules::Ending::None, false};
}

// Whether `from`-`to` is listed at all, and whether as a promotion.
struct Listed {
  bool plain = false;
  bool promoting = false;
};
// Looks only at the two squares, so the several promotion choices of one pawn step collapse into
// one flag. This lets Judge tell an illegal step from a wrong promotion index.
Listed Find(const rules::Position& position, int from, int to) {
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(position, moves);
  Listed listed;
  for (const rules::Move& m : moves) {
    if (m.from == from && m.to == to) {
      (m.Promotes() ? listed.promoting : listed.plain) = true;
    }
  }
  return listed;
}

}  // namespace

MoveJudge::Judged MoveJudge::Judge(rules::Position& position, PieceType sender,
                                   const protocol::Value::Array& args) {
  if (position.SideToMove() != sender) {
    return Refused(Verdict::OutOfTurn);
  }
  const std::optional<protocol::MoveListBytes::MoveList> list =
      protocol::MoveListBytes::Deserialize(*args[kMoves].AsBytes());
  if (!list || list->empty() || list->size() > 2) {
    return Refused(Verdict::Undecodable);
  }
  std::vector<MoveRecord> records;
  for (const std::vector<std::int16_t>& values : *list) {
    if (values.size() != 4) {
      return Refused(Verdict::Undecodable);
    }
    for (std::int16_t v : values) {
      // The range check comes before SquareAt, so that only coordinates from 0 to 7 are turned
      // into a square.
      if (!OnBoard(v)) {
        return Refused(Verdict::IllegalMove);
      }
    }
    const std::optional<rules::PlacedPiece> piece =
        position.At(rules::SquareAt(values[0], values[1]));
    // This runs for every record against the position before the move, so a castling call's rook
    // record must start on the sender's own piece too.
    if (!piece || piece->colour != sender) {
      return Refused(Verdict::NotOwnPiece);
    }
    records.push_back({values[0], values[1], values[2], values[3]});
  }

  const MoveRecord& r = records[0];
  const int from = rules::SquareAt(r[0], r[1]);
  const int to = rules::SquareAt(r[2], r[3]);
  const std::int64_t promotion = *args[kPromotion].AsInt();
  const Listed listed = Find(position, from, to);
  if (!listed.plain && !listed.promoting) {
    return Refused(Verdict::IllegalMove);
  }
  // Template 0 is white's king, never a promotion: 0 stands for none.
  if (listed.promoting != (promotion != 0) ||
      (promotion != 0 && !piece_template::IsPromotionChoice(static_cast<int>(promotion), sender))) {
    return Refused(Verdict::BadPromotion);
  }
  // The castling and claim checks below need the move already played and can still refuse, hence
  // the copy.
  rules::Position after = position;
  const rules::Move move =
      promotion == 0 ? rules::Move::Plain(from, to)
                     : rules::Move::Promoting(
                           from, to, piece_template::KindOf(static_cast<int>(promotion))->kind);
  const std::optional<rules::MoveEffect> effect = rules::MoveGenerator::PlayIfLegal(after, move);
  if (!effect) {
    return Refused(Verdict::IllegalMove);
  }
  // Castling is the king's record and then its rook's; nothing else has two.
  if (effect->castlingRook) {
    // Squares are split into column and row to rebuild the expected rook record: a rook going from
    // 7 to 5 gives 7, 0, 5, 0.
    const auto [rookFrom, rookTo] = *effect->castlingRook;
    if (records.size() != 2 ||
        records[1] != MakeMoveRecord(rookFrom % 8, rookFrom / 8, rookTo % 8, rookTo / 8)) {
      return Refused(Verdict::IllegalMove);
    }
  } else if (records.size() != 1) {
    return Refused(Verdict::IllegalMove);
  }

  const rules::Ending ending = after.Outcome();
  // The stated turn is the one after the move, so it must name the opponent. The draw and mate
  // flags are tested only when true; leaving one false is accepted, and the caller learns the real
  // ending from the result.
  if (*args[kTurnIndex].AsInt() != static_cast<int>(Opposite(sender)) ||
      (*args[kDraw].AsBool() && ending != rules::Ending::Draw) ||
      (*args[kCheckMate].AsBool() && ending != rules::Ending::NoMove)) {
    return Refused(Verdict::FalseClaim);
  }
  position = after;
  return {std::nullopt, ending, position.InCheck()};
}

}  // namespace server
