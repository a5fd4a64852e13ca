// Keyboard input of the event system: typing into the focused field, the open
// list's arrows, and moving and activating the selection.
#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// Held keys repeat on the platform; editing and moving follow the repeats.
bool Pressed(const Input& input, std::string_view key) {
  return input.GetKeyDown(key) || input.GetKeyRepeat(key);
}

bool Submit(const Input& input) {
  return input.GetKeyDown("return") || input.GetKeyDown("keypad enter");
}

bool Shift(const Input& input) {
  return input.GetKey("left shift") || input.GetKey("right shift");
}

Vector2 CentreOf(const Selectable& s) {
  const Widget* w = s.widget();
  return w ? w->screenRect().center() : Vector2(0, 0);
}

// Only what a finger could press: a control that a popup or a panel covers is
// out of reach until it is uncovered, and so is all beneath a modal layer.
bool Reachable(const Engine& engine, const Selectable& s) {
  const Widget* w = s.widget();
  const ModalLayer* layer = engine.eventSystem().modal();
  if (!w || (layer && !layer->Holds(s.gameObject()))) {
    return false;
  }
  // A list's own rows lie over it and are the list to a finger.
  const Selectable* hit = SelectableAt(engine, w->screenRect().center());
  for (const Transform* at = hit ? &hit->transform() : nullptr; at; at = at->parent()) {
    if (at == &s.transform()) {
      return true;
    }
  }
  return false;
}

}  // namespace

Selectable* EventSystem::keyboardHome() const {
  Selectable* home = home_.get();
  const ModalLayer* layer = modal();
  return home && home->IsInteractive() && (!layer || layer->Holds(home->gameObject())) ? home
                                                                                       : nullptr;
}

void EventSystem::SetKeyboardHome(Selectable* home) {
  home_ = home;
}

Selectable* EventSystem::KeyTarget(const Engine& engine) const {
  if (GameObject* object = selected_.get()) {
    Selectable* s = object->GetComponent<Selectable>();
    if (s && s->IsInteractive() && Reachable(engine, *s)) {
      return s;
    }
  }
  // Nothing selected, or the selection gone out of reach.
  return keyboardHome();
}

void EventSystem::ProcessKeys(Engine& engine) {
  const Input& input = engine.input();
  if (ModalLayer* layer = modal(); layer && input.GetKeyDown("escape")) {
    layer->onCancel.Invoke();
    return;
  }
  if (FieldKeys(engine, input) || ListKeys(input)) {
    return;
  }
  static constexpr struct {
    const char* key;
    float x, y;
  } kArrows[] = {{"up", 0, 1}, {"down", 0, -1}, {"left", -1, 0}, {"right", 1, 0}};
  if (Pressed(input, "tab")) {
    Step(engine, Shift(input) ? -1 : 1);
    return;
  }
  for (const auto& arrow : kArrows) {
    if (Pressed(input, arrow.key)) {
      // The selected control may use the arrow itself (a list turns a page).
      Selectable* s = KeyTarget(engine);
      if (!s || !s->OnMove({arrow.x, arrow.y})) {
        Navigate(engine, {arrow.x, arrow.y});
      }
      return;
    }
  }
  for (const auto& [key, pages] : {std::pair{"pageup", -1}, std::pair{"pagedown", 1}}) {
    if (Pressed(input, key)) {
      if (Selectable* s = selected_.get() ? selected_->GetComponent<Selectable>() : nullptr;
          s && s->IsInteractive() && Reachable(engine, *s)) {
        s->OnPage(pages);
      }
      return;
    }
  }
  if (Submit(input)) {
    if (Selectable* s = KeyTarget(engine)) {
      s->OnPointerClick();
      return;
    }
    // Nothing selected, or what was is hidden or a popup now covers it (out of
    // reach, as for a finger): Return first selects the first control on top.
    CollectControls(engine);
    if (!nav_.empty()) {
      nav_.front()->Select();
    }
  }
}

bool EventSystem::FieldKeys(Engine& engine, const Input& input) {
  InputField* field = focused_.get();
  if (!field) {
    return false;
  }
  if (!input.text().empty()) {
    field->Type(input.text());
  }
  if (Pressed(input, "backspace")) {
    field->Backspace();
  }
  if (Submit(input) && field->multiLine) {
    field->NewLine();
  } else if (Submit(input)) {
    field->DeactivateInputField();
  } else if (Pressed(input, "tab")) {
    field->DeactivateInputField();
    Step(engine, Shift(input) ? -1 : 1);
  }
  return true;  // while editing, the keys belong to the field
}

bool EventSystem::ListKeys(const Input& input) {
  Dropdown* list = open_.get();
  if (!list) {
    return false;
  }
  const int last = static_cast<int>(list->options().size()) - 1;
  if (Pressed(input, "up") && highlighted_ > 0) {
    --highlighted_;
  } else if (Pressed(input, "down") && highlighted_ < last) {
    ++highlighted_;
  } else if (Submit(input)) {
    list->Choose(highlighted_);
    list->Hide();
  } else if (Pressed(input, "tab")) {
    list->Hide();
  }
  return true;
}

void EventSystem::CollectControls(const Engine& engine) {
  WidgetsInDrawOrder(engine, order_);
  nav_.clear();
  for (Widget* w : order_) {
    auto* s = w->gameObject().GetComponent<Selectable>();
    if (!s || !s->IsInteractive()) {
      continue;
    }
    if (Reachable(engine, *s)) {
      nav_.push_back(s);
    }
  }
  // Reading order: rows from the top, each row from the left. A control whose
  // centre lies within the first one's height belongs to its row.
  std::sort(nav_.begin(), nav_.end(), [](const Selectable* a, const Selectable* b) {
    return CentreOf(*a).y > CentreOf(*b).y;
  });
  for (auto row = nav_.begin(); row != nav_.end();) {
    const Widget* first = (*row)->widget();
    const float bottom = CentreOf(**row).y - first->screenRect().size.y * 0.5f;
    auto end = std::find_if(row + 1, nav_.end(),
                            [bottom](const Selectable* s) { return CentreOf(*s).y < bottom; });
    std::sort(row, end, [](const Selectable* a, const Selectable* b) {
      return CentreOf(*a).x < CentreOf(*b).x;
    });
    row = end;
  }
}

void EventSystem::Step(const Engine& engine, int step) {
  CollectControls(engine);
  if (nav_.empty()) {
    return;
  }
  const int n = static_cast<int>(nav_.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (&nav_[i]->gameObject() == selected_.get()) {
      at = i;
    }
  }
  // The keyboard home is the stop between the last control and the first.
  if (keyboardHome() && at >= 0 && (at + step >= n || at + step < 0)) {
    selected_ = nullptr;
    return;
  }
  const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  nav_[next]->Select();
}

void EventSystem::Navigate(const Engine& engine, const Vector2& direction) {
  CollectControls(engine);
  const Selectable* from = nullptr;
  for (const Selectable* s : nav_) {
    if (&s->gameObject() == selected_.get()) {
      from = s;
    }
  }
  if (!from) {
    if (!nav_.empty()) {
      nav_.front()->Select();
    }
    return;
  }
  // The nearest control ahead, sideways distance counting double.
  const Vector2 origin = CentreOf(*from);
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (Selectable* s : nav_) {
    const Vector2 v = CentreOf(*s) - origin;
    const float ahead = glm::dot(v, direction);
    if (s == from || ahead <= 0) {
      continue;
    }
    const float score = ahead + 2 * glm::length(v - direction * ahead);
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (best) {
    best->Select();
  }
}

}  // namespace engine
