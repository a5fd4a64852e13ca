#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/ui/Dropdown.h"
#include "presentation/SkyboxChanger.h"

namespace {

// A chooser whose drop-down has one option more than it has skies, bound as
// the scene binds it.
struct SkyWorld {
  engine::Engine engine;
  engine::GameObject& object = engine.CreateObject("SkyChooser");
  engine::Dropdown& dropdown = object.AddComponent<engine::Dropdown>();
  SkyboxChanger& changer = object.AddComponent<SkyboxChanger>();

  SkyWorld() {
    changer.Skyboxes = {"Sky/A", "Sky/B", "Sky/C"};
    dropdown.options({"A", "B", "C", "Unsupplied"});
    dropdown.onValueChanged.AddListener([this](int) { changer.ChangeSkybox(); });
    engine.renderSettings().skybox = "Sky/Start";
  }
};

TEST(SkyboxChanger, PicksTheSkyAtTheDropDownsIndex) {
  SkyWorld w;
  EXPECT_EQ(w.changer._dropdown.get(), &w.dropdown);
  for (const auto& [index, sky] : {std::pair{2, "Sky/C"}, {0, "Sky/A"}, {1, "Sky/B"}}) {
    ASSERT_TRUE(w.dropdown.Choose(index));
    EXPECT_EQ(w.engine.renderSettings().skybox, sky) << "choice " << index;
  }
}

TEST(SkyboxChanger, AChoiceWithNoSkyKeepsTheSkyAndSaysSo) {
  SkyWorld w;
  w.dropdown.Choose(1);
  engine::LogCapture log;
  w.dropdown.Choose(3);
  EXPECT_EQ(w.engine.renderSettings().skybox, "Sky/B");
  EXPECT_TRUE(log.Contains("no sky for choice 3"));
  w.changer.Skyboxes.clear();
  w.changer.ChangeSkybox();
  EXPECT_EQ(w.engine.renderSettings().skybox, "Sky/B");
}

TEST(SkyboxChanger, WithoutADropDownNothingChanges) {
  engine::Engine engine;
  auto& changer = engine.CreateObject("Bare").AddComponent<SkyboxChanger>();
  changer.Skyboxes = {"Sky/A"};
  changer.ChangeSkybox();
  EXPECT_EQ(engine.renderSettings().skybox, "");
}

// Each sky brings its light; a sky listed without one keeps the light it finds.
TEST(SkyboxChanger, EachSkyBringsItsSunAndAmbientLight) {
  SkyWorld w;
  engine::Light& sun = w.engine.CreateObject("Sun").AddComponent<engine::Light>();
  w.changer.Sun = &sun;
  const engine::Color dayAmbient = engine::Color::FromBytes(60, 60, 60);
  const engine::Color nightAmbient = engine::Color::FromBytes(10, 14, 30);
  w.changer.Lights = {{dayAmbient, engine::Color::white, 1.25f},
                      {nightAmbient, engine::Color::FromBytes(150, 170, 230), 0.3f}};
  ASSERT_TRUE(w.dropdown.Choose(1));
  EXPECT_EQ(w.engine.renderSettings().ambientLight, nightAmbient);
  EXPECT_EQ(sun.color, engine::Color::FromBytes(150, 170, 230));
  EXPECT_FLOAT_EQ(sun.intensity, 0.3f);
  ASSERT_TRUE(w.dropdown.Choose(0));
  EXPECT_EQ(w.engine.renderSettings().ambientLight, dayAmbient);
  EXPECT_FLOAT_EQ(sun.intensity, 1.25f);
  ASSERT_TRUE(w.dropdown.Choose(2));
  EXPECT_EQ(w.engine.renderSettings().skybox, "Sky/C");
  EXPECT_EQ(w.engine.renderSettings().ambientLight, dayAmbient) << "Sky/C has no light listed";
  EXPECT_FLOAT_EQ(sun.intensity, 1.25f);
}

}  // namespace
