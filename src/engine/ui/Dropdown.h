#pragma once

#include <string>
#include <vector>

#include "engine/ui/Listeners.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A choice of one option from a list. The value is always a valid index, or 0
// while there are no options.
class Dropdown : public Selectable {
 public:
  // Fires with the new index whenever the value changes, by code or by a pick.
  Listeners<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  // Keeps the value within the new list, quietly: nothing was picked.
  void options(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions() { options({}); }

  int value() const { return value_; }
  // Clamped to the options.
  void value(int index) { Set(index, true); }
  void SetValueWithoutNotify(int index) { Set(index, false); }
  // The chosen option's text; empty while there are no options.
  std::string captionText() const;

  // The player's pick from the open list: selects the control and sets the
  // value, only while interactive. Returns whether the pick acted.
  bool Choose(int index);

  // The open list. A tap opens it; a tap on an option chooses that option and
  // closes it, and a tap anywhere else only closes it. One list is open at a time.
  bool expanded() const;
  // Opens the list (selecting the control), only while interactive; returns whether it did.
  bool Show();
  void Hide();
  // A tap opens the list.
  bool OnPointerClick() override { return Show(); }
  // Option i's row in screen pixels: rows as tall as the control, under it, or
  // above it when they would leave the bottom of the screen. The backend draws
  // the open list here, so drawing and hit-testing agree.
  Rect ItemRect(int index) const;
  // The option whose row holds the point while the list is open; -1 for none.
  int ItemAt(const Vector2& screenPoint) const;

 private:
  void Set(int index, bool notify);
  int Clamp(int index) const;

  std::vector<std::string> options_;
  int value_ = 0;
};

}  // namespace engine
