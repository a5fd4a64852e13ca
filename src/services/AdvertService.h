#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "services/HouseAdvert.h"

// The advertising package's state for one run: what it was started with and
// the interstitial on screen. Its object survives every scene load.
class AdvertService : public engine::Behaviour {
 public:
  // The running engine's service; created (surviving loads) when `create` is set.
  static AdvertService* Of(engine::Engine& e, bool create);

  bool initialized = false;
  bool testMode = false;
  std::string gameId;

  // Puts up the house advert unless one is up; see Advertisement::Show.
  void Show();
  bool showing() const { return shown_.get() != nullptr; }
  // What the next house advert offers: something the player does not own yet,
  // the park and the removal of adverts taking turns while both are for sale.
  HouseAdvert::Offer NextOffer() const;

 private:
  engine::Ref<HouseAdvert> shown_;
  int shows_ = 0;
};
