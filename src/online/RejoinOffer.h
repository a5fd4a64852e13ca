#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "online/SeatTicket.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The menu's offer to go back to an online match the game was killed in,
// while the service still keeps its seat: once the home panel shows, a
// stored seat is offered once. Going back takes the seat and loads the
// match with its moves; declining forgets the seat, and the match is lost
// when the service lets it go.
class RejoinOffer : public engine::Behaviour {
 public:
  engine::GameObject* popup = nullptr;
  engine::Text* note = nullptr;
  engine::GameObject* homePanel = nullptr;

  // Offers a kept seat once the home panel is shown; counts its time down.
  void Update() override;
  void Accept();
  void Decline();

 private:
  void Close();

  bool looked_ = false;
  std::optional<SeatTicket> pending_;
};
