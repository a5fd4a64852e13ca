#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace engine {
namespace {

// Writes each hook it receives into a shared journal.
class Hooks : public Behaviour {
 public:
  Hooks(std::vector<std::string>& journal, std::string tag)
      : journal_(journal), tag_(std::move(tag)) {}
  void Awake() override { journal_.push_back(tag_ + ".Awake"); }
  void Start() override { journal_.push_back(tag_ + ".Start"); }
  void Update() override { journal_.push_back(tag_ + ".Update"); }
  void OnDestroy() override { journal_.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationPause(bool p) override {
    journal_.push_back(tag_ + (p ? ".Pause" : ".Resume"));
  }

 private:
  std::vector<std::string>& journal_;
  std::string tag_;
};

class Configured : public Behaviour {
 public:
  int value = 0;
  int valueInAwake = -1;
  void Awake() override { valueInAwake = value; }
};

TEST(EngineTest, HooksRunInOrderAndStartPrecedesTheFirstUpdate) {
  std::vector<std::string> j;
  Engine e;
  auto& o = e.CreateObject("o");
  o.AddComponent<Hooks>(j, "a");
  EXPECT_EQ(j, std::vector<std::string>{"a.Awake"});
  e.Tick(0.1);
  e.Tick(0.1);
  e.SetApplicationPaused(true);
  e.Destroy(o);
  EXPECT_EQ(j.back(), "a.Pause") << "destruction waits for the end of the frame";
  e.Tick(0.1);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.Update", "a.Pause",
                                         "a.OnDestroy"}))
      << "an object marked for destruction gets no more frames";
}

// Work from other threads is handed over at one point of the frame: after
// the Starts (so a new scene's objects are ready for it) and before Updates.
TEST(EngineTest, FrameHooksRunAfterStartsAndBeforeUpdatesWithTheFramesClock) {
  std::vector<std::string> j;
  Engine e;
  e.CreateObject("o").AddComponent<Hooks>(j, "a");
  std::vector<std::int64_t> seen;
  int second = 0;
  const int first = e.AddFrameHook([&](std::int64_t now) {
    seen.push_back(now);
    j.push_back("hook");
    if (seen.size() == 1) {
      // Added and removed from inside a hook: both count from the next frame.
      second = e.AddFrameHook([&](std::int64_t) { j.push_back("second"); });
    }
  });
  e.Tick(0.25);
  e.Tick(0.25);
  e.RemoveFrameHook(first);
  e.Tick(0.25);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.Start", "hook", "a.Update", "hook", "second",
                                         "a.Update", "second", "a.Update"}));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{250000, 500000}));

  // A hook that removes itself while it runs finishes that run.
  int runs = 0;
  int self = 0;
  self = e.AddFrameHook([&](std::int64_t) {
    e.RemoveFrameHook(self);
    ++runs;
  });
  e.RemoveFrameHook(second);
  e.Tick(0.25);
  e.Tick(0.25);
  EXPECT_EQ(runs, 1);
}

TEST(EngineTest, InactiveObjectsWaitForAwakeAndGetNoUpdates) {
  std::vector<std::string> j;
  Engine e;
  auto& o = e.CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Hooks>(j, "a");
  e.Tick(0.1);
  EXPECT_TRUE(j.empty());
  o.SetActive(true);
  EXPECT_EQ(j, std::vector<std::string>{"a.Awake"});
  e.Tick(0.1);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update"}));
  auto& child = e.CreateObject("child", &o.transform());
  child.AddComponent<Hooks>(j, "c");
  o.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  e.Tick(0.1);
  EXPECT_EQ(j.back(), "c.Awake") << "nothing under an inactive parent updates";
}

TEST(EngineTest, RefsToDestroyedObjectsReadNullFromTheEndOfTheFrame) {
  Engine e;
  auto& parent = e.CreateObject("parent");
  auto& child = e.CreateObject("child", &parent.transform());
  auto& comp = child.AddComponent<Configured>();
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  Ref<Configured> compRef(comp);
  e.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  e.Tick(0);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_EQ(e.objectCount(), 0u);
  EXPECT_EQ(e.Find("child"), nullptr);
}

TEST(EngineTest, DestroyingOneComponentKeepsItsObject) {
  std::vector<std::string> j;
  Engine e;
  auto& o = e.CreateObject("o");
  auto& h = o.AddComponent<Hooks>(j, "a");
  Ref<Hooks> ref(h);
  e.Destroy(h);
  e.Tick(0);
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.Find("o"), &o);
  EXPECT_EQ(o.GetComponent<Hooks>(), nullptr);
  EXPECT_EQ(j.back(), "a.OnDestroy");
}

TEST(EngineTest, BuildersSetFieldsBeforeAwake) {
  Engine e;
  Prefab prefab{"thing", [](GameObject& g) { g.AddComponent<Configured>().value = 7; }};
  auto& copy = e.Instantiate(prefab, Vector3{1, 2, 3});
  auto* c = copy.GetComponent<Configured>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->valueInAwake, 7);
  EXPECT_EQ(copy.name, "thing");
  EXPECT_TRUE(Approximately(copy.transform().position(), Vector3{1, 2, 3}));
}

TEST(EngineTest, SceneLoadKeepsSurvivorsAndStartsNewObjectsBeforeTheirFirstFrame) {
  std::vector<std::string> j;
  Engine e;
  e.RegisterScene(0, "First", [&](Engine& en) {
    en.CreateObject("scenery").AddComponent<Hooks>(j, "scenery");
    auto& keeper = en.CreateObject("keeper");
    keeper.AddComponent<Hooks>(j, "keeper");
    en.DontDestroyOnLoad(keeper);
  });
  e.RegisterScene(1, "Second", [&](Engine& en) {
    auto& fresh = en.CreateObject("fresh");
    fresh.AddComponent<Configured>().value = 3;
    fresh.AddComponent<Hooks>(j, "fresh");
  });
  ASSERT_TRUE(e.LoadScene(0));
  EXPECT_TRUE(j.empty()) << "a load takes effect at the end of the frame";
  e.Tick(0);
  EXPECT_EQ(e.activeSceneName(), "First");
  e.Tick(0);
  j.clear();

  ASSERT_TRUE(e.LoadScene("Second"));
  e.Tick(0);
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_EQ(e.Find("scenery"), nullptr);
  EXPECT_NE(e.Find("keeper"), nullptr);
  ASSERT_NE(e.Find("fresh"), nullptr);
  EXPECT_EQ(e.Find("fresh")->GetComponent<Configured>()->valueInAwake, 3);
  EXPECT_EQ(j, (std::vector<std::string>{"scenery.Update", "keeper.Update", "scenery.OnDestroy",
                                         "fresh.Awake"}));
  j.clear();
  e.Tick(0);
  EXPECT_EQ(j, (std::vector<std::string>{"fresh.Start", "keeper.Update", "fresh.Update"}));
}

TEST(EngineTest, UnknownScenesAreRefused) {
  Engine e;
  EXPECT_FALSE(e.LoadScene("Nowhere"));
  EXPECT_FALSE(e.LoadScene(9));
  e.Tick(0);
  EXPECT_EQ(e.activeSceneIndex(), -1);
}

TEST(RandomTest, SameSeedSameSequenceAndEveryValueInRange) {
  Random a(42), b(42);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 6000; ++i) {
    int v = a.Range(6);
    ASSERT_EQ(v, b.Range(6));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++counts[v];
  }
  for (int c : counts) {
    EXPECT_GT(c, 800) << "roughly uniform";
  }
  Random c(43);
  Random d(42);
  int same = 0;
  for (int i = 0; i < 100; ++i) {
    same += c.Range(1000) == d.Range(1000);
  }
  EXPECT_LT(same, 10);
}

}  // namespace
}  // namespace engine
