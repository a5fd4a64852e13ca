#pragma once

#include "engine/Object.h"
#include "engine/ui/Selectable.h"

class BoardCursor;

// The board as the keyboard reaches it: the event system's keyboard home in a
// match, so that the arrows and Return go to the square cursor while no
// control is selected.
class BoardKeys : public engine::Selectable {
 public:
  engine::Ref<BoardCursor> cursor;

  // Return: the cursor's square is tapped.
  bool OnPointerClick() override;
  // An arrow moves the cursor a square that way on screen.
  bool OnMove(const engine::Vector2& direction) override;
};
