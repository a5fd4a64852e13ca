// An offline match the game was killed in is offered on the next start: taken
// up, it comes back with its board, clocks, turn and level; declined, it stays
// in the history as a loss. What is offered must agree with the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "MenuSceneFixture.h"
#include "MoveLogCheck.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "frontend/MoveLogStore.h"
#include "frontend/ResumeOffer.h"
#include "frontend/ResumeRecord.h"
#include "match/computer/ComputerLevel.h"
#include "rules/Pawn.h"
#include "support/PositionText.h"

namespace {

class ResumeTest : public MenuSceneFixture {
 protected:
  // The prefs are filled before any menu or match opens. They are the part of the fixture that
  // outlives the simulated kill, whereas the splash flag lives in memory and has to be set again
  // afterwards.
  ResumeTest() {
    prefs->SetString("PLAYERDATA", "Kim:0");
    prefs->SetString("logintime", "-8584035868854775808");
    UIManager::m_SplashDisplayed() = true;
  }

  // An offline match against level 2 with `turns` white moves and the
  // computer's answers, then the game gone as a kill leaves it: the scene
  // torn down mid-match and nothing kept in memory.
  void PlayThenVanish(int turns) {
    prefs->SetString(kOpponentPrefKey, "2");
    // Adds the match to the history before it is played. It is the first entry, which is why the
    // tests later look up its moves under id 1.
    UIManager::AddMatchIntoStat("AI · Level 2");
    PlayerManager::m_OppositePlayerName() = "AI · Level 2";
    auto& gm = OpenMatch();
    for (int turn = 0; turn < turns; ++turn) {
      ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::White);
      const std::vector<BoardMove> legal = LegalMovesOf(gm);
      ASSERT_FALSE(legal.empty());
      // Picks varied moves without chance, so every run plays the same white moves against the
      // same answers. With 20 legal moves, turns 0, 1 and 2 would take entries 0, 7 and 14.
      const BoardMove move = legal[static_cast<std::size_t>(turn * 7) % legal.size()];
      TouchSquare(move.from.x, move.from.y);
      TouchSquare(move.to.x, move.to.y);
      if (move.promotion != 0) {
        gm.M_PawnEndPosition(*PromotionTemplate(move.promotion, PieceType::White));
      }
      // Gives the computer at most 400 steps of 0.05 seconds, 20 seconds of game time, and stops
      // at once when the turn is white's again. If it never answers, the assertion at the top of
      // the next turn fails instead of the loop hanging.
      for (int frames = 0; frames < 400 && TurnManager::CurrentTurn() == PieceType::Black;
           ++frames) {
        Run(0.05);
      }
    }
    Run(1.5);  // the player's clock runs
    // Everything the tests compare with later is copied out here, because the match and the log in
    // memory do not survive the teardown below.
    log = MoveCommit::Log();
    position = PositionText(PositionNow(gm));
    playerClock = gm.playerRemainingTime;
    computerClock = gm.AiRemainingTime;
    // The store as the kill leaves it: the clocks of the last move.
    const auto stored = ResumeRecord::FromJson(prefs->GetString(ResumeRecord::kKey));
    ASSERT_TRUE(stored);
    kept = *stored;
    // The feed was built on the engine by reference, so it goes first and is rebuilt last. Between
    // the two, FreshContext drops what was in memory, and the new engine gets the same prefs, the
    // only link to the match just lost.
    feed.reset();
    engine.reset();
    FreshContext();
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    engine->SetScreenSize({1280, 720});
    feed = std::make_unique<engine::InputFeed>(*engine);
    RegisterScenes(*engine);
    SetDay(0);
    UIManager::m_SplashDisplayed() = true;
  }

  // Lists white's moves in a fixed order, by active piece, then x, then y, so an index names the
  // same move in each run. Each piece is made the selected one while its squares are asked for.
  static std::vector<BoardMove> LegalMovesOf(GamePlayManager& gm) {
    std::vector<BoardMove> moves;
    for (ChessPiece* piece : gm.board.m_ActivePieces) {
      if (piece->m_PieceType != PieceType::White) {
        continue;
      }
      gm.board.m_SelectedPiece = piece;
      const MoveGrid squares = gm.legality.LegalSquares(*piece);
      for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
          // Squares on the promotion line are left out, so a promotion of 0 is right for each
          // listed move and no move stops the match at a choice panel.
          if (squares(x, y) && !Pawn::OnPromotionLine(PieceType::White, x, y)) {
            moves.push_back({{piece->currentX, piece->currentY}, {x, y}, 0});
          }
        }
      }
    }
    // Without this the last piece would stay selected, and the next TouchSquare would be taken as
    // its destination instead of selecting a piece.
    gm.board.m_SelectedPiece = nullptr;
    return moves;
  }

  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }

  std::vector<std::string> log;
  std::string position;
  double playerClock = 0;
  double computerClock = 0;
  // The stored record, which can differ from the live values above: its clocks are those of the
  // last move, not of the moment of the kill.
  ResumeRecord kept;
};

TEST_F(ResumeTest, AKilledMatchIsOfferedAndComesBackWithItsBoardClocksTurnAndLevel) {
  PlayThenVanish(3);
  // Three white moves and three answers. Counting them here also shows that the helper got through
  // all its turns.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(kept.moves, 6);
  EXPECT_FALSE(kept.blackToMove);
  EXPECT_LT(kept.playerMillis, 600000.0);
  // The player's clock ran 1.5 seconds more after the record was written, so the stored time is
  // the larger one, and that time is given back on resuming.
  EXPECT_GE(kept.playerMillis, playerClock);
  EXPECT_EQ(kept.computerMillis, computerClock) << "its clock stopped with its last move";
  // A different opponent is left in the settings so that the check for "2" further down proves the
  // resume restores the match's own level.
  prefs->SetString(kOpponentPrefKey, "classic");  // the settings changed since

  OpenMenu();
  ASSERT_TRUE(Shown("ResumePopup"));
  EXPECT_EQ(TextOf("ResumeNote"), "Against AI · Level 2, 6 moves in, your turn.");
  Press("ResumeConfirm");
  Run(0.1);
  ASSERT_NE(GamePlayManager::instance(), nullptr);
  GamePlayManager& gm = *GamePlayManager::instance();
  EXPECT_EQ(MoveCommit::Log(), log);
  EXPECT_EQ(PositionText(PositionNow(gm)), position);
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  // The match has already run for about 0.1 seconds on the player's turn, so this clock may be
  // some 100 ms lower. The computer's clock stands still meanwhile and must match exactly.
  EXPECT_NEAR(gm.playerRemainingTime, kept.playerMillis, 200);
  EXPECT_EQ(gm.AiRemainingTime, kept.computerMillis);
  EXPECT_EQ(prefs->GetString(kOpponentPrefKey), "2");
  EXPECT_EQ(PlayerManager::m_OppositePlayerName(), "AI · Level 2");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);

  // It goes on as any match: the next move is kept under the same record.
  const BoardMove next = LegalMovesOf(gm).front();
  TouchSquare(next.from.x, next.from.y);
  TouchSquare(next.to.x, next.to.y);
  const auto record = move_log_store::Read(*prefs);
  ASSERT_TRUE(record && record->Find(1));
  // Six restored moves and one new one. A resume that opened a fresh record would show fewer under
  // id 1.
  EXPECT_EQ(record->Find(1)->moves.size(), 7u);
  EXPECT_EQ(ResumeRecord::FromJson(prefs->GetString(ResumeRecord::kKey))->moves, 7);
}

TEST_F(ResumeTest, DecliningKeepsTheMatchAsALossAndItIsNotOfferedAgain) {
  PlayThenVanish(1);
  const std::string stat = prefs->GetString("STAT");
  const std::string moves = prefs->GetString("MOVELOG");
  OpenMenu();
  ASSERT_TRUE(Shown("ResumePopup"));
  Press("ResumeDecline");
  EXPECT_FALSE(Shown("ResumePopup"));
  EXPECT_EQ(prefs->GetString(ResumeRecord::kKey), "");
  EXPECT_EQ(prefs->GetString("STAT"), stat);
  // The loss was on record before the offer was declined, so declining only has to clear the
  // resume record and leave the history text as it is.
  EXPECT_NE(stat.find(R"("result":"lose")"), std::string::npos);
  EXPECT_EQ(prefs->GetString("MOVELOG"), moves);
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  Run(1);
  EXPECT_FALSE(Shown("ResumePopup"));
}

TEST_F(ResumeTest, AMatchThatEndedOrIsOutOfStepWithTheHistoryIsNotOffered) {
  const std::string history = R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"},)"
                              R"({"id":2,"opponent":"AI","result":"RESULT"}]})";
  const std::string resume = R"({"id":ID,"moves":1,"blackToMove":true,"player":500000,)"
                             R"("computer":600000,"opponent":"classic","name":"AI"})";
  // Works on its own copy of the text and replaces the first match only. The search minds case, so
  // "RESULT" skips the "result" keys and "ID" skips "id". The key must occur in the text, or
  // replace throws.
  auto with = [](std::string text, const std::string& key, const std::string& value) {
    return text.replace(text.find(key), key.size(), value);
  };
  // The first case is consistent throughout: last entry, lost, one move stored and one counted.
  // The others break a single point each, so a wrong offer tells which check failed.
  const struct {
    const char* name;
    std::string stat, resume, moves;
    bool offered;
  } cases[] = {
      {"agrees", with(history, "RESULT", "lose"), with(resume, "ID", "2"),
       R"({"matches":[{"id":2,"moves":["d4e5"]}]})", true},
      {"won since", with(history, "RESULT", "Win"), with(resume, "ID", "2"),
       R"({"matches":[{"id":2,"moves":["d4e5"]}]})", false},
      {"not the last", with(history, "RESULT", "lose"), with(resume, "ID", "1"),
       R"({"matches":[{"id":1,"moves":["d4e5"]}]})", false},
      {"a move missing", with(history, "RESULT", "lose"), with(resume, "ID", "2"),
       R"({"matches":[{"id":2,"moves":[]}]})", false},
      {"unreadable", with(history, "RESULT", "lose"), R"({"id":2})",
       R"({"matches":[{"id":2,"moves":["d4e5"]}]})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->SetString("STAT", c.stat);
    prefs->SetString("MOVELOG", c.moves);
    prefs->SetString(ResumeRecord::kKey, c.resume);
    engine::LogCapture quiet;
    // Asked before the menu opens, because the menu blanks a record it rejects, and an empty
    // record would then be refused for the wrong reason.
    EXPECT_EQ(ResumeOffer::Pending(*prefs).has_value(), c.offered);
    OpenMenu();
    EXPECT_EQ(Shown("ResumePopup"), c.offered);
    if (!c.offered) {
      EXPECT_EQ(prefs->GetString(ResumeRecord::kKey), "") << "never looked at again";
    }
  }
}

}  // namespace
