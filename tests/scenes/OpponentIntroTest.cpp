// The opponent's avatar that greets the player as a match starts, then fades.
#include "MatchSceneFixture.h"
#include "engine/Animator.h"
#include "engine/ui/Image.h"

namespace {

using OpponentIntroTest = MatchSceneFixture;

TEST_F(OpponentIntroTest, TheOpponentsAvatarShowsThreeSecondsThenFadesOut) {
  GamePlayManager& gm = OpenMatch();
  engine::GameObject* intro = engine->Find("OpponentIntroAvatar");
  ASSERT_NE(intro, nullptr);
  auto& picture = *intro->GetComponent<engine::Image>();
  auto& animator = *intro->GetComponent<engine::Animator>();
  ASSERT_NE(picture.sprite, nullptr);
  EXPECT_EQ(picture.sprite, gm.m_PlayerAvatars[1]->sprite) << "the opponent's, AI's avatar";

  // Frames of 1/20 s: 59 of them stay short of the three seconds.
  for (int i = 0; i < 59; ++i) {
    engine->Tick(0.05);
  }
  EXPECT_EQ(picture.color.a, 1);
  EXPECT_NE(animator.currentState(), "FadeOut");
  engine->Tick(0.05);
  EXPECT_EQ(animator.currentState(), "FadeOut");
  for (int i = 0; i < 21; ++i) {
    engine->Tick(0.05);
  }
  EXPECT_EQ(picture.color.a, 0) << "gone within its second of fading";
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_EQ(gm.m_PlayerAvatars[1]->color.a, 1) << "the panel keeps its own";
}

}  // namespace
