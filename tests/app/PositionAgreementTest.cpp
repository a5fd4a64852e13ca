// The compact position against the match it stands for, along random games
// played by the match's own move code.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "match/MatchPosition.h"
#include "rules/MoveGenerator.h"
#include "rules/Pawn.h"
#include "support/PositionText.h"

namespace {

std::vector<BoardMove> CompactMoves(const rules::Position& p) {
  rules::MoveList list;
  rules::MoveGenerator::LegalMoves(p, list);
  std::vector<BoardMove> moves;
  for (const rules::Move& m : list) {
    moves.push_back(BoardMoveOf(m));
  }
  std::ranges::sort(moves, MoveTextLess);
  return moves;
}

rules::Ending CompactEnding(MatchEnding e) {
  switch (e) {
    case MatchEnding::Draw:
      return rules::Ending::Draw;
    case MatchEnding::NoMove:
      return rules::Ending::NoMove;
    case MatchEnding::None:
      break;
  }
  return rules::Ending::None;
}

// What the games went through, so that the test knows it met the hard cases.
struct Seen {
  int plies = 0;
  int captures = 0;
  int castlings = 0;
  int promotions = 0;
  int checks = 0;
  int draws = 0;
  int noMoves = 0;
  int noMoveWhileSelectionHasMoves = 0;  // the search looked through the mover
  int pawnChecksFromBehind = 0;
};

class PositionAgreementTest : public DriverFixture {
 protected:
  // A random legal move; captures, promotions and castlings are preferred half
  // of the time so that games reach the rules' corners and their endings.
  BoardMove Pick(const std::vector<BoardMove>& moves, std::mt19937& rng) {
    std::vector<BoardMove> special;
    for (const BoardMove& m : moves) {
      const ChessPiece* piece = At(FormatSquare(m.from));
      const bool castles = piece->m_CharacterType == CharacterType::King &&
                           (std::abs(m.to.x - m.from.x) == 2 || std::abs(m.to.y - m.from.y) == 2);
      if (At(FormatSquare(m.to)) || m.promotion != 0 || castles) {
        special.push_back(m);
      }
    }
    const auto& from = !special.empty() && rng() % 2 ? special : moves;
    return from[rng() % from.size()];
  }

  static bool PawnChecksFromBehind(const rules::Position& p) {
    const PieceType side = p.SideToMove();
    const int king = p.KingSquare(side);
    for (rules::Bitboard b = rules::MoveGenerator::Checkers(p); b;) {
      const int s = rules::PopLowest(b);
      const auto piece = p.At(s);
      // A white pawn behind a black king stands above or right of it, and the
      // other way round.
      const int towards = side == PieceType::Black ? 1 : -1;
      if (piece->kind == CharacterType::Pawn && (rules::YOf(s) - rules::YOf(king) == towards ||
                                                 rules::XOf(s) - rules::XOf(king) == towards)) {
        return true;
      }
    }
    return false;
  }

  // Compares everything at the present ply; false once the game has ended.
  bool Agrees(const rules::Position& applied, Seen& seen) {
    const BoardConversion converted = PositionOfMatch(driver->match());
    EXPECT_TRUE(converted) << converted.error;
    if (!converted) {
      return false;
    }
    const rules::Position& p = *converted.position;
    EXPECT_EQ(p, applied) << "the move carried out by Apply left another position";
    EXPECT_EQ(p.InCheck(), driver->match().RPC_check) << PositionText(p);
    const MatchEnding ending = driver->Ending();
    EXPECT_EQ(p.Outcome(), CompactEnding(ending)) << PositionText(p);
    seen.checks += p.InCheck();
    seen.pawnChecksFromBehind += PawnChecksFromBehind(p);
    seen.draws += ending == MatchEnding::Draw;
    seen.noMoves += ending == MatchEnding::NoMove;
    seen.noMoveWhileSelectionHasMoves +=
        ending == MatchEnding::NoMove && rules::MoveGenerator::CountLegalMoves(p) > 0;
    if (ending != MatchEnding::None) {
      return false;
    }
    EXPECT_EQ(CompactMoves(p), driver->SortedLegalMoves()) << PositionText(p);
    return true;
  }

  // Plays `m` in the match and by Apply, and compares what each reports.
  void PlayBoth(const BoardMove& m, rules::Position& applied, Seen& seen) {
    ChessPiece* mover = At(FormatSquare(m.from));
    const ChessPiece* target = At(FormatSquare(m.to));
    auto* pawn =
        mover->m_CharacterType == CharacterType::Pawn ? static_cast<Pawn*>(mover) : nullptr;
    const bool committedBefore = pawn && pawn->DirectionConfirmed;

    const rules::MoveEffect effect = applied.Apply(CompactMoveOf(m));
    driver->PlayListed(m);

    EXPECT_EQ(effect.captured.has_value(), target != nullptr);
    if (effect.captured && target) {
      EXPECT_EQ(effect.captured->kind, target->m_CharacterType);
      EXPECT_EQ(effect.captured->colour, target->m_PieceType);
    }
    const auto& records = driver->match().AllMoves;
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), MakeMoveRecord(m.from.x, m.from.y, m.to.x, m.to.y));
    EXPECT_EQ(records.size(), effect.castlingRook ? 2u : 1u);
    if (effect.castlingRook && records.size() == 2) {
      const auto [rookFrom, rookTo] = *effect.castlingRook;
      EXPECT_EQ(records[1], MakeMoveRecord(rules::XOf(rookFrom), rules::YOf(rookFrom),
                                           rules::XOf(rookTo), rules::YOf(rookTo)));
    }
    EXPECT_EQ(effect.promotion, m.promotion != 0);
    const bool committedNow = pawn && !committedBefore && pawn->DirectionConfirmed;
    EXPECT_EQ(effect.committedAxis.has_value(), committedNow);
    if (committedNow && effect.committedAxis) {
      const bool alongX = pawn->m_PieceType == PieceType::White ? pawn->right : pawn->left;
      EXPECT_EQ(*effect.committedAxis, alongX ? rules::PawnAxis::X : rules::PawnAxis::Y);
    }
    ++seen.plies;
    seen.captures += target != nullptr;
    seen.castlings += effect.castlingRook.has_value();
    seen.promotions += effect.promotion;
  }
};

TEST_F(PositionAgreementTest, RandomGamesAgreeAtEveryPly) {
  constexpr int kGames = 100;
  constexpr int kMaxPlies = 160;
  Seen seen;
  for (int game = 1; game <= kGames; ++game) {
    SetUp();
    std::mt19937 rng(static_cast<std::mt19937::result_type>(game));
    rules::Position applied = rules::Position::Initial();
    std::string line;
    for (int ply = 0; ply < kMaxPlies; ++ply) {
      SCOPED_TRACE("game " + std::to_string(game) + ":" + line);
      if (!Agrees(applied, seen)) {
        break;
      }
      const BoardMove m = Pick(driver->SortedLegalMoves(), rng);
      line += " " + FormatMove(m);
      PlayBoth(m, applied, seen);
      if (HasFailure()) {
        return;
      }
    }
  }
  RecordProperty("plies", seen.plies);
  std::printf(
      "plies %d captures %d castlings %d promotions %d checks %d draws %d no-moves %d "
      "(searched through the mover %d) pawn checks from behind %d\n",
      seen.plies, seen.captures, seen.castlings, seen.promotions, seen.checks, seen.draws,
      seen.noMoves, seen.noMoveWhileSelectionHasMoves, seen.pawnChecksFromBehind);
  EXPECT_GE(seen.plies, 2000);
  EXPECT_GT(seen.castlings, 0);
  EXPECT_GT(seen.promotions, 0);
  EXPECT_GT(seen.checks, 0);
  EXPECT_GT(seen.draws, 0);
  EXPECT_GT(seen.noMoves, 0);
  EXPECT_GT(seen.pawnChecksFromBehind, 0);
}

}  // namespace
