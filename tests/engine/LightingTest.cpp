#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/RenderSettings.h"

namespace engine {
namespace {

TEST(RenderSettingsTest, EachSceneStartsFromTheDefaultsButKeepsWhatItsBuilderSets) {
  Engine e;
  e.RegisterScene(2, "_Main", [](Engine&) {});
  e.RegisterScene(3, "Game", [](Engine& engine) {
    engine.renderSettings().skybox = "Tavern";
    engine.CreateObject("spotlight").AddComponent<Light>().type = LightType::Spot;
  });
  e.LoadScene("Game");
  e.Tick(0.1);
  EXPECT_EQ(e.renderSettings().skybox, "Tavern");
  e.renderSettings().fog = true;  // the match turns the tavern's fog on
  e.renderSettings().fogColor = Color::black;

  e.LoadScene("_Main");
  e.Tick(0.1);
  const RenderSettings defaults;
  EXPECT_FALSE(e.renderSettings().fog) << "the tavern's fog does not follow into the menu";
  EXPECT_EQ(e.renderSettings().fogColor, defaults.fogColor);
  EXPECT_EQ(e.renderSettings().skybox, "");
  EXPECT_EQ(e.FindObjectOfType<Light>(), nullptr);
}

}  // namespace
}  // namespace engine
