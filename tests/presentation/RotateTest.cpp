#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "presentation/Rotate.h"
#include "support/VectorExpect.h"

namespace {

TEST(Rotate, SpinsAHundredDegreesASecondKeepingItsTilt) {
  engine::Engine engine;
  auto& ornament = engine.CreateObject("Ornament");
  ornament.transform().eulerAngles({20, 30, 0});
  auto& spin = ornament.AddComponent<Rotate>();
  engine.Tick(0);  // Start takes the pose; no time has passed
  ExpectNear(ornament.transform().eulerAngles(), {20, 30, 0}, 1e-3f);
  for (int i = 0; i < 30; ++i) {
    engine.Tick(1.0 / 60);
  }
  ExpectNear(ornament.transform().eulerAngles(), {20, 80, 0}, 1e-2f);
  // Uneven frames add up the same; past a full turn it goes round again.
  engine.Tick(0.25);
  engine.Tick(3.25);
  ExpectNear(ornament.transform().eulerAngles(), {20, std::fmod(80.0f + 350, 360), 0}, 1e-2f);
  EXPECT_GE(spin.angle.y, 0);
  EXPECT_LT(spin.angle.y, 360);
}

TEST(Rotate, AStepOfAFewFramesTurnsOnlyOnTheStepAtTheSameRate) {
  engine::Engine engine;
  auto& ornament = engine.CreateObject("Ornament");
  auto& spin = ornament.AddComponent<Rotate>();
  spin.stepSeconds = 1.0 / 20;
  engine.Tick(0);
  std::vector<float> shown;
  for (int i = 0; i < 9; ++i) {
    engine.Tick(1.0 / 60);
    shown.push_back(ornament.transform().eulerAngles().y);
  }
  // Still for two frames of three, then where a smooth spin would be.
  const float step = 100.0f / 20;
  const float expected[] = {0, 0, step, step, step, 2 * step, 2 * step, 2 * step, 3 * step};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(shown[static_cast<std::size_t>(i)], expected[i], 1e-2f) << "frame " << i + 1;
  }
  // A long stall turns it once, to where the spin has got to.
  engine.Tick(0.5);
  EXPECT_NEAR(ornament.transform().eulerAngles().y, 3 * step + 50, 1e-2f);
  // A whole turn later it stands exactly as it stood, not a rounding off.
  const engine::Quaternion before = ornament.transform().rotation();
  for (int i = 0; i < 216; ++i) {
    engine.Tick(1.0 / 60);
  }
  const engine::Quaternion after = ornament.transform().rotation();
  EXPECT_TRUE(before.x == after.x && before.y == after.y && before.z == after.z &&
              before.w == after.w);
}

}  // namespace
