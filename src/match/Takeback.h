#pragma once

#include <cstddef>

#include "engine/Behaviour.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class GamePlayManager;

// Takes moves back in an offline match against the computer, as often as the
// player likes, back to the start: a press takes back the player's last move
// and the computer's answer (only the player's while the computer still
// thinks, which ends its turn unplayed). The board is set up from the start
// again with the moves before played on it, so pieces, captured rows, pawns'
// axes and first steps, castling rights and promotions are as they were then.
// The clocks keep what they show; the player's runs on. Backspace presses too.
// Not once the match has ended, nor while a promotion waits for its piece.
class Takeback : public engine::Behaviour {
 public:
  engine::GameObject* button = nullptr;  // shown in a running match against the computer
  engine::Image* icon = nullptr;         // dimmed while there is nothing to take back

  void Start() override;
  // Shows the button and whether it may be pressed; takes Backspace.
  void Update() override;
  // Takes back; false, with nothing changed, when a takeback is not possible.
  bool Press();
  // Whether a press would take something back now.
  bool Possible() const;
  // How many of `moves` logged moves a takeback keeps: those before the
  // player's last move (white's, the player's side against the computer).
  static std::size_t Kept(std::size_t moves) { return moves == 0 ? 0 : (moves - 1) / 2 * 2; }

 private:
  bool AgainstTheComputer() const;

  GamePlayManager* match_ = nullptr;
};
