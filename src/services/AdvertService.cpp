#include "services/AdvertService.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

AdvertService* AdvertService::Of(engine::Engine& e, bool create) {
  if (auto* found = e.FindObjectOfType<AdvertService>()) {
    return found;
  }
  if (!create) {
    return nullptr;
  }
  auto& object = e.CreateObject("Advertisement");
  e.DontDestroyOnLoad(object);
  return &object.AddComponent<AdvertService>();
}

void AdvertService::Show() {
  if (!initialized) {
    engine::Log::Warning("no advert shown: adverts were not started");
    return;
  }
  if (!testMode) {
    engine::Log::Info("no advert shown: there is no advert network here, only test mode");
    return;
  }
  if (showing()) {
    return;  // one interstitial at a time
  }
  const HouseAdvert::Offer offer = NextOffer();
  ++shows_;
  shown_ = &HouseAdvert::Create(engine(), offer);
  engine::Log::Info(offer == HouseAdvert::Offer::Park ? "house advert shown: the park"
                                                      : "house advert shown: no adverts");
}

HouseAdvert::Offer AdvertService::NextOffer() const {
  const bool ownsPark =
      engine().hasPrefs() && engine().prefs().GetString("PlayerOwnsPark") == "true";
  if (ownsPark) {
    return HouseAdvert::Offer::NoAds;
  }
  return shows_ % 2 == 0 ? HouseAdvert::Offer::Park : HouseAdvert::Offer::NoAds;
}
