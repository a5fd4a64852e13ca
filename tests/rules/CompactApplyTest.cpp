// What Apply does to the compact position and what it reports.
#include <string>

#include "CompactTestSupport.h"
#include "rules/InitialSetUp.h"
#include "rules/MoveRecord.h"
#include "rules/Pawn.h"

namespace {

rules::Move M(const std::string& text) {
  if (text.size() == 5) {
    const CharacterType kind = text[4] == 'q'   ? CharacterType::Queen
                               : text[4] == 'r' ? CharacterType::Rook
                               : text[4] == 'b' ? CharacterType::Bishop
                                                : CharacterType::Knight;
    return rules::Move::Promoting(Sq(text.substr(0, 2)), Sq(text.substr(2, 2)), kind);
  }
  return rules::Move::Plain(Sq(text.substr(0, 2)), Sq(text.substr(2, 2)));
}

class CompactApplyTest : public CompactFixture {};

TEST_F(CompactApplyTest, TheInitialPositionIsTheCornerSetUp) {
  const rules::Position p = rules::Position::Initial();
  PlaceStartingPosition();
  EXPECT_EQ(p, Compact());
  EXPECT_EQ(rules::Count(p.Occupied()), 32);
  EXPECT_EQ(LegalTexts(p).size(), 23u);
  EXPECT_FALSE(p.InCheck());
  EXPECT_EQ(p.Outcome(), rules::Ending::None);
}

TEST_F(CompactApplyTest, APawnsFirstStraightMoveFixesItsAxis) {
  struct Case {
    const char* move;
    PieceType side;
    rules::PawnAxis axis;
  };
  const Case cases[] = {{"d4d6", W, rules::PawnAxis::Y},
                        {"d4f4", W, rules::PawnAxis::X},
                        {"e5e4", B, rules::PawnAxis::Y},
                        {"e5c5", B, rules::PawnAxis::X}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    rules::Position p = rules::Position::Initial();
    if (c.side == B) {
      p.Apply(M("a5a6"));
    }
    const rules::MoveEffect e = p.Apply(M(c.move));
    ASSERT_TRUE(e.committedAxis);
    EXPECT_EQ(*e.committedAxis, c.axis);
    const int to = Sq(std::string(c.move).substr(2, 2));
    EXPECT_EQ(p.PawnStateAt(to),
              c.axis == rules::PawnAxis::X ? rules::PawnState::AxisX : rules::PawnState::AxisY);
    EXPECT_EQ(p.LastMoved(), to);
    EXPECT_EQ(p.SideToMove(), Opposite(c.side));
  }
}

TEST_F(CompactApplyTest, ACaptureAwayAndBackPutsAPawnOnItsStartSquareAgain) {
  rules::Position p = rules::Position::Initial();
  for (const char* m : {"d4e5", "e7c7", "e5f6", "f8b4", "c3c5", "b4d2"}) {
    p.Apply(M(m));
  }
  const rules::MoveEffect away = p.Apply(M("e1d2"));
  EXPECT_FALSE(away.committedAxis) << "a capture commits to no axis";
  EXPECT_EQ(p.PawnStateAt(Sq("d2")), rules::PawnState::Uncommitted);
  EXPECT_EQ(MovesFrom(p, "a5"), (std::set<std::string>{}));  // black to move
  p.Apply(M("e8e1"));
  p.Apply(M("d2e1"));
  p.Apply(M("c7b7"));
  EXPECT_EQ(p.PawnStateAt(Sq("e1")), rules::PawnState::OnStart);
  EXPECT_EQ(MovesFrom(p, "e1"), (std::set<std::string>{"e1e2", "e1e3", "e1f1", "e1g1"}));
}

TEST_F(CompactApplyTest, CastlingTakesTheRookAlongAndLeavesItsFlag) {
  rules::Position p = rules::Position::Initial();
  for (const char* m : {"c3c4", "f6f5", "a2c3", "h7f6", "b4b5", "g5g4", "a3b4", "h6g5"}) {
    p.Apply(M(m));
  }
  const rules::MoveEffect e = p.Apply(M("a1a3"));
  ASSERT_TRUE(e.castlingRook);
  EXPECT_EQ((*e.castlingRook)[0], Sq("a4"));
  EXPECT_EQ((*e.castlingRook)[1], Sq("a2"));
  EXPECT_FALSE(e.captured);
  EXPECT_EQ(p.At(Sq("a2")), (rules::PlacedPiece{W, CharacterType::Rook}));
  EXPECT_FALSE(p.RookMoved(Sq("a2"))) << "a rook moved by castling keeps its flag";
  EXPECT_TRUE(p.KingMoved(W));
  EXPECT_FALSE(p.At(Sq("a4")));
}

TEST_F(CompactApplyTest, APromotionCapturesAndPutsTheChosenPiece) {
  PlaceAll({{'K', W, 0, 0}, {'P', W, 6, 6}, {'R', B, 7, 7}, {'K', B, 4, 4}});
  rules::Position p = Compact();
  const rules::MoveEffect e = p.Apply(M("g7h8r"));
  EXPECT_TRUE(e.promotion);
  EXPECT_EQ(e.captured, (rules::PlacedPiece{B, CharacterType::Rook}));
  EXPECT_EQ(p.At(Sq("h8")), (rules::PlacedPiece{W, CharacterType::Rook}));
  EXPECT_FALSE(p.RookMoved(Sq("h8"))) << "a promoted rook has not moved";
  EXPECT_FALSE(p.At(Sq("g7")));
  EXPECT_EQ(p.Outcome(), rules::Ending::Draw) << "black has its king alone";
}

TEST_F(CompactApplyTest, ThePromotionLineIsThePawnsOwn) {
  for (PieceType side : {W, B}) {
    for (int s = 0; s < 64; ++s) {
      EXPECT_EQ((rules::Position::PromotionLine(side) & rules::Bit(s)) != 0,
                Pawn::OnPromotionLine(side, rules::XOf(s), rules::YOf(s)))
          << SquareName(s);
    }
  }
}

TEST_F(CompactApplyTest, TheTemplateLayoutNamesEveryPieceOnce) {
  for (PieceType colour : {W, B}) {
    for (int k = 0; k < 6; ++k) {
      const auto kind = static_cast<CharacterType>(k);
      const auto back = piece_template::KindOf(piece_template::Index(colour, kind));
      ASSERT_TRUE(back);
      EXPECT_EQ(back->colour, colour);
      EXPECT_EQ(back->kind, kind);
      EXPECT_EQ(piece_template::IsPromotionChoice(piece_template::Index(colour, kind), colour),
                kind != CharacterType::King);
      EXPECT_FALSE(
          piece_template::IsPromotionChoice(piece_template::Index(colour, kind), Opposite(colour)));
    }
    EXPECT_EQ(piece_template::KindOf(piece_template::SecondBishop(colour))->kind,
              CharacterType::Bishop);
  }
  EXPECT_FALSE(piece_template::KindOf(-1));
  EXPECT_FALSE(piece_template::KindOf(piece_template::kCount));
}

}  // namespace

namespace {

TEST(CompactPlayIfLegalTest, PlaysOnlyWhatTheRulesAllow) {
  struct Case {
    const char* name;
    rules::Move move;
    bool played;
  };
  const Case cases[] = {
      {"a legal move", M("d4d6"), true},
      {"a piece that cannot go there", M("d4d7"), false},
      {"a square off the board", rules::Move{200, 3, rules::Move::kNoPromotion}, false},
      {"the other side's piece", M("e5e4"), false},
      {"a promotion on an ordinary move",
       rules::Move::Promoting(Sq("d4"), Sq("d6"), CharacterType::Queen), false},
      {"an unknown piece kind",
       rules::Move{static_cast<std::uint8_t>(Sq("d4")), static_cast<std::uint8_t>(Sq("d6")), 9},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rules::Position p = rules::Position::Initial();
    const rules::Position before = p;
    EXPECT_EQ(rules::MoveGenerator::PlayIfLegal(p, c.move).has_value(), c.played);
    if (!c.played) {
      EXPECT_EQ(p, before) << "a refused move changes nothing";
    }
  }

  // A pawn may become any piece but a king; it needs to become one.
  rules::Position p = rules::Position::Initial();
  for (const char* m : {"a5a7", "h4h3"}) {
    ASSERT_TRUE(rules::MoveGenerator::PlayIfLegal(p, M(m)));
  }
  rules::Position q = p;
  EXPECT_FALSE(rules::MoveGenerator::PlayIfLegal(q, M("a7a8")));
  EXPECT_FALSE(rules::MoveGenerator::PlayIfLegal(
      q, rules::Move::Promoting(Sq("a7"), Sq("a8"), CharacterType::King)));
  ASSERT_TRUE(rules::MoveGenerator::PlayIfLegal(
      q, rules::Move::Promoting(Sq("a7"), Sq("a8"), CharacterType::Pawn)));
  EXPECT_EQ(q.At(Sq("a8")), (rules::PlacedPiece{W, CharacterType::Pawn}));
  EXPECT_EQ(q.PawnStateAt(Sq("a8")), rules::PawnState::OnStart) << "a new pawn starts there";
}

}  // namespace
