#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace engine {
namespace {

struct CamSpec {
  const char* tag;
  bool active;
  bool enabled;
  float depth;
};

struct MainCase {
  const char* name;
  std::vector<CamSpec> cameras;
  int expected;  // index into cameras, -1 for none
};

class MainCamera : public ::testing::TestWithParam<MainCase> {};

TEST_P(MainCamera, PicksTheLiveTaggedCameraOfLowestDepth) {
  Engine e;
  std::vector<Camera*> cams;
  for (const CamSpec& s : GetParam().cameras) {
    auto& go = e.CreateObject("cam");
    go.tag = s.tag;
    Camera& c = go.AddComponent<Camera>();
    c.depth = s.depth;
    c.enabled(s.enabled);
    go.SetActive(s.active);
    cams.push_back(&c);
  }
  const int expected = GetParam().expected;
  EXPECT_EQ(Camera::main(e), expected < 0 ? nullptr : cams[expected]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCamera,
    ::testing::Values(
        MainCase{"None", {}, -1}, MainCase{"Untagged", {{"Untagged", true, true, 0}}, -1},
        MainCase{"OnlyOne", {{"Untagged", true, true, -5}, {"MainCamera", true, true, 3}}, 1},
        MainCase{"LowestDepth",
                 {{"MainCamera", true, true, 2},
                  {"MainCamera", true, true, -1},
                  {"MainCamera", true, true, 0}},
                 1},
        MainCase{
            "FirstAmongEquals", {{"MainCamera", true, true, 1}, {"MainCamera", true, true, 1}}, 0},
        // The hidden rig of the other environment never counts.
        MainCase{
            "SkipsInactive", {{"MainCamera", false, true, -9}, {"MainCamera", true, true, 0}}, 1},
        MainCase{
            "SkipsDisabled", {{"MainCamera", true, false, -9}, {"MainCamera", true, true, 0}}, 1},
        MainCase{
            "AllHidden", {{"MainCamera", false, true, 0}, {"MainCamera", true, false, 0}}, -1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(CameraTest, RaysFollowTheScreenSizeAndTheFieldOfView) {
  Engine e;
  e.SetScreenSize({800, 600});
  Camera& cam = e.CreateObject("cam").AddComponent<Camera>();
  cam.transform().position({1, 2, 3});
  cam.fieldOfView = 90;

  const Ray centre = cam.ScreenPointToRay({400, 300});
  EXPECT_EQ(centre.origin, Vector3(1, 2, 3));
  EXPECT_NEAR(glm::length(centre.direction - Vector3(0, 0, 1)), 0, 1e-6);
  // With 90 degrees the top edge is 45 degrees up.
  const Ray top = cam.ScreenPointToRay({400, 600});
  EXPECT_NEAR(top.direction.y, top.direction.z, 1e-6);

  e.SetScreenSize({1600, 600});
  EXPECT_NEAR(glm::length(cam.ScreenPointToRay({800, 300}).direction - Vector3(0, 0, 1)), 0, 1e-6)
      << "the centre moves with the screen";
  cam.fieldOfView = 40;
  const Vector3 back = cam.WorldToScreenPoint(cam.ScreenPointToRay({123, 456}).GetPoint(7));
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 456, 1e-3);
  EXPECT_GT(back.z, 0);
  EXPECT_FLOAT_EQ(cam.aspect(), 1600.0f / 600.0f);
}

}  // namespace
}  // namespace engine
