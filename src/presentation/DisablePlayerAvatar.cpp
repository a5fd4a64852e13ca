#include "presentation/DisablePlayerAvatar.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

void DisablePlayerAvatar::Start() {
  if (!animator) {
    animator = gameObject().GetComponent<engine::Animator>();
  }
  if (!avatar) {
    avatar = gameObject().GetComponent<engine::Image>();
  }
  if (avatar && source) {
    avatar->sprite = source->sprite;
  }
  Invoke([this] { FadeOut(); }, kShownSeconds);
}

void DisablePlayerAvatar::FadeOut() {
  if (auto* player = animator.get()) {
    player->Play("FadeOut");
  }
  if (fading_) {
    StopCoroutine(fading_);
  }
  fading_ = StartCoroutine(Fade());
}

engine::Routine DisablePlayerAvatar::Fade() {
  const engine::Ref<engine::Image> image = avatar;
  if (!image) {
    co_return;
  }
  const float from = image->color.a;
  // Counted in the stepped clock's whole microseconds, so that frames add up
  // to the fade's length exactly.
  engine::Scheduler& clock = engine().scheduler();
  const engine::Micros length = engine::ToMicros(fadeSeconds);
  const engine::Micros began = clock.now();
  for (engine::Micros elapsed = 0; elapsed < length; elapsed = clock.now() - began) {
    image->color.a = from * (1.0f - static_cast<float>(elapsed) / static_cast<float>(length));
    co_await engine::NextFrame{};
    if (!image) {
      co_return;
    }
  }
  image->color.a = 0;
  // Gone for good: nothing left to draw over, or to be counted in the layout.
  image->gameObject().SetActive(false);
}
