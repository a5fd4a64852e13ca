// Scripts and the controls list point at interface objects by name: within a
// scene every one of them, shown or hidden, has a name of its own.
#include <map>
#include <string>

#include "MatchSceneFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

namespace {

void CountNames(const engine::GameObject& o, std::map<std::string, int>& names) {
  if (o.GetComponent<engine::Widget>()) {
    ++names[o.name];
  }
  for (const engine::Transform* child : o.transform().children()) {
    CountNames(*child->gameObject(), names);
  }
}

using ControlNamesTest = MatchSceneFixture;

TEST_F(ControlNamesTest, EveryWidgetOfEachSceneHasItsOwnName) {
  for (const char* scene : {kMainScene, kGameScene}) {
    ProjectManager::CurrentGameState() = GameState::Play;
    ASSERT_TRUE(engine->LoadScene(scene));
    engine->Tick(0);
    engine->Tick(0);
    std::map<std::string, int> names;
    for (const engine::Canvas* c : engine->canvases()) {
      if (c->rootCanvas() == c) {
        CountNames(c->gameObject(), names);
      }
    }
    EXPECT_GT(names.size(), 3u) << scene;
    for (const auto& [name, count] : names) {
      EXPECT_EQ(count, 1) << scene << ": '" << name << "'";
    }
    // Nor does a widget share its name with a thing of the world (a piece).
    std::map<std::string, int> all;
    for (const auto& o : engine->objects()) {
      ++all[o->name];
    }
    for (const auto& [name, count] : names) {
      EXPECT_EQ(all[name], 1) << scene << ": '" << name << "' names something else too";
    }
  }
}

}  // namespace
