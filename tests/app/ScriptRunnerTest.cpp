// Scripts played headless into the real scenes, through the real frame loop.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameLoop.h"
#include "app/ScriptRunner.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "frontend/UIManager.h"
#include "scenes/MatchSceneFixture.h"
#include "support/TempDir.h"

namespace {

// Notes the keys that went down, across scene loads.
class KeyProbe : public engine::Behaviour {
 public:
  std::string seen;
  void Update() override {
    for (const char* key : {"escape", "f11", "u"}) {
      if (engine().input().GetKeyDown(key)) {
        seen += std::string(key) + " ";
      }
      if (engine().input().GetKeyUp(key)) {
        seen += "/" + std::string(key) + " ";
      }
    }
  }
};

// Makes a new behaviour every frame, so the world never settles.
class Idle : public engine::Behaviour {};
class Spawner : public engine::Behaviour {
 public:
  void Update() override { engine().CreateObject("more").AddComponent<Idle>(); }
};

class ScriptRunnerTest : public MatchSceneFixture {
 protected:
  ScriptRunnerTest() { ReturningPlayer(); }
  // A player with a profile, past the intro and today's bonus: the menu opens
  // on home.
  void ReturningPlayer() {
    prefs->SetString("PLAYERDATA", "Player1:3");
    prefs->SetString("logintime", "-8584035868854775808");
    prefs->SetInt(UIManager::kDailyBonusDayKey, 0);  // no wall clock: day 0
    UIManager::m_SplashDisplayed() = true;
  }

  // Runs `script` from the given scene; returns the frames run.
  long Run(const std::string& script, const char* scene = kMainScene, long frames = 2000) {
    const ScriptParse parsed = ParseScript(script);
    EXPECT_TRUE(parsed) << parsed.errorLine << ": " << parsed.error;
    EXPECT_TRUE(engine->LoadScene(scene));
    runner.emplace(*engine, backend, "test.script", parsed.commands);
    GameLoop loop{*engine, backend, nullptr, frames};
    loop.script = &*runner;
    loop.endWithScript = true;
    return loop.Run();
  }

  engine::NullBackend backend;
  std::optional<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, PlayIsPressedAndMovesArePlayedBySquare) {
  Run("expect PlayLabel PLAY\n"
      "press PlayButton\n"
      "# the waiting room, the computer and the battle splash\n"
      "wait 380\n"
      "expect PlayerName Player1\n"
      "expect OpponentName AI\n"
      "square d4\n"
      "square d5\n"
      "quit\n");
  ASSERT_EQ(runner->exitCode(), ScriptRunner::kQuit) << runner->error();
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  const auto& board = GamePlayManager::instance()->board;
  EXPECT_EQ(board.m_Piece[3][3], nullptr);
  EXPECT_NE(board.m_Piece[3][4], nullptr);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
}

TEST_F(ScriptRunnerTest, CommandsWaitForTheSceneAndTakeTheirFrames) {
  // Two frames bring the first scene up (its load, then its Starts).
  const struct {
    const char* script;
    long frames;
  } cases[] = {
      {"quit", 2},
      {"wait 0\nquit", 2},
      {"wait 5\nquit", 7},
      {"click 10 10\nquit", 4},
      {"drag 10 10 50 50 3\nquit", 7},
      {"zoom 1\nkey Escape\ntype abc\nquit", 6},
      {"wait 4", 6},                         // the end of a headless script ends the run
      {"await 50 ProjectManager\nquit", 3},  // there already: it takes its one frame
  };
  for (const auto& c : cases) {
    FreshWorld();
    EXPECT_EQ(Run(c.script), c.frames) << c.script;
    EXPECT_EQ(runner->error(), "") << c.script;
  }
}

TEST_F(ScriptRunnerTest, AWorldThatNeverSettlesHoldsTheScriptUpOnlySoLong) {
  engine->RegisterScene(
      9, "Busy", [](engine::Engine& e) { e.CreateObject("spawner").AddComponent<Spawner>(); });
  EXPECT_EQ(Run("quit", "Busy"), ScriptRunner::kMostSettleFrames);
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kQuit);
}

TEST_F(ScriptRunnerTest, AFailedExpectationOrACommandThatCannotActStopsTheRunAtItsLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 1\nexpect PlayLabel PLAY!",
       "test.script:2: expect: 'PlayLabel' shows 'PLAY', not "
       "'PLAY!'"},
      {"expect Nowhere x", "test.script:1: expect: no active object is named 'Nowhere'"},
      {"expect ProjectManager x", "test.script:1: expect: 'ProjectManager' shows no text"},
      {"press Nowhere", "test.script:1: no active object is named 'Nowhere'"},
      {"square e2", "test.script:1: no main camera to aim at square e2"},
      {"mute Nowhere on", "test.script:1: mute: no active object is named 'Nowhere'"},
      {"await 30 Nowhere", "test.script:1: await: 'Nowhere' did not show within 30 frames"},
      {"mute PlayButton on", "test.script:1: mute: 'PlayButton' has no sound player"},
      {"screenshot /tmp/x.png",
       "test.script:1: screenshot /tmp/x.png: screenshots need a window; this run is --headless"},
  };
  for (const auto& c : cases) {
    FreshWorld();
    ReturningPlayer();
    Run(std::string(c.script) + "\nquit");
    EXPECT_EQ(runner->exitCode(), ScriptRunner::kStopped) << c.script;
    EXPECT_EQ(runner->error(), c.error);
  }
}

TEST_F(ScriptRunnerTest, PressAimsAtAThingOfTheWorldThroughTheMainCamera) {
  ProjectManager::CurrentGameState() = GameState::Play;  // as the menu leaves it
  Run("press WhiteKing\nquit", kGameScene);
  ASSERT_EQ(runner->exitCode(), ScriptRunner::kQuit) << runner->error();
  ChessPiece* king = GamePlayManager::instance()->board.m_SelectedPiece;
  EXPECT_EQ(king, GamePlayManager::instance()->board.m_WhiteKing) << "the touch went to a1";
}

TEST_F(ScriptRunnerTest, MuteSilencesTheNamedPlayerWhichPlaysOn) {
  ProjectManager::CurrentGameState() = GameState::Play;  // as the menu leaves it
  Run("wait 3\nmute Music on\nwait 3\nquit", kGameScene);
  ASSERT_EQ(runner->exitCode(), ScriptRunner::kQuit) << runner->error();
  const engine::AudioSource& music = *GamePlayManager::instance()->mainMusic;
  EXPECT_TRUE(music.mute());
  EXPECT_TRUE(music.isPlaying()) << "a muted player plays on";
}

TEST_F(ScriptRunnerTest, PressAimsAtOneActiveObjectOnTheScreen) {
  Run("press PlayButton\nwait 380\npress \"Main Camera\"\nquit");
  EXPECT_EQ(runner->error(), "test.script:3: 'Main Camera' is not on the screen")
      << "the camera stands behind its own view";

  FreshWorld();
  engine->RegisterScene(9, "Twins", [](engine::Engine& e) {
    e.CreateObject("Twin");
    e.CreateObject("Twin");
  });
  Run("press Twin\nquit", "Twins");
  EXPECT_EQ(runner->error(), "test.script:1: 2 active objects are named 'Twin'");
}

TEST_F(ScriptRunnerTest, KeysPassThroughLowercasedAndF11AsksTheBackendForFullscreen) {
  auto& probe = engine->CreateObject("probe");
  engine->DontDestroyOnLoad(probe);
  auto& keys = probe.AddComponent<KeyProbe>();
  Run("key Escape\nkey F11\nkey U\nquit");
  EXPECT_EQ(keys.seen, "escape /escape f11 /f11 u /u ") << "held for a frame, then let go";
  ASSERT_EQ(backend.served().size(), 1u);
  EXPECT_EQ(backend.served()[0].kind, engine::PlatformRequest::Kind::ToggleFullscreen);
}

TEST_F(ScriptRunnerTest, TextIsTypedIntoThePressedField) {
  engine->RegisterScene(9, "Form", [](engine::Engine& e) {
    auto& canvas = e.CreateObject("Canvas").AddComponent<engine::Canvas>();
    auto& field = e.CreateObject("NameField", &canvas.transform());
    field.AddComponent<engine::Image>().sizeDelta = {400, 80};
    field.AddComponent<engine::InputField>();
  });
  Run("press NameField\ntype Zoë Lund\nexpect NameField Zoë Lund\nquit", "Form");
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kQuit) << runner->error();
}

// What a control shows goes to a file, for a test or another program to read;
// a name that shows nothing stops the run.
TEST_F(ScriptRunnerTest, WriteLeavesWhatAnObjectShowsInAFile) {
  const TempDir folder;
  const std::string path = (folder.path() / "name.txt").string();
  Run("write PlayLabel \"" + path + "\"\nquit");
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kQuit) << runner->error();
  std::ifstream written(path);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), "PLAY\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  Run("write Nowhere \"" + path + "\"\nquit");
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kStopped);
  EXPECT_EQ(runner->error(),
            "test.script:1: write: no one active object named 'Nowhere' shows a text");
}

}  // namespace
