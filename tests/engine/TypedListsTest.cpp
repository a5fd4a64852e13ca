#include <gtest/gtest.h>

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/Renderable.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

TEST(TypedListsTest, ComponentsJoinOnAttachAndLeaveAtTheEndOfTheFrameTheyGo) {
  Engine e;
  auto& a = e.CreateObject("a");
  auto& camA = a.AddComponent<Camera>();
  auto& look = a.AddComponent<Renderable>();
  auto& b = e.CreateObject("b", &a.transform());
  auto& light = b.AddComponent<Light>();
  auto& camB = b.AddComponent<Camera>();
  auto& canvas = e.CreateObject("ui").AddComponent<Canvas>();
  auto& collider = e.CreateObject("plane").AddComponent<BoxCollider>();

  b.SetActive(false);
  EXPECT_EQ(e.cameras(), (std::vector<Camera*>{&camA, &camB})) << "inactive ones are listed";
  EXPECT_EQ(e.renderables(), std::vector<Renderable*>{&look});
  EXPECT_EQ(e.lights(), std::vector<Light*>{&light});
  EXPECT_EQ(e.canvases(), std::vector<Canvas*>{&canvas});
  EXPECT_EQ(e.colliders(), std::vector<BoxCollider*>{&collider});

  e.Destroy(camA);
  e.Destroy(a);  // takes b with it
  EXPECT_EQ(e.cameras().size(), 2u) << "until the end of the frame";
  e.Tick(0);
  EXPECT_TRUE(e.cameras().empty());
  EXPECT_TRUE(e.renderables().empty());
  EXPECT_TRUE(e.lights().empty());
  EXPECT_EQ(e.canvases().size(), 1u);

  auto& c = e.CreateObject("c");
  auto& lone = c.AddComponent<Light>();
  auto& kept = c.AddComponent<Light>();
  e.Destroy(lone);
  e.Tick(0);
  EXPECT_EQ(e.lights(), std::vector<Light*>{&kept}) << "a component can go alone";
}

TEST(TypedListsTest, TheMainCameraIsTheLiveTaggedOneOfLowestDepth) {
  Engine e;
  auto make = [&](const char* name, float depth, bool tagged) -> Camera& {
    auto& o = e.CreateObject(name);
    if (tagged) {
      o.tag = "MainCamera";
    }
    auto& c = o.AddComponent<Camera>();
    c.depth = depth;
    return c;
  };
  EXPECT_EQ(Camera::main(e), nullptr);
  make("untagged", -5, false);
  auto& high = make("high", 3, true);
  auto& low = make("low", 1, true);
  auto& twin = make("twin", 1, true);
  EXPECT_EQ(Camera::main(e), &low) << "the first created among equals";
  low.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(e), &twin);
  twin.enabled(false);
  EXPECT_EQ(Camera::main(e), &high);
  e.Destroy(high.gameObject());
  EXPECT_EQ(Camera::main(e), nullptr) << "one marked for destruction is no longer main";
}

TEST(PlatformRequestTest, RequestsQueueInOrderAndAreTakenOnce) {
  Engine e;
  e.Vibrate();
  e.OpenURL("mailto:help@example.org?subject=Hi");
  e.Request({PlatformRequest::Kind::Quit, {}});
  EXPECT_EQ(e.vibrations(), 1);
  const std::vector<PlatformRequest> want = {
      {PlatformRequest::Kind::Vibrate, {}},
      {PlatformRequest::Kind::OpenUrl, "mailto:help@example.org?subject=Hi"},
      {PlatformRequest::Kind::Quit, {}}};
  EXPECT_EQ(e.TakeRequests(), want);
  EXPECT_TRUE(e.TakeRequests().empty());
  EXPECT_EQ(e.vibrations(), 1) << "taking the queue keeps the count";
}

}  // namespace
}  // namespace engine
