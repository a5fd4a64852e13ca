#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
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

}  // namespace
