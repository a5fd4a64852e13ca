// A match of the history watched again from its row: stepped forward and back,
// to either end, played and paused on the stepped clock, exported, and left
// for the history again. Stepping back shows exactly what stepping forward
// showed at that move, and the store is only read.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "MenuSceneFixture.h"
#include "MoveLogCheck.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/MoveLogRecord.h"
#include "frontend/MoveLogStore.h"
#include "frontend/ReplayController.h"
#include "presentation/MoveList.h"
#include "scenes/Scenes.h"

namespace {

std::vector<std::string> Split(const std::string& words) {
  std::istringstream in(words);
  std::vector<std::string> out;
  for (std::string w; in >> w;) {
    out.push_back(w);
  }
  return out;
}

// A whole match of the rules tool's self-play: captures, castling, three
// promotions, pawns on both axes, and an end with the two kings alone.
const std::vector<std::string> kDrawnMatch = Split(
    "d4d5 e7e6 b4c4 f8a3 b2a3 e6d5 a1b2 d5c4 b2a1 c4b3 a4d4 d8c8 a5b5 b3a2q a1a2 h4h3 a3c5 e5d4 "
    "c5b4 d4c3 c1a3 c3b4 d2f2 b4a3n d1d4 a3b1 e1g1 f7e7 d4d6 f6f5 g1h1r e7d6 c2d2 b1d2 h1e1 e8e1 "
    "f2g2 h3g2 a2a3 h5h3 a3a4 h7f6 a4b4 h3e3 b5c5 d6c5");
const std::vector<std::string> kShortMatch = {"d4d5", "e7e6", "b4c4", "f8a3"};

class ReplayTest : public MenuSceneFixture {
 protected:
  // Three matches: 1 short, 2 drawn at the end of a long one, 3 with no moves kept.
  void Store(const std::string& moveLog = "") {
    prefs->SetString("PLAYERDATA", "Kim:0");
    prefs->SetString("logintime", "-8584035868854775808");
    GameStat stat;
    stat._Match = {{1, "AI", "Win"}, {2, "Foe", "Draw"}, {3, "AI · Level 4", "lose"}};
    prefs->SetString("STAT", stat.ToJson());
    MoveLogRecord log;
    log.Put(1, kShortMatch);
    log.Put(2, kDrawnMatch);
    prefs->SetString(move_log_store::kKey, moveLog.empty() ? log.ToJson() : moveLog);
    UIManager::m_SplashDisplayed() = true;
  }

  // The history, and the replay of its row `row` (1 the top, the newest).
  ReplayController& OpenRow(int row) {
    OpenMenu();
    Press("DailyBonusCollect");
    Press("StatsButton");
    Press("StatRow" + std::to_string(row));
    Run(0.1);
    EXPECT_EQ(engine->activeSceneName(), kReplayScene);
    auto* replay = engine->FindObjectsOfType<ReplayController>().front();
    return *replay;
  }

  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  GamePlayManager& Match() { return *GamePlayManager::instance(); }

  // The board after the first `ply` moves, by the compact rules.
  static std::string PositionAfter(std::size_t ply) {
    rules::Position p = rules::Position::Initial();
    for (std::size_t i = 0; i < ply; ++i) {
      EXPECT_TRUE(
          rules::MoveGenerator::PlayIfLegal(p, CompactMoveOf(*ParseMove(kDrawnMatch[i]).move)));
    }
    return PositionText(p);
  }

  // Every piece's object as it will stand: on the board by its square, beside
  // it by its place in the captured rows; where it heads and how it faces.
  std::string Picture() {
    std::ostringstream out;
    auto pose = [&](engine::GameObject& o) {
      const engine::Transform& t = o.GetComponent<SmoothMovement>()->TargetTransform();
      const engine::Vector3 p = t.position();
      const engine::Vector3 e = engine::EulerAngles(t.rotation());
      out << std::lround(p.x * 100) << "," << std::lround(p.y * 100) << ","
          << std::lround(p.z * 100) << " facing " << std::lround(e.y) % 360 << "\n";
    };
    for (ChessPiece* piece : Match().board.m_ActivePieces) {
      out << static_cast<int>(piece->m_PieceType) << static_cast<int>(piece->m_CharacterType)
          << " at " << piece->currentX << piece->currentY << ": ";
      pose(PieceHost::Of(piece)->gameObject());
    }
    for (const auto* row : {&Match().m_InactiveWhite, &Match().m_InactiveBlack}) {
      out << "beside:\n";
      for (engine::GameObject* object : *row) {
        out << object->name << " ";
        pose(*object);
      }
    }
    return out.str();
  }

  // Every piece's object stands where it heads, at once.
  void ExpectSettled() {
    std::vector<engine::GameObject*> objects;
    for (ChessPiece* piece : Match().board.m_ActivePieces) {
      objects.push_back(&PieceHost::Of(piece)->gameObject());
    }
    for (const auto* row : {&Match().m_InactiveWhite, &Match().m_InactiveBlack}) {
      objects.insert(objects.end(), row->begin(), row->end());
    }
    for (engine::GameObject* object : objects) {
      const engine::Transform& target = object->GetComponent<SmoothMovement>()->TargetTransform();
      EXPECT_LT(glm::distance(object->transform().position(), target.position()), 1e-4f)
          << object->name;
      EXPECT_GT(std::abs(glm::dot(object->transform().rotation(), target.rotation())), 0.99999f)
          << object->name;
    }
  }
};

TEST_F(ReplayTest, AHistoryRowOpensItsMatchAndSteppingBackShowsExactlyWhatSteppingOnShowed) {
  Store();
  const std::string stat = prefs->GetString("STAT");
  const std::string moves = prefs->GetString(move_log_store::kKey);
  const long long wins = prefs->GetInt("totalwins", 0);
  ReplayController& replay = OpenRow(2);  // newest first: the drawn match
  const auto* list = engine->Find("MoveList")->GetComponent<MoveList>();
  EXPECT_EQ(TextOf("ReplayTitle"), "Kim v/s Foe \u00b7 Draw");
  EXPECT_EQ(TextOf("OpponentName"), "Foe");
  EXPECT_EQ(TextOf("ReplayStatus"), "Start: 46 moves");
  EXPECT_EQ(TextOf("MoveListRow1White"), "d4d5");
  EXPECT_EQ(list->current(), -1);
  EXPECT_EQ(PositionText(PositionNow(Match())), PositionAfter(0));
  for (const char* hidden : {"LeaveButton", "HintButton", "TakebackButton", "PlayerClock"}) {
    EXPECT_FALSE(Shown(hidden)) << hidden;
  }

  // On, one move at a time, gliding as in a match.
  std::vector<std::string> pictures{Picture()};
  for (std::size_t ply = 1; ply <= kDrawnMatch.size(); ++ply) {
    if (ply % 2) {
      Press("ReplayStepForward");
    } else {
      Key("right");
    }
    Run(0.8);  // a pawn turns before it moves
    ASSERT_EQ(replay.ply(), static_cast<int>(ply));
    ASSERT_EQ(PositionText(PositionNow(Match())), PositionAfter(ply)) << "move " << ply;
    ASSERT_EQ(list->current(), static_cast<int>(ply) - 1);
    pictures.push_back(Picture());
  }
  EXPECT_EQ(TextOf("ReplayStatus"), "Move 46 of 46: d6c5");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over) << "two kings alone";
  Run(3);
  EXPECT_FALSE(Shown("DrawPanel")) << "a replay's end opens no panel";
  Press("ReplayStepForward");
  EXPECT_EQ(replay.ply(), 46) << "nothing after the end";

  // Back, one move at a time: each the very same picture, captured rows and
  // pawns' facings included.
  for (int ply = 45; ply >= 0; --ply) {
    if (ply % 2) {
      Key("left");
    } else {
      Press("ReplayStepBack");
    }
    ASSERT_EQ(replay.ply(), ply);
    ASSERT_EQ(Picture(), pictures[static_cast<std::size_t>(ply)]) << "move " << ply;
    ExpectSettled();
    ASSERT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  }
  Key("end");
  EXPECT_EQ(Picture(), pictures.back());
  Press("ReplayToStart");
  EXPECT_EQ(Picture(), pictures.front());
  Press("ReplayToEnd");
  Key("home");
  EXPECT_EQ(replay.ply(), 0);
  EXPECT_EQ(MoveCommit::Log().size(), 0u);

  // Only read: no result, no win counted, no byte of the store changed.
  EXPECT_EQ(prefs->GetString("STAT"), stat);
  EXPECT_EQ(prefs->GetString(move_log_store::kKey), moves);
  EXPECT_EQ(prefs->GetInt("totalwins", 0), wins);
  EXPECT_TRUE(prefs->GetString("RESUME").empty());

  // Back to the history, as it was.
  Press("ReplayLeave");
  Run(0.5);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_TRUE(Shown("StatsPanel"));
  EXPECT_EQ(TextOf("StatRow2Players"), "Kim v/s Foe");
}

TEST_F(ReplayTest, PlayGoesOnAMoveEachStepAndPausesOnPressOrAtTheEnd) {
  Store();
  ReplayController& replay = OpenRow(3);  // the short match
  const double step = ReplayController::kStepSeconds;
  EXPECT_EQ(TextOf("ReplayPlayLabel"), "\u25b6");
  Press("ReplayPlay");
  EXPECT_TRUE(replay.playing());
  EXPECT_EQ(TextOf("ReplayPlayLabel"), "II");
  Run(step - 0.1);
  EXPECT_EQ(replay.ply(), 0);
  Run(0.2);
  EXPECT_EQ(replay.ply(), 1);
  Run(step);
  EXPECT_EQ(replay.ply(), 2);
  Key("space");
  EXPECT_FALSE(replay.playing());
  EXPECT_EQ(TextOf("ReplayPlayLabel"), "\u25b6");
  Run(3 * step);
  EXPECT_EQ(replay.ply(), 2) << "paused";
  Key("space");
  Run(5 * step);
  EXPECT_EQ(replay.ply(), 4);
  EXPECT_FALSE(replay.playing()) << "it stops at the end";
  // Play at the end starts again from the start; a step pauses it.
  Press("ReplayPlay");
  EXPECT_EQ(replay.ply(), 0);
  Run(step + 0.1);
  EXPECT_EQ(replay.ply(), 1);
  Press("ReplayStepForward");
  EXPECT_FALSE(replay.playing());
  EXPECT_EQ(replay.ply(), 2);
}

TEST_F(ReplayTest, ExportCopiesAndSavesTheMovesAndSaysSo) {
  Store();
  OpenRow(3);
  engine->TakeRequests();
  Press("ReplayExport");
  EXPECT_EQ(TextOf("ReplayStatus"), "Copied, and saved as moves/match-1.txt");
  const auto requests = engine->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, engine::PlatformRequest::Kind::CopyText);
  std::ifstream file(prefs->File().parent_path() / "moves" / "match-1.txt");
  const std::string saved((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(saved, requests[0].url);
  EXPECT_NE(saved.find("1. d4d5 e7e6\n2. b4c4 f8a3\n"), std::string::npos) << saved;
  Run(ReplayController::kNoticeSeconds + 0.1);
  EXPECT_EQ(TextOf("ReplayStatus"), "Start: 4 moves");
}

// What cannot be shown says so on the card; the controls that need moves are
// off, the others work, and nothing is written.
TEST_F(ReplayTest, AMissingOrBrokenRecordGetsAClearMessage) {
  const std::string good =
      "{\"matches\":[{\"id\":1,\"moves\":[\"d4d5\",\"e7e6\",\"d5d4\",\"e6e5\"]}]}";
  const struct {
    const char* what;
    std::string moveLog;
    int row;
    int playable;
    const char* message;
  } cases[] = {
      {"no moves kept", good, 1, 0, "The moves of this match were not kept."},
      {"a move that cannot be played", good, 3, 2,
       "Move 3 of the stored match cannot be played; the replay ends before it."},
      {"moves that are no record", "{\"matches\":[{\"id\":1,\"moves\":[\"d4\"]}]}", 3, 0,
       "The stored moves cannot be read."},
      {"not even JSON", "{\"matches\":[", 2, 0, "The stored moves cannot be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reinstall();
    Store(c.moveLog);
    const std::string moves = prefs->GetString(move_log_store::kKey);
    ReplayController& replay = OpenRow(c.row);
    EXPECT_EQ(static_cast<int>(replay.moves().size()), c.playable);
    EXPECT_NE(TextOf("ReplayStatus").find(c.message), std::string::npos) << TextOf("ReplayStatus");
    const bool interactable =
        engine->Find("ReplayStepForward")->GetComponent<engine::Button>()->interactable;
    EXPECT_EQ(interactable, c.playable > 0);
    for (const char* key : {"right", "end", "space", "left", "home"}) {
      Key(key);
    }
    Run(2 * ReplayController::kStepSeconds);
    EXPECT_LE(replay.ply(), c.playable);
    EXPECT_EQ(prefs->GetString(move_log_store::kKey), moves) << "kept as stored";
    Key("escape");
    Run(0.5);
    EXPECT_TRUE(Shown("StatsPanel"));
  }
}

TEST_F(ReplayTest, EachRowOpensItsOwnMatchWhereverTheHistoryIsScrolled) {
  prefs->SetString("PLAYERDATA", "Kim:0");
  prefs->SetString("logintime", "-8584035868854775808");
  GameStat stat;
  for (int id = 1; id <= 20; ++id) {
    stat._Match.emplace_back(id, "Foe" + std::to_string(id), "lose");
  }
  prefs->SetString("STAT", stat.ToJson());
  UIManager::m_SplashDisplayed() = true;
  OpenMenu();
  Press("DailyBonusCollect");
  Press("StatsButton");
  Press("StatsDown");  // the rows now show matches 12 down to 5
  EXPECT_EQ(TextOf("StatRow3Players"), "Kim v/s Foe10");
  Press("StatRow3");
  Run(0.1);
  ASSERT_EQ(engine->activeSceneName(), kReplayScene);
  EXPECT_EQ(TextOf("ReplayTitle"), "Kim v/s Foe10 \u00b7 Loss");
  EXPECT_EQ(TextOf("ReplayStatus"), "The moves of this match were not kept.");
  Press("ReplayLeave");
  Run(0.5);
  // The history opens on the match watched, among its neighbours.
  EXPECT_TRUE(Shown("StatsPanel"));
  bool inView = false;
  for (int row = 1; row <= UIManager::kStatRowsInView; ++row) {
    inView = inView || TextOf("StatRow" + std::to_string(row) + "Players") == "Kim v/s Foe10";
  }
  EXPECT_TRUE(inView);
}

}  // namespace
