#include "MatchSceneFixture.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/UIManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"

namespace {

using MenuRoundTripTest = MatchSceneFixture;

// Play through to the match and back home: MenuSceneTest.

TEST_F(MenuRoundTripTest, AnUnreadableHistoryIsKeptAsideAndANewOneBegins) {
  prefs->SetString("STAT", "{not json");
  UIManager::UpdateLast("Win");
  EXPECT_EQ(prefs->GetString("STAT"), "{not json") << "nothing to update, nothing written";
  UIManager::AddMatchIntoStat("AI");
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  EXPECT_EQ(prefs->GetString(UIManager::kUnreadableStat), "{not json");

  // A second unreadable history never pushes the first one out.
  prefs->SetString("STAT", "[also broken");
  UIManager::AddMatchIntoStat("AI");
  EXPECT_EQ(prefs->GetString("STAT"), "[also broken");
  EXPECT_EQ(prefs->GetString(UIManager::kUnreadableStat), "{not json");
}

}  // namespace

namespace {

// The game checks --scene against this list before anything else starts, so
// it must name exactly the scenes there are.
TEST_F(MenuRoundTripTest, TheListOfSceneNamesIsTheRegisteredScenes) {
  std::vector<std::string> registered;
  engine::LogCapture quiet;  // each index that is no scene says so
  for (int index = 0; index < 32; ++index) {
    if (engine->LoadScene(index)) {
      engine->Tick(0);
      registered.push_back(engine->activeSceneName());
    }
  }
  EXPECT_EQ(registered, std::vector<std::string>(std::begin(kSceneNames), std::end(kSceneNames)));
}

}  // namespace
