#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
