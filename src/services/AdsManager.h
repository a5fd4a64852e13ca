#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "match/MatchContext.h"
#include "match/MatchResults.h"

namespace engine {
class GameObject;
}

// Adverts between matches: starts the advertising package when the menu
// starts, and shows an interstitial each time a match is left for the menu,
// unless the player bought the removal of adverts.
class AdsManager : public engine::Behaviour {
 public:
  static AdsManager*& instance() { return MatchContext::Current().adsManager; }

  // The advert network's identifier of this game: seven digits, from the settings.
  std::string gameId;
  std::string interstitialId = "Video";
  bool testMode = true;
  engine::GameObject* BannerScreen = nullptr;

  void Start() override;
  void OnDestroy() override;

  // Shows an interstitial unless "PlayerOwnsNoAds" is exactly "true".
  static void InterstitialAds();
  // The advert that follows a match left for the menu.
  static MatchFollowUp& FollowUp();
};
