#pragma once

#include "engine/Behaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The interstitial of test mode: a full-screen advert of our own for something
// the shop sells. It lies over every canvas, takes all input while it is up,
// survives scene loads, and lets itself be closed (its button, or Escape) only
// once `closeAfterSeconds` of the stepped clock have passed. A button takes the
// player to the shop.
class HouseAdvert : public engine::Behaviour {
 public:
  enum class Offer { Park, NoAds };

  static constexpr double kCloseAfterSeconds = 5;
  static constexpr int kSortOrder = 1000;  // above every scene's canvases

  // Builds the advert on a new object of its own, surviving loads, and puts it up.
  static HouseAdvert& Create(engine::Engine& e, Offer offer);

  double closeAfterSeconds = kCloseAfterSeconds;

  Offer offer() const { return offer_; }
  bool closable() const;
  // Seconds until it may be closed; 0 once it may.
  double secondsLeft() const;
  // Takes the advert down when it may be closed; returns whether it did.
  bool Close();
  // Closes the advert and opens the menu's shop, when the menu is there.
  void OpenShop();

  void Update() override;
  void OnDestroy() override;

 private:
  void Build(Offer offer);
  void ShowCountdown();
  // Lays the card out for the screen's way round.
  void Arrange();

  Offer offer_ = Offer::NoAds;
  double shownAt_ = 0;
  bool closing_ = false;
  bool arranged_ = false;
  bool upright_ = false;
  engine::Text* countdown_ = nullptr;
  engine::GameObject* closeButton_ = nullptr;
  engine::GameObject* shopButton_ = nullptr;
};
