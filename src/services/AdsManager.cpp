#include "services/AdsManager.h"

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "services/Advertisement.h"

void AdsManager::Start() {
  instance() = this;
  Advertisement::Initialize(gameId, true);
}

void AdsManager::OnDestroy() {
  if (instance() == this) {
    instance() = nullptr;
  }
}

void AdsManager::InterstitialAds() {
  auto* engine = engine::Engine::CurrentOrNull();
  if (engine && engine->hasPrefs() && engine->prefs().GetString("PlayerOwnsNoAds") == "true") {
    return;
  }
  Advertisement::Show();
}

MatchFollowUp& AdsManager::FollowUp() {
  struct Advert final : MatchFollowUp {
    void InterstitialAds() override { AdsManager::InterstitialAds(); }
  };
  static Advert advert;
  return advert;
}
