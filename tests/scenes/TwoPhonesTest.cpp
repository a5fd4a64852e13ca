// Two phones in one process, each with its own match context, play a whole
// online match against the real room service's logic held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MoveLogCheck.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Button.h"
#include "frontend/GameStat.h"
#include "match/GamePlayManager.h"
#include "match/MatchContext.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "scenes/Scenes.h"
#include "support/MemoryRooms.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// One installation of the game: its store, its engine, its room client and
// the match context. While the phone runs, its context and engine are current.
struct Phone {
  class Running {
   public:
    explicit Running(Phone& phone)
        : context_(phone.context), engine_(engine::Engine::MakeCurrent(phone.engine.get())) {}
    ~Running() { engine::Engine::MakeCurrent(engine_); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    CurrentMatchContext context_;
    engine::Engine* engine_;
  };

  Phone(MemoryRooms& rooms, const std::filesystem::path& dir, const std::string& profile)
      : client(rooms.NewTransport()) {
    CurrentMatchContext current(context);
    std::filesystem::create_directories(dir);
    auto opened = engine::PrefStore::Open(dir / engine::PrefStore::kFileName);
    EXPECT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    prefs->SetString("PLAYERDATA", profile);
    prefs->SetInt("totalcoins", 1200);
    engine = std::make_unique<engine::Engine>();
    engine->SetScreenSize({1280, 720});
    engine->SetPrefs(prefs.get());
    RegisterScenes(*engine);
    client.Attach(*engine);
    EXPECT_TRUE(engine->LoadScene(kLoaderScene));
  }
  ~Phone() {
    Running running(*this);
    client.Detach();
    engine.reset();
  }

  void Frame() {
    Running running(*this);
    engine->Tick(kFrame);
  }
  bool Press(const std::string& name) {
    Running running(*this);
    engine::GameObject* object = engine->Find(name);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    return button && button->Click();
  }
  GamePlayManager* Match() {
    CurrentMatchContext current(context);
    return GamePlayManager::instance();
  }
  PieceType Side() {
    CurrentMatchContext current(context);
    return TurnManager::myTurnIndex() == 1 ? PieceType::White : PieceType::Black;
  }
  std::string NewestResult() const {
    const auto stat = GameStat::FromJson(prefs->GetString("STAT"));
    return stat && !stat->_Match.empty() ? stat->_Match.back().result : "";
  }

  MatchContext context;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  engine::RoomClient client;
};

class TwoPhonesTest : public ::testing::Test {
 protected:
  void Step(double seconds) {
    for (double t = 0; t + 1e-9 < seconds; t += kFrame) {
      ann.Frame();
      bob.Frame();
      rooms.Advance(kFrame * 1000);
    }
  }

  // The mover's phone plays `text` through the match's own move routine.
  void Play(Phone& phone, const std::string& text) {
    const MoveParse parsed = ParseMove(text);
    ASSERT_TRUE(parsed) << parsed.error;
    const BoardMove& m = *parsed.move;
    Phone::Running running(phone);
    GamePlayManager& gm = *GamePlayManager::instance();
    ASSERT_EQ(TurnManager::CurrentTurn(), phone.Side()) << text;
    ChessPiece* piece = gm.board.m_Piece[m.from.x][m.from.y];
    ASSERT_NE(piece, nullptr) << text;
    gm.board.m_SelectedPiece = piece;
    gm.board.allowedMoves = gm.legality.LegalSquares(*piece);
    ASSERT_TRUE(gm.board.allowedMoves(m.to.x, m.to.y)) << text << " is not offered";
    gm.MoveChessman(m.to.x, m.to.y, m.from.x, m.from.y);
  }

  MemoryRooms rooms;
  TempDir dir;
  Phone ann{rooms, dir.path() / "ann", "Ann:2"};
  Phone bob{rooms, dir.path() / "bob", "Bob:4"};
};

TEST_F(TwoPhonesTest, AWholeOnlineMatchEndsAlikeOnBothPhones) {
  Step(5);  // the loader, then each menu's intro
  for (Phone* phone : {&ann, &bob}) {
    phone->Press("DailyBonusCollect");
  }
  ASSERT_TRUE(ann.Press("PlayOnlineButton"));
  Step(0.5);
  ASSERT_TRUE(bob.Press("PlayOnlineButton"));
  Step(8);  // pairing, the battle splash, the match scene
  ASSERT_NE(ann.Match(), nullptr);
  ASSERT_NE(bob.Match(), nullptr);
  ASSERT_NE(ann.Side(), bob.Side());
  Phone& white = ann.Side() == PieceType::White ? ann : bob;
  Phone& black = ann.Side() == PieceType::White ? bob : ann;

  // Both sides help white to the quickest win there is: black is left without a move.
  const std::vector<std::string> line = {"d2d3", "e5e4", "c1d2", "f6f5", "d4d5", "g7c3", "d2c3"};
  for (std::size_t i = 0; i < line.size(); ++i) {
    Play(i % 2 == 0 ? white : black, line[i]);
    Step(1);
  }
  Step(3);  // the game-over sequence on both phones

  const std::string winner = &white == &ann ? "Ann" : "Bob";
  for (Phone* phone : {&white, &black}) {
    Phone::Running running(*phone);
    SCOPED_TRACE(phone == &white ? "white" : "black");
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    EXPECT_EQ(MatchContext::Current().m_WinnerName, winner);
    // The winning move is replayed on the loser's phone too.
    EXPECT_EQ(MoveCommit::Log(), line);
    ExpectTheLogReplaysToTheBoard(*GamePlayManager::instance(), rules::Position::Initial());
  }
  EXPECT_TRUE(white.Match()->m_GameWinnerPanel->activeSelf());
  EXPECT_TRUE(black.Match()->m_GameoverPanel->activeSelf());
  EXPECT_EQ(white.NewestResult(), "Win");
  EXPECT_EQ(black.NewestResult(), "lose");
}

}  // namespace
