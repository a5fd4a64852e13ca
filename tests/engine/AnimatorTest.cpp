#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

TEST(AnimatorTest, PlaysKnownStatesAndIgnoresUnknownOnes) {
  Engine e;
  Animator& a = e.CreateObject("avatar").AddComponent<Animator>();
  EXPECT_EQ(a.currentState(), "") << "no states: nothing plays";
  a.states = {"Idle", "FadeOut"};
  EXPECT_EQ(a.currentState(), "Idle") << "the first state is where it starts";

  e.Tick(1.0);
  a.Play("FadeOut");
  e.Tick(0.5);
  EXPECT_EQ(a.currentState(), "FadeOut");
  EXPECT_DOUBLE_EQ(a.stateTime(), 0.5);

  LogCapture log;
  a.Play("fadeout");
  EXPECT_EQ(a.currentState(), "FadeOut");
  EXPECT_DOUBLE_EQ(a.stateTime(), 0.5) << "an unknown state leaves the present one running";
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AnimatorTest, RecordsTriggersAndBools) {
  Engine e;
  Animator& a = e.CreateObject("avatar").AddComponent<Animator>();
  a.SetTrigger("Win");
  a.SetBool("Walking", true);
  a.SetBool("Hidden", false);
  EXPECT_TRUE(a.IsTriggerSet("Win"));
  EXPECT_FALSE(a.IsTriggerSet("Lose"));
  a.ResetTrigger("Win");
  a.ResetTrigger("Lose");
  EXPECT_FALSE(a.IsTriggerSet("Win"));
  EXPECT_TRUE(a.GetBool("Walking"));
  EXPECT_FALSE(a.GetBool("Hidden"));
  EXPECT_FALSE(a.GetBool("NeverSet"));
}

}  // namespace
}  // namespace engine
