// Taking moves back against the computer: the board, the captured rows, the
// pieces' flags, the signs and the store all come back to the position before
// the player's last move, however that move changed them, and the computer's
// turn, even one still being thought about, never lands afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "MoveLogCheck.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/MoveLogStore.h"
#include "frontend/ResumeRecord.h"
#include "match/BoardHighlights.h"
#include "match/MovePlayback.h"
#include "match/Notation.h"
#include "match/Takeback.h"
#include "match/computer/ComputerLevel.h"
#include "match/computer/LevelPlayer.h"
#include "rules/King.h"
#include "rules/MoveGenerator.h"
#include "rules/Rook.h"
#include "support/PositionText.h"

namespace {

class TakebackTest : public MenuSceneFixture {
 protected:
  // An offline match against `opponent`, recorded in the history as the menu does.
  GamePlayManager& Open(const char* opponent) {
    engine->SetVirtualTime(true);
    prefs->SetString(kOpponentPrefKey, opponent);
    UIManager::AddMatchIntoStat("AI");
    return OpenMatch();
  }

  // Moves made earlier in the match, put on the board at once.
  static void Before(GamePlayManager& gm, const std::vector<std::string>& moves) {
    ASSERT_EQ(move_playback::Play(gm, moves), "");
  }

  // The player's move by two taps (and the piece chosen, for a promotion).
  void Tap(GamePlayManager& gm, const std::string& text) {
    const MoveParse parsed = ParseMove(text);
    ASSERT_TRUE(parsed) << parsed.error;
    const BoardMove& m = *parsed.move;
    TouchSquare(m.from.x, m.from.y);
    TouchSquare(m.to.x, m.to.y);
    if (m.promotion != 0) {
      gm.M_PawnEndPosition(*PromotionTemplate(m.promotion, PieceType::White));
    }
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black) << text << " was not played";
  }
  // ... and the computer's answer.
  void TapAndAwaitTheAnswer(GamePlayManager& gm, const std::string& text) {
    Tap(gm, text);
    Frames(60);
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::White) << "the computer did not answer";
  }
  void Frames(int count) {
    for (int i = 0; i < count && (i == 0 || TurnManager::CurrentTurn() != PieceType::White); ++i) {
      engine->Tick(0.1);
    }
  }
  // Frames that may hold a move of the computer's, if any were still to come.
  void Idle(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      engine->Tick(0.1);
    }
  }

  // The first of `candidates` legal for white now: the computer's answers vary.
  static std::string FirstLegal(const GamePlayManager& gm,
                                const std::vector<std::string>& candidates) {
    for (const std::string& text : candidates) {
      rules::Position p = PositionNow(gm);
      if (rules::MoveGenerator::PlayIfLegal(p, CompactMoveOf(*ParseMove(text).move))) {
        return text;
      }
    }
    ADD_FAILURE() << "none of the moves is legal";
    return candidates.front();
  }
  static std::string AnyWhiteMove(const GamePlayManager& gm) {
    return FirstLegal(gm, {"c3e3", "b4c4", "a5a6", "d2e2", "c3c4", "b4b5", "e1f1", "d2d3"});
  }

  static rules::Position After(const std::vector<std::string>& moves) {
    rules::Position p = rules::Position::Initial();
    for (const std::string& text : moves) {
      EXPECT_TRUE(rules::MoveGenerator::PlayIfLegal(p, CompactMoveOf(*ParseMove(text).move)))
          << text;
    }
    return p;
  }

  // The store holds what the board shows: this match's moves, and a resume
  // record that counts them.
  void ExpectKeptAsShown() {
    const auto record = move_log_store::Read(*prefs);
    ASSERT_TRUE(record);
    const MoveLogRecord::Entry* entry = record->Find(MatchContext::Current().historyId);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->moves, MoveCommit::Log());
    const auto resume = ResumeRecord::FromJson(prefs->GetString(ResumeRecord::kKey));
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->moves, static_cast<int>(MoveCommit::Log().size()));
    EXPECT_FALSE(resume->blackToMove);
  }

  // Every piece object in the scene is one the match holds, on the board or beside it.
  void ExpectNoStrayPieces(const GamePlayManager& gm) {
    EXPECT_EQ(
        engine->FindObjectsOfType<PieceHost>().size(),
        gm.board.m_ActivePieces.size() + gm.m_InactiveWhite.size() + gm.m_InactiveBlack.size());
  }

  static bool Usable(const char* name, engine::Engine& e) {
    engine::GameObject* object = e.Find(name);
    return object && object->GetComponent<engine::Button>()->IsInteractive();
  }
};

TEST_F(TakebackTest, TakingBackAMoveAndItsAnswerPutsTheBoardBackAsItWas) {
  const struct {
    const char* name;
    std::vector<std::string> before;
    std::string move;
  } cases[] = {
      {"a capture", {}, "d4e5"},
      {"castling", {"b4b5", "h4h3", "a3c5", "g5g4", "a2b4", "f6f5"}, "a1a3"},
      {"a promotion", {"a5a7", "d8c8"}, "a7a8q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshContext();
    Reinstall();
    GamePlayManager& gm = Open("3");
    Before(gm, c.before);
    const std::string board = PositionText(PositionNow(gm));
    const std::size_t capturedWhite = gm.m_InactiveWhite.size();
    const std::size_t capturedBlack = gm.m_InactiveBlack.size();
    TapAndAwaitTheAnswer(gm, c.move);
    ASSERT_EQ(MoveCommit::Log().size(), c.before.size() + 2);

    Press("TakebackButton");
    EXPECT_EQ(MoveCommit::Log(), c.before);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_EQ(PositionText(PositionNow(gm)), board);
    EXPECT_EQ(PositionText(PositionNow(gm)), PositionText(After(c.before)));
    ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
    EXPECT_EQ(gm.m_InactiveWhite.size(), capturedWhite);
    EXPECT_EQ(gm.m_InactiveBlack.size(), capturedBlack);
    ExpectKeptAsShown();
    Idle(0.5);
    ExpectNoStrayPieces(gm);
    EXPECT_FALSE(gm.m_CheckAlert->activeSelf());

    // The last move shown is the one before the player's.
    const BoardHighlights& signs = *BoardHighlights::instance();
    if (c.before.empty()) {
      EXPECT_EQ(signs.lastMoveMarker(0), nullptr);
    } else {
      const BoardMove last = *ParseMove(c.before.back()).move;
      ASSERT_NE(signs.lastMoveMarker(1), nullptr);
      const engine::Vector3 at = signs.lastMoveMarker(1)->transform().position();
      EXPECT_EQ(at, BoardHighlights::MarkerPosition(last.to.x, last.to.y));
    }
    // The same move may be made again, and means the same.
    TapAndAwaitTheAnswer(gm, c.move);
    Idle(1);  // a pawn turns before it sets off
    ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  }
}

TEST_F(TakebackTest, APromotedPawnComesBackAndTheCastledKingMayCastleAgain) {
  GamePlayManager& gm = Open("classic");
  Before(gm, {"a5a7", "d8c8"});
  TapAndAwaitTheAnswer(gm, "a7a8q");
  Press("TakebackButton");
  const ChessPiece* pawn = gm.board.m_Piece[0][6];
  ASSERT_NE(pawn, nullptr);
  EXPECT_EQ(pawn->m_CharacterType, CharacterType::Pawn);
  EXPECT_EQ(gm.board.m_Piece[0][7], nullptr);
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  for (const ChessPiece* piece : gm.board.m_ActivePieces) {
    EXPECT_FALSE(piece->m_PieceType == PieceType::White &&
                 piece->m_CharacterType == CharacterType::Queen && piece->currentY == 7);
  }

  FreshContext();
  Reinstall();
  GamePlayManager& again = Open("classic");
  Before(again, {"b4b5", "h4h3", "a3c5", "g5g4", "a2b4", "f6f5"});
  TapAndAwaitTheAnswer(again, "a1a3");
  Press("TakebackButton");
  auto* king = dynamic_cast<King*>(again.board.m_Piece[0][0]);
  auto* rook = dynamic_cast<Rook*>(again.board.m_Piece[0][3]);
  ASSERT_NE(king, nullptr);
  ASSERT_NE(rook, nullptr);
  EXPECT_FALSE(king->isMove);
  EXPECT_FALSE(rook->isMove);
  ExpectTheLogReplaysToTheBoard(again, rules::Position::Initial());
  TapAndAwaitTheAnswer(again, "a1a3");
  EXPECT_EQ(again.board.m_Piece[0][1]->m_CharacterType, CharacterType::Rook) << "castled again";
}

TEST_F(TakebackTest, TakebacksGoBackToTheStartAndThenThereIsNothingToTakeBack) {
  GamePlayManager& gm = Open("5");
  auto* takeback = gm.gameObject().GetComponent<Takeback>();
  ASSERT_NE(takeback, nullptr);
  engine->Tick(0.1);
  EXPECT_TRUE(Shown("TakebackButton"));
  EXPECT_FALSE(Usable("TakebackButton", *engine)) << "nothing to take back yet";
  TapAndAwaitTheAnswer(gm, "d4d6");
  for (int turn = 0; turn < 2; ++turn) {
    TapAndAwaitTheAnswer(gm, AnyWhiteMove(gm));
  }
  ASSERT_EQ(MoveCommit::Log().size(), 6u);
  EXPECT_TRUE(Usable("TakebackButton", *engine));
  Press("TakebackButton");
  EXPECT_EQ(MoveCommit::Log().size(), 4u);
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  // The move list follows.
  auto shown = [&](const char* name) {
    return engine->Find(name)->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(shown("MoveListRow2Black"), MoveCommit::Log()[3]);
  EXPECT_EQ(shown("MoveListRow3Number"), "");
  Key("backspace");  // the keyboard's way
  EXPECT_EQ(MoveCommit::Log().size(), 2u);
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  Press("TakebackButton");
  EXPECT_TRUE(MoveCommit::Log().empty());
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  EXPECT_EQ(PositionText(PositionNow(gm)), PositionText(rules::Position::Initial()));
  EXPECT_EQ(BoardHighlights::instance()->lastMoveMarker(0), nullptr);
  ExpectKeptAsShown();
  EXPECT_FALSE(Usable("TakebackButton", *engine));
  EXPECT_FALSE(takeback->Press());

  // The match goes on from the start, the computer answering once.
  TapAndAwaitTheAnswer(gm, "d4d6");
  Idle(3);
  EXPECT_EQ(MoveCommit::Log().size(), 2u);
  ExpectKeptAsShown();
}

TEST_F(TakebackTest, ATakebackWhileTheComputerThinksEndsItsTurnForGood) {
  const struct {
    const char* opponent;
    double leastThinking;  // seconds from the player's move to the answer
  } cases[] = {
      {"classic", GamePlayManager::kThinkingDelay + GamePlayManager::kThinkingTime},
      {"10", LevelPlayer::kLeastThinking},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opponent);
    FreshContext();
    Reinstall();
    GamePlayManager& gm = Open(c.opponent);
    TapAndAwaitTheAnswer(gm, "d4d6");
    const std::string board = PositionText(PositionNow(gm));
    auto thinkThenTakeBack = [&] {
      Tap(gm, AnyWhiteMove(gm));
      engine->Tick(0.1);
      engine->Tick(0.5);  // thinking: the text is up, no move yet
      ASSERT_TRUE(gm.ThinkingText->activeSelf());
      ASSERT_EQ(MoveCommit::Log().size(), 3u);
      Press("TakebackButton");
      EXPECT_EQ(MoveCommit::Log().size(), 2u) << "only the player's move goes";
      EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
      EXPECT_FALSE(gm.ThinkingText->activeSelf());
      EXPECT_EQ(PositionText(PositionNow(gm)), board);
    };
    thinkThenTakeBack();
    Idle(4);
    EXPECT_EQ(MoveCommit::Log().size(), 2u) << "no move of the ended turn lands";
    EXPECT_EQ(PositionText(PositionNow(gm)), board);
    ExpectKeptAsShown();

    // Moving again at once: the answer comes after a whole think of its own,
    // once, on the board as it stands now.
    thinkThenTakeBack();
    Tap(gm, AnyWhiteMove(gm));
    int frames = 0;
    while (TurnManager::CurrentTurn() == PieceType::Black && frames < 100) {
      engine->Tick(0.1);
      ++frames;
    }
    EXPECT_GE(frames * 0.1 + 1e-6, c.leastThinking);
    Idle(4);
    EXPECT_EQ(MoveCommit::Log().size(), 4u);
    ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
    ExpectKeptAsShown();
  }
}

TEST_F(TakebackTest, NoTakebackDuringAPromotionChoiceOnceTheMatchIsOverOrWithoutTheComputer) {
  GamePlayManager& gm = Open("classic");
  Before(gm, {"a5a7", "d8c8"});
  engine->Tick(0.1);
  ASSERT_TRUE(Usable("TakebackButton", *engine));
  TouchSquare(0, 6);
  TouchSquare(0, 7);  // the promotion panel is open
  ASSERT_TRUE(gm.m_DontRayCast);
  engine->Tick(0.1);
  EXPECT_FALSE(Usable("TakebackButton", *engine));
  Key("backspace");
  EXPECT_EQ(MoveCommit::Log().size(), 2u);
  gm.M_PawnEndPosition(*PromotionTemplate('q', PieceType::White));
  Frames(60);
  engine->Tick(0.1);
  EXPECT_TRUE(Usable("TakebackButton", *engine));

  ProjectManager::CurrentGameState() = GameState::Over;
  engine->Tick(0.1);
  EXPECT_FALSE(Shown("TakebackButton"));
  Key("backspace");
  EXPECT_EQ(MoveCommit::Log().size(), 4u);

  // Two people at one device play without it.
  FreshContext();
  Reinstall();
  ProjectManager::PassAndPlay() = true;
  GamePlayManager& friends = OpenMatch();
  Tap(friends, "d4d6");
  engine->Tick(0.1);
  EXPECT_FALSE(Shown("TakebackButton"));
}

}  // namespace
