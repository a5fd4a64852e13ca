#include "services/SplashVideo.h"

#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/RawImage.h"

void SplashVideo::Start() {
  call = StartCoroutine(PlaySplash());
}

engine::Routine SplashVideo::PlaySplash() {
  player->Prepare();
  if (!player->isPrepared()) {
    // Once: after the wait the clip plays whether or not it is ready.
    co_await engine::WaitForSeconds{kPrepareWait};
  }
  player->Play();
  renderTex->color = engine::Color{1, 1, 1, 1};
  renderTex->texture = player->texture();
  player->loopPointReached.AddListener([this](engine::VideoPlayer& vp) { CheckOver(vp); });
}

void SplashVideo::CheckOver(engine::VideoPlayer& /*vp*/) {
  StopCoroutine(call);
  engine().LoadScene(kNextScene);
}
