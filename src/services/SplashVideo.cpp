#include "services/SplashVideo.h"

#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/Input.h"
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

void SplashVideo::Update() {
  if (player && engine().input().GoOnPressed()) {
    CheckOver(*player);
  }
}

void SplashVideo::CheckOver(engine::VideoPlayer& /*vp*/) {
  if (over_) {
    return;  // the clip ended as the player skipped it
  }
  over_ = true;
  StopCoroutine(call);
  engine().LoadScene(kNextScene);
}
