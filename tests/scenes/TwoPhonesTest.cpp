// Two phones in one process, each with its own match context, play a whole
// online match against the real room service's logic held in memory.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "MoveLogCheck.h"
#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/FriendPanel.h"
#include "frontend/GameStat.h"
#include "match/GamePlayManager.h"
#include "match/MatchContext.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "protocol/RoomCodes.h"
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
  // The text a control shows; "" when nothing of that name shows one.
  std::string Shows(const std::string& name) {
    Running running(*this);
    engine::GameObject* object = engine->Find(name);
    if (auto* field = object ? object->GetComponent<engine::InputField>() : nullptr) {
      return field->text();
    }
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
  }
  bool Type(const std::string& name, const std::string& typed) {
    Running running(*this);
    engine::GameObject* object = engine->Find(name);
    auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
    return field && field->Type(typed);
  }
  bool Showing(const std::string& name) {
    Running running(*this);
    engine::GameObject* object = engine->Find(name);
    return object && object->activeInHierarchy();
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

// PLAY A FRIEND: Ann makes a room and passes its code on; Bob mistypes it,
// then types it as he read it, and the two play an online match.
TEST_F(TwoPhonesTest, TwoFriendsMeetThroughARoomCode) {
  Step(5);
  for (Phone* phone : {&ann, &bob}) {
    phone->Press("DailyBonusCollect");
    ASSERT_TRUE(phone->Press("PlayFriendButton"));
  }
  ASSERT_TRUE(ann.Press("FriendCreate"));
  Step(0.5);
  ASSERT_TRUE(ann.Showing("FriendHosting"));
  const std::string code = ann.Shows("FriendCode");
  ASSERT_TRUE(protocol::RoomCodes::IsCode(code)) << code;

  ASSERT_TRUE(bob.Type("FriendCodeField", code[0] == 'A' ? "CCCCCC" : "AAAAAA"));
  ASSERT_TRUE(bob.Press("FriendJoin"));
  Step(0.5);
  EXPECT_EQ(bob.Shows("FriendStatus"), FriendPanel::RefusalText(protocol::ErrorCode::UnknownCode));
  EXPECT_TRUE(ann.Showing("FriendHosting")) << "a wrong code leaves the room waiting";

  // Lower case, a look-alike for each digit it has a twin of, grouped by a space.
  std::string typed;
  for (char c : code) {
    typed += c == '5' ? 's' : c == '8' ? 'b' : c == '2' ? 'z' : static_cast<char>(std::tolower(c));
  }
  typed.insert(3, " ");
  {
    Phone::Running running(bob);
    bob.engine->Find("FriendCodeField")->GetComponent<engine::InputField>()->text("");
  }
  ASSERT_TRUE(bob.Type("FriendCodeField", typed));
  EXPECT_EQ(bob.Shows("FriendCodeField"), code);
  ASSERT_TRUE(bob.Press("FriendJoin"));
  Step(8);  // pairing, the battle splash, the match scene
  ASSERT_NE(ann.Match(), nullptr);
  ASSERT_NE(bob.Match(), nullptr);
  EXPECT_EQ(ann.Side(), PieceType::White) << "the room's maker plays white";
  EXPECT_EQ(bob.Side(), PieceType::Black);
  Play(ann, "d2d3");
  Step(1);
  Play(bob, "e5e4");
  Step(1);
  for (Phone* phone : {&ann, &bob}) {
    Phone::Running running(*phone);
    EXPECT_EQ(MoveCommit::Log(), (std::vector<std::string>{"d2d3", "e5e4"}));
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  }
}

// Going back from the panel, by BACK or Esc, takes the waiting room away.
TEST_F(TwoPhonesTest, LeavingTheFriendPanelLeavesTheRoom) {
  Step(5);
  ann.Press("DailyBonusCollect");
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Esc" : "BACK");
    ASSERT_TRUE(ann.Press("PlayFriendButton"));
    // What no code holds is not taken, and the field says so.
    ASSERT_TRUE(ann.Type("FriendCodeField", "O"));
    EXPECT_EQ(ann.Shows("FriendCodeField"), "");
    EXPECT_TRUE(ann.Showing("FriendFieldNote"));
    ASSERT_TRUE(ann.Press("FriendCreate"));
    Step(0.5);
    ASSERT_EQ(rooms.service().RoomCount(), 1u);
    if (byEscape) {
      Phone::Running running(ann);
      engine::InputFeed feed(*ann.engine);
      feed.Key("escape", true);
      feed.Key("escape", false);
      ann.engine->Tick(kFrame);
    } else {
      ASSERT_TRUE(ann.Press("FriendBack"));
    }
    Step(0.5);
    EXPECT_EQ(rooms.service().RoomCount(), 0u);
    EXPECT_TRUE(ann.Showing("MainPanel"));
  }
}

}  // namespace
