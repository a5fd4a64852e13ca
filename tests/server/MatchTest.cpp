// The service's judge of a room's match: the moves it plays and refuses, its
// clocks with their lag credit, and the ratings its verdicts give.
#include <gtest/gtest.h>

#include "protocol/MoveListBytes.h"
#include "server/Glicko2.h"
#include "server/Match.h"
#include "server/MoveJudge.h"
#include "support/MoveCallArgs.h"

namespace server {
namespace {

using protocol::Value;
using protocol::Verdict;
using Records = protocol::MoveListBytes::MoveList;

constexpr int Sq(int x, int y) {
  return rules::SquareAt(x, y);
}

// A move call's arguments with the given records and claims.
Value::Array Call(const Records& records, int turnIndex, int promotion = 0, bool draw = false,
                  bool mate = false) {
  return {Value::Array{0.0f, 0.0f, 0.0f, 1.0f},
          turnIndex,
          protocol::MoveListBytes::Serialize(records),
          promotion,
          draw,
          mate,
          false,
          false};
}

// Kings in their corners, unmoved rooks beside white's, a white pawn one step
// from its last row, a black knight and a black rook.
rules::Position Small() {
  rules::Position p = rules::Position::Empty(PieceType::White);
  p.Put(Sq(0, 0), PieceType::White, CharacterType::King);
  p.Put(Sq(0, 3), PieceType::White, CharacterType::Rook);
  p.Put(Sq(2, 6), PieceType::White, CharacterType::Pawn);
  p.SetPawnState(Sq(2, 6), rules::PawnState::AxisY);
  p.Put(Sq(7, 7), PieceType::Black, CharacterType::King);
  p.Put(Sq(5, 5), PieceType::Black, CharacterType::Knight);
  p.Put(Sq(7, 4), PieceType::Black, CharacterType::Rook);
  return p;
}

TEST(MoveJudgeTest, RefusesEveryMoveAnHonestGameCannotSend) {
  const struct {
    const char* what;
    Value::Array args;
    PieceType sender;
    Verdict why;
  } cases[] = {
      {"out of turn", Call({{5, 5, 3, 4}}, 0), PieceType::Black, Verdict::OutOfTurn},
      {"the other side's piece", Call({{5, 5, 3, 4}}, 1), PieceType::White, Verdict::NotOwnPiece},
      {"an empty square", Call({{4, 4, 4, 5}}, 1), PieceType::White, Verdict::NotOwnPiece},
      {"a square off the board", Call({{0, 3, 0, 8}}, 1), PieceType::White, Verdict::IllegalMove},
      {"not a legal square", Call({{0, 3, 1, 4}}, 1), PieceType::White, Verdict::IllegalMove},
      {"no records", Call({}, 1), PieceType::White, Verdict::Undecodable},
      {"three values a record", Call({{0, 3, 0}}, 1), PieceType::White, Verdict::Undecodable},
      {"three records", Call({{0, 3, 0, 4}, {0, 4, 0, 5}, {0, 5, 0, 6}}, 1), PieceType::White,
       Verdict::Undecodable},
      {"a second record that is no castling", Call({{0, 3, 0, 4}, {0, 0, 1, 0}}, 1),
       PieceType::White, Verdict::IllegalMove},
      {"castling without its rook", Call({{0, 0, 0, 2}}, 1), PieceType::White,
       Verdict::IllegalMove},
      {"a promotion without a piece", Call({{2, 6, 2, 7}}, 1), PieceType::White,
       Verdict::BadPromotion},
      {"a promotion to a black queen", Call({{2, 6, 2, 7}}, 1, 7), PieceType::White,
       Verdict::BadPromotion},
      {"a promotion index off the templates", Call({{2, 6, 2, 7}}, 1, 300), PieceType::White,
       Verdict::BadPromotion},
      {"a piece named without a promotion", Call({{0, 3, 0, 4}}, 1, 1), PieceType::White,
       Verdict::BadPromotion},
      {"the turn kept", Call({{0, 3, 0, 4}}, 0), PieceType::White, Verdict::FalseClaim},
      {"a false draw", Call({{0, 3, 0, 4}}, 1, 0, true), PieceType::White, Verdict::FalseClaim},
      {"a false mate", Call({{0, 3, 0, 4}}, 1, 0, false, true), PieceType::White,
       Verdict::FalseClaim},
  };
  for (const auto& c : cases) {
    rules::Position position = Small();
    const rules::Position before = position;
    const MoveJudge::Judged judged = MoveJudge::Judge(position, c.sender, c.args);
    EXPECT_EQ(judged.refused, c.why) << c.what;
    EXPECT_EQ(position, before) << c.what;
  }
  // Bytes that are no move list at all.
  rules::Position position = Small();
  Value::Array garbage = Call({{0, 3, 0, 4}}, 1);
  garbage[2] = protocol::Bytes{0xde, 0xad};
  EXPECT_EQ(MoveJudge::Judge(position, PieceType::White, garbage).refused, Verdict::Undecodable);
}

TEST(MoveJudgeTest, PlaysWhatTheGameSendsAndSaysHowThePositionStands) {
  {  // Castling: the king's record, then its rook's.
    rules::Position p = Small();
    const MoveJudge::Judged j =
        MoveJudge::Judge(p, PieceType::White, Call({{0, 0, 0, 2}, {0, 3, 0, 1}}, 1));
    EXPECT_FALSE(j.refused);
    EXPECT_EQ(p.At(Sq(0, 1))->kind, CharacterType::Rook);
    EXPECT_EQ(p.SideToMove(), PieceType::Black);
  }
  {  // A promotion to a knight, template 2; either bishop model counts.
    for (int index : {2, 12}) {
      rules::Position p = Small();
      EXPECT_FALSE(MoveJudge::Judge(p, PieceType::White, Call({{2, 6, 2, 7}}, 1, index)).refused);
      EXPECT_EQ(p.At(Sq(2, 7))->kind, index == 2 ? CharacterType::Knight : CharacterType::Bishop);
    }
  }
  {  // Taking black's last piece but its king is a draw, and says so.
    rules::Position p = rules::Position::Empty(PieceType::White);
    p.Put(Sq(0, 0), PieceType::White, CharacterType::King);
    p.Put(Sq(0, 3), PieceType::White, CharacterType::Rook);
    p.Put(Sq(7, 7), PieceType::Black, CharacterType::King);
    p.Put(Sq(0, 6), PieceType::Black, CharacterType::Knight);
    rules::Position honest = p;
    const Value::Array args = MoveCallArgs(honest, rules::Move::Plain(Sq(0, 3), Sq(0, 6)));
    EXPECT_EQ(args[4], Value(true));
    const MoveJudge::Judged j = MoveJudge::Judge(p, PieceType::White, args);
    EXPECT_FALSE(j.refused);
    EXPECT_EQ(j.ending, rules::Ending::Draw);
  }
}

// Both players' scenes have started; white's time runs from `start`.
Match Started(std::int64_t start, const MatchSettings& settings = {}) {
  Match m(settings, start - 3000);
  m.TurnChange(2, start - 100);
  const Match::Result r = m.TurnChange(1, start);
  EXPECT_TRUE(r.clocks);
  return m;
}

TEST(MatchTest, TheClockStartsWhenBothScenesAreUpOrAfterTheGrace) {
  Match m(MatchSettings{}, 1000);
  EXPECT_FALSE(m.TurnChange(2, 2000).clocks);
  const Match::Result r = m.TurnChange(1, 4000);
  ASSERT_TRUE(r.clocks);
  EXPECT_EQ(*r.clocks, (protocol::Clocks{1, 600000, 600000, 4000}));

  // A phone that never announces itself cannot hold the clock up.
  Match silent(MatchSettings{}, 1000);
  EXPECT_EQ(silent.NextTickMs(), 16000);
  EXPECT_FALSE(silent.Tick(15999).clocks);
  EXPECT_EQ(silent.Tick(16000).clocks, (protocol::Clocks{1, 600000, 600000, 16000}));
  // Then the flag, with white's whole lag quota on top of its time.
  EXPECT_EQ(silent.NextTickMs(), 16000 + 3000 + 600000);
}

TEST(MatchTest, TheMoverIsCreditedItsMeasuredLagWithinItsQuota) {
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  Match m = Started(10000);
  // White thinks 5 s; nothing measured yet, so all of it counts.
  Match::Result r = m.Move(1, MoveCallArgs(p, line.At(0)), 15000);
  ASSERT_TRUE(r.relay);
  EXPECT_EQ(*r.clocks, (protocol::Clocks{2, 595000, 600000, 15000}));
  // Black's answer to the move comes 400 ms after it was relayed: its round
  // trip, credited to its move.
  m.TurnChange(2, 15400);
  r = m.Move(2, MoveCallArgs(p, line.At(1)), 25000);
  EXPECT_EQ(*r.clocks, (protocol::Clocks{1, 595000, 590400, 25000}));
  // A lag beyond the quota (3 s at the start, +1 s a move, at most 7 s) is
  // credited only as far as the quota goes.
  m.TurnChange(1, 35000);
  r = m.Move(1, MoveCallArgs(p, line.At(2)), 36000);
  EXPECT_EQ(r.clocks->whiteMs, 595000 - (11000 - 4000));
}

TEST(MatchTest, AFlagFallsOnlyByTheServicesClock) {
  MatchSettings settings;
  settings.clock.initialMs = 60000;
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  Match m = Started(0, settings);
  // Within the quota of lag a late move still counts; past it, the tick ends the match.
  EXPECT_EQ(m.NextTickMs(), 63000);
  EXPECT_FALSE(m.Tick(62999).ended);
  const Match::Result r = m.Tick(63000);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(*r.ended, (protocol::MatchEnded{2, Verdict::TimeOut, 0, 60000}));
  EXPECT_FALSE(m.NextTickMs());
  // Nothing more happens to a judged match.
  EXPECT_FALSE(m.Move(1, MoveCallArgs(p, line.At(0)), 63001).relay);

  // A move that arrives after the time and lag credit ran out loses on time.
  rules::Position q = rules::Position::Initial();
  Match late = Started(0, settings);
  const Match::Result moved = late.Move(1, MoveCallArgs(q, line.At(0)), 60500);
  EXPECT_FALSE(late.NextTickMs());
  EXPECT_FALSE(moved.relay);
  EXPECT_EQ(moved.ended->reason, Verdict::TimeOut);
}

TEST(MatchTest, EveryEndIsOneVerdictForBothSides) {
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  {  // A refused move loses the match for its sender and is not relayed.
    Match m = Started(0);
    const Match::Result r = m.Move(2, MoveCallArgs(p, line.At(0)), 1000);
    EXPECT_FALSE(r.relay);
    EXPECT_EQ(r.ended->winner, 1u);
    EXPECT_EQ(r.ended->reason, Verdict::OutOfTurn);
  }
  {  // Leaving loses it.
    Match m = Started(0);
    EXPECT_EQ(m.Leave(1, 500).ended->winner, 2u);
    EXPECT_FALSE(m.Leave(2, 600).ended) << "judged once";
  }
}

TEST(Glicko2Test, RatingsFollowThePublishedFormulas) {
  using R = Glicko2::Rating;
  using G = Glicko2::Game;
  const struct {
    const char* what;
    R player;
    std::vector<G> games;
    double tau;
    R after;
  } cases[] = {
      // The worked example of the formulas' own paper.
      {"three games, tau 0.5",
       {1500, 200, 0.06},
       {{{1400, 30, 0.06}, 1}, {{1550, 100, 0.06}, 0}, {{1700, 300, 0.06}, 0}},
       0.5,
       {1464.0507, 151.5165, 0.0599960}},
      // Computed by hand from the same formulas, as the service rates a match.
      {"a newcomer beats a newcomer",
       {1500, 500, 0.09},
       {{{1500, 500, 0.09}, 1}},
       0.75,
       {1741.6244, 396.8118, 0.0899983}},
      {"two newcomers draw",
       {1500, 500, 0.09},
       {{{1500, 500, 0.09}, 0.5}},
       0.75,
       {1500, 396.8118, 0.0899954}},
      {"a settled player loses to a newcomer",
       {1800, 60, 0.06},
       {{{1500, 350, 0.09}, 0}},
       0.75,
       {1789.2449, 60.5959, 0.0600053}},
      {"an upset",
       {1400, 80, 0.06},
       {{{2100, 90, 0.06}, 1}},
       0.75,
       {1435.1540, 80.5169, 0.0600262}},
      {"a draw between near equals",
       {1650, 120, 0.09},
       {{{1600, 110, 0.09}, 0.5}},
       0.75,
       {1645.1419, 115.0601, 0.0899801}},
  };
  for (const auto& c : cases) {
    const R got = Glicko2::Update(c.player, c.games, c.tau);
    EXPECT_NEAR(got.rating, c.after.rating, 1e-3) << c.what;
    EXPECT_NEAR(got.deviation, c.after.deviation, 1e-3) << c.what;
    EXPECT_NEAR(got.volatility, c.after.volatility, 1e-6) << c.what;
  }
}

}  // namespace
}  // namespace server
