// The other phone's moves as this one receives them: the replay, its flags,
// and every message that must be refused.
#include <cmath>

#include "OnlineMatchFixture.h"
#include "engine/ui/Button.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

using OnlineMovesTest = OnlineMatchFixture;

// Follows one received move through the whole chain. The move is written into this phone's
// connection, the board replays it and passes the turn to black, and this phone sends its own turn
// change, whose relayed copy starts the clock.
TEST_F(OnlineMovesTest, AFirstPawnMoveSlidesTurnedItsWayCommitsItsAxisAndStartsBlacksClock) {
  auto& gm = PairAsJoiner();
  ASSERT_EQ(TurnManager::myTurnIndex(), 2);
  ChessPiece* pawn = gm.board.m_Piece[3][3];
  const engine::Quaternion facing = engine::AngleAxis(-45, {0, 1, 0});
  // Drops the calls of the start-up, so that the count below covers just this move.
  bob->calls.clear();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1, 0, false, false, true, facing));

  EXPECT_EQ(gm.board.m_Piece[3][4], pawn);
  EXPECT_EQ(gm.board.m_Piece[3][3], nullptr);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  auto& move = *PieceHost::Of(pawn)->gameObject().GetComponent<SmoothMovement>();
  EXPECT_GT(std::abs(glm::dot(move.TargetTransform().rotation(), facing)), 0.9999f);
  auto* p = static_cast<Pawn*>(pawn);
  EXPECT_TRUE(p->DirectionConfirmed);
  // From (3, 3) to (3, 4) only y grows, which fixes the pawn on the up axis.
  EXPECT_TRUE(p->up);
  EXPECT_FALSE(p->right) << "a pawn that went up cannot turn right any more";
  // The turn change goes through the service to both phones, and comes back
  // to start the clock.
  const auto turns = bob->Received(Calls::kChangeTurnData);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].sender, client->LocalActor());
  EXPECT_TRUE(TurnManager::timerStarted());
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[0]) << "black's own clock runs";
}

// The mover's phone turned its pawn before it slid; here the replayed pawn
// sets off at once and turns on its way.
TEST_F(OnlineMovesTest, AReplayedPawnTakingANewFacingSlidesFromTheNextFrame) {
  auto& gm = PairAsJoiner();
  ChessPiece* pawn = gm.board.m_Piece[3][3];
  engine::Transform& body = PieceHost::Of(pawn)->gameObject().transform();
  const engine::Vector3 from = body.position();
  const engine::Quaternion facing = engine::AngleAxis(-45, {0, 1, 0});
  Receive(MoveArgs({{3, 3, 3, 4}}, 1, 0, false, false, true, facing));
  EXPECT_EQ(TargetOf(pawn), GamePlayManager::GetTileCenter(3, 4)) << "no wait for the turn";
  // One frame is enough to be under way and too short to finish the turn; the second stepped
  // afterwards is enough to arrive.
  Step(kFrame);
  EXPECT_GT(glm::length(body.position() - from), 0.01f) << "it slides from the first frame";
  EXPECT_LT(std::abs(glm::dot(body.rotation(), facing)), 0.9999f) << "and is still turning";
  Step(1);
  EXPECT_LT(glm::length(body.position() - GamePlayManager::GetTileCenter(3, 4)), 0.01f);
}

// A castling comes as two records in one message: the king goes two squares from (0, 0) to (0, 2),
// then the rook goes from (0, 3) to (0, 1), the square the king passed over.
TEST_F(OnlineMovesTest, CastlingComesKingFirstAndLeavesTheRookAsTheMoverLeftIt) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm, {{WK, 0, 0}, {WR, 0, 3}, {BK, 7, 7}, {BP, 5, 5}});
  ChessPiece* king = gm.board.m_Piece[0][0];
  ChessPiece* rook = gm.board.m_Piece[0][3];
  Receive(MoveArgs({{0, 0, 0, 2}, {0, 3, 0, 1}}, 1));
  EXPECT_EQ(gm.board.m_Piece[0][2], king);
  EXPECT_EQ(gm.board.m_Piece[0][1], rook);
  EXPECT_EQ(gm.board.m_Piece[0][3], nullptr);
  EXPECT_TRUE(static_cast<King*>(king)->isMove);
  EXPECT_FALSE(static_cast<Rook*>(rook)->isMove) << "castling leaves the rook's flag, as at home";
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
}

TEST_F(OnlineMovesTest, ACaptureGoesBesideTheBoardWithTheCapturedOfItsColour) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm, {{WK, 0, 0}, {WR, 0, 3}, {BK, 7, 7}, {BN, 0, 6}, {BP, 5, 5}});
  ChessPiece* knight = gm.board.m_Piece[0][6];
  Receive(MoveArgs({{0, 3, 0, 6}}, 1));
  ASSERT_EQ(gm.m_InactiveBlack.size(), 1u);
  EXPECT_EQ(gm.m_InactiveBlack[0], &PieceHost::Of(knight)->gameObject());
  // The target is checked rather than the position, since no time has passed and the knight has
  // not slid there yet.
  const engine::Vector3 beside = TargetOf(knight);
  EXPECT_FLOAT_EQ(beside.x, 10);
  EXPECT_FLOAT_EQ(beside.z, 7.5f);
  EXPECT_TRUE(static_cast<Rook*>(gm.board.m_Piece[0][6])->isMove);
  EXPECT_EQ(std::find(gm.board.m_ActivePieces.begin(), gm.board.m_ActivePieces.end(), knight),
            gm.board.m_ActivePieces.end());
}

TEST_F(OnlineMovesTest, APromotionPutsTheChosenPieceOnTheSquareAndThePawnBesideTheBoard) {
  using Choice = std::pair<int, CharacterType>;
  // 12 lies past the last template in the enum, BP at 11, and must still give a bishop, just as WB
  // does.
  for (const auto& [index, kind] :
       {Choice{WQ, CharacterType::Queen}, Choice{WN, CharacterType::Knight},
        Choice{WB, CharacterType::Bishop}, Choice{12, CharacterType::Bishop},
        Choice{WR, CharacterType::Rook}}) {
    SCOPED_TRACE(index);
    // Everything from the former case is destroyed here, so the match and its pieces have to be
    // fetched again for each choice.
    Restart();
    auto& gm = PairAsJoiner();
    SetUpBoard(gm, {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 7}, {BP, 1, 2}});
    ChessPiece* pawn = gm.board.m_Piece[5][6];
    bob->calls.clear();
    Receive(MoveArgs({{5, 6, 5, 7}}, 1, index));
    ChessPiece* promoted = gm.board.m_Piece[5][7];
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->m_CharacterType, kind);
    EXPECT_EQ(promoted->m_PieceType, PieceType::White);
    // The pawn was not captured, yet it joins the white pieces beside the board, since the
    // promoted piece takes its square.
    ASSERT_EQ(gm.m_InactiveWhite.size(), 1u);
    EXPECT_EQ(gm.m_InactiveWhite[0], &PieceHost::Of(pawn)->gameObject());
    // The promotion sound plays here and is asked of the mover's phone.
    EXPECT_EQ(gm.gameSounds->clip(), gm.promotionSound);
    const auto sounds = bob->Received(Calls::kPlaySounds);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args[2], protocol::Value(true));
  }
}

// The rook on (7, 3) looks up the open line x = 7 to the king on (7, 7). The king steps off it to
// (6, 6), and the rook's next move to (7, 2) gives no check, so the alert has to go.
TEST_F(OnlineMovesTest, TheCheckAlertShowsWithACheckAndGoesWithTheNextMoveWithout) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm, {{WK, 0, 0}, {WR, 0, 3}, {BK, 7, 7}, {BP, 5, 5}});
  Receive(MoveArgs({{0, 3, 7, 3}}, 1, 0, false, true));
  EXPECT_TRUE(Visible(gm.m_CheckAlert));
  EXPECT_TRUE(GamePlayManager::m_InCheck());
  PlayMine(gm, 7, 7, 6, 6);
  Receive(MoveArgs({{7, 3, 7, 2}}, 1));
  EXPECT_FALSE(Visible(gm.m_CheckAlert));
  EXPECT_FALSE(GamePlayManager::m_InCheck());
}

// The draw flag alone would not do, as TheSendersDrawAndCheckFlagsAreNotTaken shows; here the
// capture also leaves black with nothing but its king.
TEST_F(OnlineMovesTest, AReceivedDrawEndsTheMatchAndShowsTheDrawPanelASecondLater) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm, {{WK, 0, 0}, {WR, 0, 3}, {BK, 7, 7}, {BN, 0, 6}});
  Receive(MoveArgs({{0, 3, 0, 6}}, 1, 0, true));
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(NewestResult(), "Draw");
  // The panel is looked for at 0.9 s and again at 1.1 s, once on each side of the one-second
  // delay.
  Step(0.9);
  EXPECT_FALSE(Visible(gm.m_DrawPanel));
  Step(0.2);
  EXPECT_TRUE(Visible(gm.m_DrawPanel));
}

// The other phone's word that the match is over counts for nothing: the
// service's verdict ends it, with the winner it names.
TEST_F(OnlineMovesTest, OnlyTheServicesVerdictEndsTheMatch) {
  auto& gm = PairAsJoiner();
  Call(std::string(Calls::kInstantGameOver), {"Bob", 4});
  Step(0.1);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  // The room has three places, so the service judges nothing here and the verdict is written into
  // the connection. It names the winner by actor number, from which the name Bob is found.
  Verdict(bob->client.LocalActor(), protocol::Verdict::Mate);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(PlayerManager::m_WinnerName(), "Bob");
  Step(2.1);
  EXPECT_TRUE(Visible(gm.m_GameoverPanel));
  EXPECT_EQ(NewestResult(), "lose");
  EXPECT_EQ(client->state(), engine::ConnectionState::Disconnected)
      << "the loser's game-over sequence leaves the service";
}

// A move the sender says draws or checks does neither on this board: the
// match goes on and no check shows.
TEST_F(OnlineMovesTest, TheSendersDrawAndCheckFlagsAreNotTaken) {
  auto& gm = PairAsJoiner();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1, 0, /*draw=*/true, false, /*check=*/true));
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  EXPECT_FALSE(GamePlayManager::m_InCheck());
  EXPECT_FALSE(Visible(gm.m_CheckAlert));
  // A real draw shows its panel a second after the move, so the wait must be longer than that
  // before its absence means anything.
  Step(2.1);
  EXPECT_FALSE(Visible(gm.m_DrawPanel));
}

// The receiver keeps the opponent's king flag as the mover's own routine set
// it. White's king stepped into its corner: a stale flag would let it castle
// out of the knight's check, and black's mate would go undeclared.
TEST_F(OnlineMovesTest, TheReplayedFlagsLetTheMoverDeclareTheMateItGives) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm,
             {{WK, 0, 1}, {WR, 0, 3}, {WN, 3, 3}, {BK, 7, 7}, {BN, 2, 4}, {BB, 4, 3}, {BR, 7, 2}});
  // This puts king and rook on the squares castling starts from, so only the flag tells that the
  // king has moved.
  Receive(MoveArgs({{0, 1, 0, 0}}, 1));
  EXPECT_TRUE(static_cast<King*>(gm.board.m_Piece[0][0])->isMove);
  PlayMine(gm, 7, 2, 7, 1);
  Receive(MoveArgs({{3, 3, 1, 2}}, 1));
  const std::size_t before = Sent(Calls::kMoveOpponentpiece).size();
  // The knight takes on (1, 2) and checks the king on (0, 0). The rook on (7, 1) covers (0, 1) and
  // (1, 1), the bishop on (4, 3) covers (1, 0) through (3, 2) and (2, 1), and the white rook
  // cannot reach (1, 2). Only castling to (0, 2) would be left, and the king's flag rules it out.
  PlayMine(gm, 2, 4, 1, 2);
  EXPECT_TRUE(gm.RPC_checkMate) << "white has no move left";
  // The mating move goes to the service like any other, its flag set.
  EXPECT_TRUE(Sent(Calls::kInstantGameOver).empty());
  const auto moves = Sent(Calls::kMoveOpponentpiece);
  ASSERT_EQ(moves.size(), before + 1);
  EXPECT_EQ(moves.back().args[5], protocol::Value(true));
  // The mover ends its own match instead of waiting for the loser to leave.
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  Step(2.1);
  EXPECT_TRUE(Visible(gm.m_GameWinnerPanel));
  EXPECT_EQ(NewestResult(), "Win");
}

// The second message must apply only its own record; replaying the first again would look for a
// pawn on (3, 3), which is empty by then.
TEST_F(OnlineMovesTest, MovesAfterAPawnsTurnStillReplayEachRecordOnce) {
  auto& gm = PairAsJoiner();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1, 0, false, false, true, engine::AngleAxis(-45, {0, 1, 0})));
  PlayMine(gm, 4, 4, 4, 3);
  ChessPiece* pawn = gm.board.m_Piece[3][4];
  // Taken after the first move has set its target, so it holds the turned facing that the second
  // move has to keep.
  const engine::Quaternion facing = PieceHost::Of(pawn)
                                        ->gameObject()
                                        .GetComponent<SmoothMovement>()
                                        ->TargetTransform()
                                        .rotation();
  bob->calls.clear();
  // The mover's flag stays set for the match; the rotation is the identity now.
  Receive(MoveArgs({{3, 4, 3, 5}}, 1, 0, false, false, true));
  EXPECT_EQ(gm.board.m_Piece[3][5], pawn);
  EXPECT_EQ(gm.board.m_Piece[3][4], nullptr);
  EXPECT_EQ(PieceHost::Of(pawn)
                ->gameObject()
                .GetComponent<SmoothMovement>()
                ->TargetTransform()
                .rotation(),
            facing)
      << "an identity rotation turns nothing";
  EXPECT_EQ(bob->Received(Calls::kChangeTurnData).size(), 1u);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
}

// Each message below is one no honest phone sends. It must leave the board as
// it was and end the match as a lost connection does: no winner, the exit popup.
TEST_F(OnlineMovesTest, EveryMessageThatBreaksTheRulesIsRefusedAndEndsTheMatch) {
  const std::string move(Calls::kMoveOpponentpiece);
  // A braced list cannot bind to the lambda's deduced parameters, which is why the rows below
  // spell out the vector type.
  auto moveArgs = [](auto&&... a) { return MoveArgs(a...); };
  Args sevenArgs = MoveArgs({{3, 3, 3, 4}}, 1);
  sevenArgs.pop_back();
  Args textTurn = MoveArgs({{3, 3, 3, 4}}, 1);
  textTurn[1] = "1";
  Args garbage = MoveArgs({{3, 3, 3, 4}}, 1);
  garbage[2] = protocol::Bytes{0, 1, 2, 3, 4};
  Args flat = MoveArgs({{3, 3, 3, 4}}, 1, 0, false, false, false, engine::Quaternion{0, 0, 0, 0});
  // A row's sender is an actor number: Bob made the room and is 1, this phone is 2, a third player
  // is 3. The logged text is only a part of the expected line. Promotion numbers follow the
  // template enum, so 7 is BQ and 6 is BK, while 1 is WQ, a valid choice for white but not for a
  // pawn that stops on (3, 4). Turn index 1 hands the turn to black, so 0 would keep it with
  // white.
  const struct {
    const char* what;
    std::uint32_t sender;
    std::string method;
    Args args;
    const char* logged;
  } cases[] = {
      {"seven arguments", 1, move, sevenArgs, "wrong types or count"},
      {"a turn index as text", 1, move, textTurn, "wrong types or count"},
      {"a move list that does not decode", 1, move, garbage, "does not decode"},
      {"a record of three values", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3}}, 1), "a move record of 3 values"},
      {"a square past the edge", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 8}}, 1), "leaves the board"},
      {"a negative square", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, -1, 4}}, 1), "leaves the board"},
      {"no piece on the source", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 4, 3, 5}}, 1),
       "no piece of the sender's on (3, 4)"},
      {"the receiver's own piece", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{4, 4, 4, 3}}, 1),
       "no piece of the sender's on (4, 4)"},
      {"no moves at all", 1, move, moveArgs(std::vector<std::vector<std::int16_t>>{}, 1),
       "0 move records"},
      {"a black piece for white's promotion", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 4}}, 1, 7), "no promotion choice"},
      {"a promotion to a king", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 4}}, 1, 6), "no promotion choice"},
      {"a promotion that is no promotion", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 4}}, 1, 1),
       "not one of the sender's legal moves"},
      {"the rook's record before the king's", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{0, 3, 0, 1}, {0, 0, 0, 2}}, 1),
       "not a castling"},
      {"a move no rule allows", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 6}}, 1),
       "not one of the sender's legal moves"},
      {"the turn kept by the mover", 1, move,
       moveArgs(std::vector<std::vector<std::int16_t>>{{3, 3, 3, 4}}, 0), "turn index 0"},
      {"a facing that is no rotation", 1, move, flat, "not a rotation"},
      {"a move from somebody else", 3, move, MoveArgs({{3, 3, 3, 4}}, 1), "not the opponent"},
      {"a call the game does not know", 1, "RPC_Resign", {}, "unknown call"},
      {"four sound flags",
       1,
       std::string(Calls::kPlaySounds),
       {true, false, false, false},
       "wrong types or count"},
      {"a winner's name with a line break",
       1,
       std::string(Calls::kInstantGameOver),
       {"Bob\nwins", 4},
       "wrong types or count"},
      {"an avatar past a byte",
       1,
       std::string(Calls::kInstantGameOver),
       {"Bob", 300},
       "wrong types or count"},
      {"a turn change with an argument",
       1,
       std::string(Calls::kChangeTurnData),
       {1},
       "wrong types or count"},
  };
  // Each refusal ends the match, so each case starts from a new installation and pairing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    auto& gm = PairAsJoiner();
    const auto before = Squares(gm);
    const auto active = gm.board.m_ActivePieces;
    // Cleared after the pairing, so that an older line cannot pass for this refusal.
    log.Clear();
    // With no sender given, Call finds that the service would relay none of these and writes them
    // into the connection under Bob's number.
    if (c.sender == 1) {
      Call(c.method, c.args);
    } else {
      // A third player in the room, which has places for three; the service
      // relays moves only in a match it judges, so its move comes straight.
      OtherPhone carol(*rooms, "Carol", {{"AX", 1}});
      carol.Connect();
      carol.client.JoinRandomRoom();
      carol.Pump();
      ASSERT_EQ(carol.client.LocalActor(), c.sender);
      Call(c.method, c.args, c.sender);
    }
    EXPECT_EQ(Squares(gm), before);
    EXPECT_EQ(gm.board.m_ActivePieces, active);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    EXPECT_TRUE(Visible(gm.GameExitPopup));
    EXPECT_EQ(PlayerManager::m_WinnerName(), "");
    EXPECT_EQ(NewestResult(), "lose");
    bool logged = false;
    // Both texts have to stand on the same line, or an unrelated message could satisfy half of the
    // check.
    for (const std::string& line : log.Lines()) {
      logged = logged || (line.find("refused") != std::string::npos &&
                          line.find(c.logged) != std::string::npos);
    }
    EXPECT_TRUE(logged) << "the log says why";
    // Elsewhere the panels are looked for 2.1 s after an ending, so this wait covers the time one
    // would need to show up.
    Step(2.5);
    EXPECT_FALSE(Visible(gm.m_GameoverPanel));
    EXPECT_FALSE(Visible(gm.m_GameWinnerPanel));
  }
}

// White's first move passes the turn to black, and black does not answer before the second
// arrives. The snapshot is taken between the two, so the first move stays on the board.
TEST_F(OnlineMovesTest, ASecondMoveInARowIsRefusedAsOutOfTurn) {
  auto& gm = PairAsJoiner();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1));
  const auto before = Squares(gm);
  Receive(MoveArgs({{2, 2, 2, 3}}, 1));
  EXPECT_EQ(Squares(gm), before);
  EXPECT_TRUE(Visible(gm.GameExitPopup));
  EXPECT_TRUE(
      log.Contains("refused the other phone's message: the move came while it is not the "
                   "sender's turn"));
}

TEST_F(OnlineMovesTest, AMoveThatArrivesAfterAWinChangesNothing) {
  auto& gm = PairAsJoiner();
  bob->client.LeaveRoom();
  Pump();
  ASSERT_EQ(NewestResult(), "Win");
  const auto before = Squares(gm);
  // A move the other phone sent just before it left, still on its way.
  Call(std::string(Calls::kMoveOpponentpiece), MoveArgs({{3, 3, 3, 4}}, 1, 0, true), 1);
  EXPECT_EQ(Squares(gm), before);
  EXPECT_EQ(NewestResult(), "Win") << "a late draw must not undo the win";
  // A finished match ignores the move instead of refusing it, since a refusal would bring up the
  // exit popup.
  EXPECT_FALSE(Visible(gm.GameExitPopup));
}

TEST_F(OnlineMovesTest, ASecondPressOnAPromotionChoiceSendsNothingMore) {
  auto& gm = PairAsJoiner();
  SetUpBoard(gm, {{WK, 0, 0}, {WP, 5, 5}, {BK, 7, 7}, {BP, 2, 1}});
  Receive(MoveArgs({{5, 5, 5, 6}}, 1));
  // (2, 0) is on black's last row, so the panel opens and the match waits for a choice.
  PlayMine(gm, 2, 1, 2, 0);
  ASSERT_TRUE(Visible(gm.m_BlackChessManPiecesPanel));
  engine::Button& queen = *gm.m_BlackChessManPiecesPanel->FindChild("PromoteBlackQueen")
                               ->GetComponent<engine::Button>();
  // Counted while the choice is still open: the press should add one message, so two presses that
  // both sent would give before + 2.
  const std::size_t before = Sent(Calls::kMoveOpponentpiece).size();
  // Both presses are invoked directly with no frame between them, so the second comes before the
  // first one's effects have had a frame to settle.
  queen.onClick.Invoke();
  queen.onClick.Invoke();
  Pump();
  const auto moves = Sent(Calls::kMoveOpponentpiece);
  ASSERT_EQ(moves.size(), before + 1);
  EXPECT_EQ(moves.back().args[3], protocol::Value(BQ)) << "the queen's template";
  EXPECT_EQ(gm.board.m_Piece[2][0]->m_CharacterType, CharacterType::Queen);
}

}  // namespace
