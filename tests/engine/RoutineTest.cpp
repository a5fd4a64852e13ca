#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace engine {
namespace {

// Records each step of its routines with the stepped time at which it ran.
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::vector<std::string>& journal) : steps(journal) {}
  std::vector<std::string>& steps;  // outlives the recorder, so tests can read it after

  void Mark(const std::string& what) {
    steps.push_back(what + "@" + std::to_string(engine().time()));
  }

  Routine TwoSecondWait() {
    Mark("first");
    co_await WaitForSeconds{2};
    Mark("after2");
  }

  Routine Child() {
    Mark("child");
    co_await WaitForSeconds{0.5};
    Mark("child-done");
  }

  Routine Parent() {
    Mark("parent");
    co_await Child();
    Mark("parent-done");
  }

  Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      Mark("frame");
      co_await NextFrame{};
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  std::vector<std::string> steps;
  Engine engine;
  GameObject& object = engine.CreateObject("recorder");
  Recorder& rec = object.AddComponent<Recorder>(steps);
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
  rec.StartCoroutine(rec.TwoSecondWait());
  EXPECT_EQ(steps, std::vector<std::string>{"first@0.000000"});
}

TEST_F(RoutineTest, WaitResumesOnFirstFrameAtOrAfterItsTime) {
  struct Case {
    double step;
    int framesBeforeResume;  // frames that pass without the routine resuming
  };
  // Ten steps of 0.2 s must add up to exactly 2 s; 0.3 s steps overshoot to 2.1 s.
  for (Case c : {Case{0.2, 9}, Case{0.3, 6}, Case{2.0, 0}, Case{0.5, 3}}) {
    std::vector<std::string> journal;
    Engine e;
    auto& r = e.CreateObject("r").AddComponent<Recorder>(journal);
    r.StartCoroutine(r.TwoSecondWait());
    for (int i = 0; i < c.framesBeforeResume; ++i) {
      e.Tick(c.step);
      ASSERT_EQ(journal.size(), 1u) << "resumed early at t=" << e.time() << " step " << c.step;
    }
    e.Tick(c.step);
    ASSERT_EQ(journal.size(), 2u) << "step " << c.step;
    EXPECT_GE(e.time(), 2.0 - 1e-9);
  }
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
  auto handle = rec.StartCoroutine(rec.TwoSecondWait());
  EXPECT_TRUE(engine.scheduler().IsRunning(handle));
  rec.StopCoroutine(handle);
  EXPECT_FALSE(engine.scheduler().IsRunning(handle));
  for (int i = 0; i < 5; ++i) {
    engine.Tick(1.0);
  }
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(RoutineTest, RoutineDiesWithItsOwner) {
  rec.StartCoroutine(rec.TwoSecondWait());
  rec.Invoke([&] { rec.Mark("invoked"); }, 1.0);
  engine.Tick(0.5);
  engine.Destroy(object);
  engine.Tick(0.5);  // destruction happens at the end of this frame
  EXPECT_EQ(engine.objectCount(), 0u);
  engine.Tick(5.0);
  EXPECT_EQ(steps, std::vector<std::string>{"first@0.000000"});
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepOfItsParent) {
  rec.StartCoroutine(rec.Parent());
  EXPECT_EQ(steps, (std::vector<std::string>{"parent@0.000000", "child@0.000000"}));
  engine.Tick(0.25);
  EXPECT_EQ(steps.size(), 2u);
  engine.Tick(0.25);
  EXPECT_EQ(steps, (std::vector<std::string>{"parent@0.000000", "child@0.000000",
                                             "child-done@0.500000", "parent-done@0.500000"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameNeverInTheStartingFrame) {
  rec.StartCoroutine(rec.Frames());
  EXPECT_EQ(steps.size(), 1u);
  engine.Tick(0);
  EXPECT_EQ(steps.size(), 2u);
  engine.Tick(0);
  engine.Tick(0);
  engine.Tick(0);
  EXPECT_EQ(steps.size(), 3u);
}

TEST_F(RoutineTest, InvokeCallsOnceAtItsTimeAndCanBeCancelled) {
  int calls = 0;
  rec.Invoke([&] { ++calls; }, 1.0);
  engine.Tick(0.9);
  EXPECT_EQ(calls, 0);
  engine.Tick(0.1);
  EXPECT_EQ(calls, 1);
  engine.Tick(5);
  EXPECT_EQ(calls, 1);
  rec.Invoke([&] { ++calls; }, 1.0);
  rec.CancelInvoke();
  engine.Tick(5);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(RoutineTest, StopSinceEndsOnlyWhatStartedAfterTheMark) {
  rec.StartCoroutine(rec.TwoSecondWait());
  int calls = 0;
  rec.Invoke([&] { ++calls; }, 1.0);
  const auto mark = engine.scheduler().Mark();
  rec.StartCoroutine(rec.Child());
  rec.Invoke([&] { calls += 100; }, 1.0);
  engine.scheduler().StopSince(mark);
  engine.Tick(2.0);
  EXPECT_EQ(calls, 1) << "the call made before the mark still runs";
  EXPECT_EQ(steps,
            (std::vector<std::string>{"first@0.000000", "child@0.000000", "after2@2.000000"}))
      << "the routine started after the mark never resumes";
}

}  // namespace
}  // namespace engine
