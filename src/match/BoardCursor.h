#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefab.h"

namespace engine {
class GameObject;
}

class BoardKeys;
class GamePlayManager;

// Play by keyboard: a square cursor the arrows move and Return taps, as a
// finger would tap its square (select a piece, then its target). It shows from
// the first arrow key on, follows the finger's taps, and takes the keys only
// while the board would take a tap. It must sit on the match's object.
class BoardCursor : public engine::Behaviour {
 public:
  engine::Prefab m_CursorMarker;

  // Makes the marker (hidden) and becomes the keyboard's home.
  void Start() override;
  // Keeps the keys and the marker to the times the board takes taps, as the
  // frame's behaviours left them (a popup opened this frame holds the next
  // frame's keys).
  void LateUpdate() override;
  void OnDestroy() override;

  // Moves the cursor one square the way `screenDirection` points on screen
  // (up is +y), as the view stands now; the first press only shows it.
  // Returns whether it took the key (always, while the board takes keys).
  bool Move(const engine::Vector2& screenDirection);
  // Taps the cursor's square.
  void Press();
  // The square a finger tapped: the cursor goes there, and the keys come back
  // to the board from any control they were on.
  void Follow(int x, int y);

  int x() const { return x_; }
  int y() const { return y_; }
  bool shown() const { return shown_; }
  engine::GameObject* marker() const { return marker_.get(); }

 private:
  GamePlayManager* Match() const;
  void Place();

  int x_ = 4;
  int y_ = 0;
  bool shown_ = false;
  bool placed_ = false;  // on the local king's square at the first frame
  engine::Ref<engine::GameObject> marker_;
  engine::Ref<BoardKeys> keys_;
};
