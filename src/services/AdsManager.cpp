#include "services/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

void AdsManager::InterstitialAds() {
  auto* engine = engine::Engine::CurrentOrNull();
  if (engine && engine->hasPrefs() && engine->prefs().GetString("PlayerOwnsNoAds") == "true") {
    return;
  }
  engine::Log::Info("interstitial advert requested");
}
