#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "presentation/DisablePlayerAvatar.h"

namespace {

struct FadeCase {
  const char* name;
  double shownAt;  // when the avatar object is switched on; 0: active from the start
  double fadeSeconds;
  double dt;  // exact on the stepped clock
  float startAlpha;
};

class DisablePlayerAvatarTest : public ::testing::TestWithParam<FadeCase> {
 protected:
  engine::Engine engine;
};

TEST_P(DisablePlayerAvatarTest, StaysThreeSecondsThenFadesOut) {
  const FadeCase c = GetParam();
  const engine::Color tint{0.2f, 0.4f, 0.6f, c.startAlpha};
  engine::GameObject& object = engine.CreateObject("avatar");
  auto& image = object.AddComponent<engine::Image>();
  image.color = tint;
  auto& animator = object.AddComponent<engine::Animator>();
  animator.states = {"Shown", "FadeOut"};
  auto& avatar = object.AddComponent<DisablePlayerAvatar>();
  avatar.fadeSeconds = c.fadeSeconds;
  object.SetActive(c.shownAt == 0);

  const double eps = 1e-9;
  double startedAt = -1;  // the first frame the avatar is shown
  float previous = c.startAlpha;
  while (engine.time() < c.shownAt + 3 + c.fadeSeconds + 1) {
    if (!object.activeSelf() && engine.time() >= c.shownAt - eps) {
      object.SetActive(true);
    }
    engine.Tick(c.dt);
    if (startedAt < 0 && object.activeSelf()) {
      startedAt = engine.time();
    }
    const double t = engine.time();
    const float alpha = image.color.a;
    const double fadeFrom = startedAt < 0 ? 1e9 : startedAt + 3;
    EXPECT_EQ(animator.currentState(), t < fadeFrom - eps ? "Shown" : "FadeOut") << "at " << t;
    if (t < fadeFrom - eps || (t < fadeFrom + eps && c.fadeSeconds > 0)) {
      EXPECT_EQ(alpha, c.startAlpha) << "at " << t << " s";
    } else if (t >= fadeFrom + c.fadeSeconds - eps) {
      EXPECT_EQ(alpha, 0.0f) << "at " << t << " s";
    } else {
      EXPECT_LT(alpha, previous) << "at " << t << " s";
      if (std::abs(t - (fadeFrom + c.fadeSeconds / 2)) < eps) {
        EXPECT_NEAR(alpha, c.startAlpha / 2, 1e-4f) << "half way";
      }
    }
    previous = alpha;
    EXPECT_EQ(image.color.WithAlpha(tint.a), tint) << "only the alpha fades";
  }
  EXPECT_GE(startedAt, c.shownAt);
  EXPECT_EQ(image.color.a, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisablePlayerAvatarTest,
                         ::testing::Values(FadeCase{"OneSecondFade", 0, 1.0, 0.1, 1.0f},
                                           FadeCase{"ShownLater", 2.0, 1.0, 0.1, 1.0f},
                                           FadeCase{"ShortFadeFastFrames", 0, 0.5, 0.02, 1.0f},
                                           FadeCase{"FromPartlyFaded", 0, 1.0, 0.05, 0.8f},
                                           FadeCase{"NoFadeTime", 0, 0, 0.1, 1.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DisablePlayerAvatarPictureTest, PictureGoneMidFadeEndsTheFade) {
  engine::Engine engine;
  engine::GameObject& holder = engine.CreateObject("holder");
  engine::GameObject& picture = engine.CreateObject("picture");
  auto& image = picture.AddComponent<engine::Image>();
  auto& avatar = holder.AddComponent<DisablePlayerAvatar>();
  avatar.avatar = &image;

  while (engine.time() < 3.5) {
    engine.Tick(0.1);
  }
  EXPECT_LT(image.color.a, 1.0f) << "the picture set in the scene fades";
  engine.Destroy(picture);
  for (int i = 0; i < 20; ++i) {
    engine.Tick(0.1);
  }
  EXPECT_EQ(engine.Find("picture"), nullptr);
}

TEST(DisablePlayerAvatarPictureTest, PictureOrAnimatorGoneBeforeTheFadeIsSkipped) {
  for (const bool animatorGoes : {false, true}) {
    engine::Engine engine;
    engine::GameObject& holder = engine.CreateObject("holder");
    engine::GameObject& other = engine.CreateObject("other");
    auto& avatar = holder.AddComponent<DisablePlayerAvatar>();
    if (animatorGoes) {
      avatar.animator = &other.AddComponent<engine::Animator>();
    } else {
      avatar.avatar = &other.AddComponent<engine::Image>();
    }
    engine.Tick(0.1);
    engine.Destroy(other);
    while (engine.time() < 5) {
      engine.Tick(0.1);  // the fade's time comes with nothing left to fade
    }
    EXPECT_FALSE(avatar.avatar) << animatorGoes;
    EXPECT_FALSE(avatar.animator) << animatorGoes;
  }
}

}  // namespace
