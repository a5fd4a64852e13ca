/*
 * Hands the keyboard's presses and arrows to the cursor, refusing them while not interactive or
 * without a cursor.
 */
#include "match/BoardKeys.h"

#include "match/BoardCursor.h"

bool BoardKeys::OnPointerClick() {
  if (!IsInteractive() || !cursor) {
    return false;
  }
  cursor->Press();
  return true;
}

bool BoardKeys::OnMove(const engine::Vector2& direction) {
  return IsInteractive() && cursor && cursor->Move(direction);
}
