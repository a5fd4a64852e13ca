#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Dropdown;
class Engine;
class Input;
class InputField;
class ModalLayer;
class Selectable;
class Widget;

// Engine-wide UI state and the UI's share of the input. Each frame, before the
// behaviours' Update, Process turns the primary pointer into presses, taps
// (down and up on the same control), drags and focus through the widget
// model's own hit test (SelectableAt), sends typed text to the focused input
// field, and moves or activates the selection from the keyboard: Tab and
// Shift+Tab step through the controls a press could reach now (none under a
// popup), in reading order; the arrows go to the selected control first (a
// list turns a page) and else to the nearest control that way; Page Up and
// Page Down go to the selected control; Return taps it. The wheel goes to the
// control under the mouse. Escape is left to behaviours (the phone's back
// key). Input stays readable by behaviours either way, unless a modal layer
// is up (ModalLayer): then it takes all of it.
class EventSystem {
 public:
  // A pointer must travel this far (pixels) before a drag begins.
  static constexpr float kDragThreshold = 10;

  // The control the player pressed or picked last. Null when nothing is
  // selected or the selected object has been destroyed.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* object) { selected_ = object; }

  // The input field that typing goes to; null when none.
  InputField* focusedInputField() const;
  // Moves the focus without ending any edit (see InputField for the player's way).
  void SetFocus(InputField* field);
  // The drop-down whose list is open; null when none.
  Dropdown* openDropdown() const;
  void SetOpenDropdown(Dropdown* dropdown);
  // The open list's option that Return would choose, moved by the arrows.
  int highlightedOption() const { return highlighted_; }

  // The control the pointer went down on and still holds (drawn pressed); null
  // when none, or when the press landed on no live control.
  Selectable* pressedSelectable() const;
  // The control under the mouse pointer (drawn hovered); null when none.
  Selectable* hoveredSelectable() const;

  // The layer that takes all input while it is up; null when none is, or the
  // one held is gone, disabled or on an inactive object. Setting another
  // replaces it; setting null lets go.
  ModalLayer* modal() const;
  void SetModal(ModalLayer* layer);

  // The control that takes the arrows and Return while nothing is selected
  // (a game board's square cursor), and the stop Tab passes between the last
  // control and the first. It needs no widget. It takes keys only while it is
  // interactive and no modal layer excludes it; otherwise the keys act as if
  // there were none. Null for none.
  Selectable* keyboardHome() const;
  void SetKeyboardHome(Selectable* home);

  // Runs the frame's UI input; Engine::Tick calls it.
  void Process(Engine& engine);

 private:
  struct PointerSample {
    bool present = false;
    bool began = false;
    bool ended = false;
    bool canceled = false;
    int finger = 0;
    Vector2 position{0, 0};
  };
  static constexpr int kMousePress = -1;
  PointerSample Sample(const Input& input) const;
  void Press(Engine& engine, const Vector2& at);
  void Hold(const Vector2& at);
  void Release(Engine& engine, const Vector2& at);
  void Cancel(const Vector2& at);

  // The control a press at the point reaches, within the modal layer if one is up.
  Selectable* Reach(const Engine& engine, const Vector2& at) const;
  // Whether a control may take input now: any without a modal layer, else its own.
  bool InModal(const GameObject* object) const;
  // Ends the edit, the open list and the press that lie outside a new modal layer.
  void LetGoOutside(const ModalLayer& layer);

  void ProcessKeys(Engine& engine);
  bool FieldKeys(Engine& engine, const Input& input);
  bool ListKeys(const Input& input);
  // The interactive controls in draw order, into nav_.
  void CollectControls(const Engine& engine);
  void Step(const Engine& engine, int step);
  void Navigate(const Engine& engine, const Vector2& direction);

  // The selected control when it may take keys now, else the keyboard home
  // when nothing is selected; null for neither.
  Selectable* KeyTarget(const Engine& engine) const;

  Ref<GameObject> selected_;
  Ref<Selectable> home_;
  Ref<InputField> focused_;
  Ref<Dropdown> open_;
  int highlighted_ = 0;
  Ref<Selectable> hovered_;
  Ref<ModalLayer> modal_;

  // The press in progress.
  bool pressing_ = false;
  int pressFinger_ = 0;  // the touch that pressed; kMousePress for the bare mouse
  Ref<Selectable> pressed_;
  int pressedOption_ = -1;  // the open list's row pressed, if the press is on one
  bool dragging_ = false;
  Vector2 pressAt_{0, 0};
  Vector2 lastAt_{0, 0};

  std::vector<Widget*> order_;  // buffers kept between frames
  std::vector<Selectable*> nav_;
};

}  // namespace engine
