// Destruction and scene loads requested from inside hooks and routines: each
// case once freed memory twice, read it after freeing, or left an object alive.
// They matter most under the sanitizer build, which the test command uses.
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace engine {
namespace {

struct Plain : Component {};

struct Counts : Behaviour {
  int* destroys = nullptr;
  int updates = 0;
  void Update() override { ++updates; }
  void OnDestroy() override { ++*destroys; }
};

// Destroys another component from its own OnDestroy.
struct Killer : Behaviour {
  Component* victim = nullptr;
  void OnDestroy() override { engine().Destroy(*victim); }
};

TEST(LifetimeTest, AComponentDestroyedFromAnOnDestroyGoesOnce) {
  int destroys = 0;
  Engine e;
  auto& o = e.CreateObject("o");
  auto& killer = o.AddComponent<Killer>();
  auto& counted = o.AddComponent<Counts>();
  counted.destroys = &destroys;
  killer.victim = &counted;
  e.Tick(0.1);
  e.Destroy(killer);
  e.Destroy(counted);  // queued already by the time the killer's hook asks again
  e.Tick(0.1);
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(o.components().size(), 0u);
  e.Tick(0.1);
}

TEST(LifetimeTest, AComponentQueuedByItsDyingObjectDoesNotOutliveIt) {
  Engine e;
  auto& o = e.CreateObject("o");
  auto& plain = o.AddComponent<Plain>();
  o.AddComponent<Killer>().victim = &plain;
  e.Tick(0.1);
  e.Destroy(o);
  e.Tick(0.1);  // the object and its components go
  e.Tick(0.1);  // nothing of them is left in a queue
  EXPECT_EQ(e.objectCount(), 0u);
}

TEST(LifetimeTest, AChildGivenToADyingParentGoesWithIt) {
  int destroys = 0;
  Engine e;
  auto& parent = e.CreateObject("parent");
  e.Tick(0.1);
  e.Destroy(parent);
  auto& child = e.CreateObject("child", &parent.transform());
  Ref<GameObject> ref(child);
  child.AddComponent<Counts>().destroys = &destroys;
  e.Tick(0.1);
  e.Tick(0.1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.objectCount(), 0u);
}

TEST(LifetimeTest, TeardownRunsEachOnDestroyOnce) {
  int destroys = 0;
  {
    Engine e;
    auto& o = e.CreateObject("o");
    o.AddComponent<Counts>().destroys = &destroys;
    e.Tick(0.1);
    e.Destroy(o);  // still pending when the engine goes
  }
  EXPECT_EQ(destroys, 1);
}

// Makes objects while the scene it belongs to is being unloaded.
struct Spawner : Behaviour {
 protected:
  void OnDisable() override {
    for (int i = 0; i < 16; ++i) {
      engine().CreateObject("spawned");
    }
  }
};

TEST(LifetimeTest, HooksMayCreateObjectsDuringASceneLoad) {
  Engine e;
  e.RegisterScene(0, "a", [](Engine& en) {
    en.CreateObject("holder").AddComponent<Spawner>();
    en.CreateObject("other");
  });
  e.RegisterScene(1, "b", [](Engine& en) { en.CreateObject("fresh"); });
  e.LoadScene(0);
  e.Tick(0.1);
  e.Tick(0.1);
  e.LoadScene(1);
  e.Tick(0.1);
  EXPECT_NE(e.Find("fresh"), nullptr);
  EXPECT_EQ(e.Find("holder"), nullptr);
}

TEST(LifetimeTest, ScenesRegisteredAfterALoadRequestDoNotUnsettleIt) {
  Engine e;
  e.RegisterScene(0, "a", [](Engine&) {});
  e.RegisterScene(1, "b", [](Engine& en) { en.CreateObject("in b"); });
  ASSERT_TRUE(e.LoadScene(1));
  for (int i = 2; i < 40; ++i) {
    e.RegisterScene(i, "more" + std::to_string(i), [](Engine&) {});
  }
  e.Tick(0.1);
  EXPECT_EQ(e.activeSceneName(), "b");
  EXPECT_NE(e.Find("in b"), nullptr);
}

// A wait whose predicate ends its own routine.
struct Waiter : Behaviour {
  int checks = 0;
  bool resumed = false;
  Routine Body() {
    co_await WaitUntil{[this] {
      if (++checks < 2) {
        return false;
      }
      StopAllCoroutines();
      return true;
    }};
    resumed = true;
  }
  void Start() override { StartCoroutine(Body()); }
};

TEST(LifetimeTest, AWaitThatStopsItsOwnRoutineNeverResumesIt) {
  Engine e;
  auto& w = e.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < 4; ++i) {
    e.Tick(0.1);
  }
  EXPECT_EQ(w.checks, 2);
  EXPECT_FALSE(w.resumed);
}

}  // namespace
}  // namespace engine
