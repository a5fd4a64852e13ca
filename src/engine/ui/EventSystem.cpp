#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputFeed.h"
#include "engine/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

// The nearest enclosing control that scrolls when dragged (a list holding
// tappable rows); null when there is none.
Selectable* DraggedInstead(const Selectable& pressed) {
  for (const Transform* up = pressed.transform().parent(); up; up = up->parent()) {
    Selectable* s = up->gameObject()->GetComponent<Selectable>();
    if (s && s->wantsDrag() && s->IsInteractive()) {
      return s;
    }
  }
  return nullptr;
}

}  // namespace

InputField* EventSystem::focusedInputField() const {
  return focused_.get();
}

void EventSystem::SetFocus(InputField* field) {
  focused_ = field;
}

Dropdown* EventSystem::openDropdown() const {
  return open_.get();
}

void EventSystem::SetOpenDropdown(Dropdown* dropdown) {
  open_ = dropdown;
  highlighted_ = dropdown ? dropdown->value() : 0;
}

Selectable* EventSystem::pressedSelectable() const {
  return pressing_ ? pressed_.get() : nullptr;
}

Selectable* EventSystem::hoveredSelectable() const {
  return hovered_.get();
}

ModalLayer* EventSystem::modal() const {
  ModalLayer* layer = modal_.get();
  return layer && layer->isActiveAndEnabled() && !layer->gameObject().destroyPending() ? layer
                                                                                       : nullptr;
}

void EventSystem::SetModal(ModalLayer* layer) {
  modal_ = layer;
}

bool EventSystem::InModal(const GameObject* object) const {
  const ModalLayer* layer = modal();
  return !layer || (object && layer->Holds(*object));
}

Selectable* EventSystem::Reach(const Engine& engine, const Vector2& at) const {
  Selectable* s = SelectableAt(engine, at);
  return s && InModal(&s->gameObject()) ? s : nullptr;
}

void EventSystem::LetGoOutside(const ModalLayer& layer) {
  if (InputField* f = focused_.get(); f && !layer.Holds(f->gameObject())) {
    f->DeactivateInputField();
    focused_ = nullptr;
  }
  if (Dropdown* d = open_.get(); d && !layer.Holds(d->gameObject())) {
    d->Hide();
    open_ = nullptr;
  }
  // A finger held on a control beneath stays down, but its release taps nothing.
  if (Selectable* s = pressed_.get(); pressing_ && s && !layer.Holds(s->gameObject())) {
    if (dragging_) {
      s->OnEndDrag(lastAt_);
    }
    dragging_ = false;
    pressed_ = nullptr;
    pressedOption_ = -1;
  }
}

EventSystem::PointerSample EventSystem::Sample(const Input& input) const {
  PointerSample s;
  if (pressing_ && pressFinger_ == kMousePress) {
    s.present = input.GetMouseButton(0) || input.GetMouseButtonUp(0);
    s.ended = input.GetMouseButtonUp(0);
    s.finger = kMousePress;
    s.position = input.mousePosition();
    return s;
  }
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.fingerId == Input::kZoomFingerA || t.fingerId == Input::kZoomFingerB) {
      continue;
    }
    const bool match = pressing_ ? t.fingerId == pressFinger_ : t.phase == TouchPhase::Began;
    if (match) {
      s.present = true;
      s.began = t.phase == TouchPhase::Began;
      s.ended = t.phase == TouchPhase::Ended;
      s.canceled = t.phase == TouchPhase::Canceled;
      s.finger = t.fingerId;
      s.position = t.position;
      return s;
    }
  }
  // Without touches the bare mouse stands in for one (tests that press buttons).
  if (!pressing_ && input.touchCount() == 0 && input.GetMouseButtonDown(0)) {
    s.present = s.began = true;
    s.ended = input.GetMouseButtonUp(0);
    s.finger = kMousePress;
    s.position = input.mousePosition();
  }
  return s;
}

void EventSystem::Process(Engine& engine) {
  const Input& input = engine.input();
  // Controls that went away or stopped taking input let go of their state.
  if (InputField* f = focused_.get(); f && !f->IsInteractive()) {
    focused_ = nullptr;
  }
  if (Dropdown* d = open_.get(); d && !d->IsInteractive()) {
    open_ = nullptr;
  }
  ModalLayer* layer = modal();
  if (layer) {
    LetGoOutside(*layer);
  }

  const PointerSample s = Sample(input);
  if (pressing_ && !s.present) {
    Cancel(lastAt_);  // the touch vanished without ending
  } else if (pressing_) {
    if (s.canceled) {
      Cancel(s.position);
    } else {
      Hold(s.position);
      if (s.ended) {
        Release(engine, s.position);
      }
    }
  } else if (s.began) {
    pressFinger_ = s.finger;
    Press(engine, s.position);
    if (s.ended) {
      Release(engine, s.position);  // the bare mouse went down and up in one frame
    }
  }
  hovered_ = Reach(engine, input.mousePosition());
  if (const float wheel = input.GetAxis("Mouse ScrollWheel"); wheel != 0 && !open_.get()) {
    if (Selectable* over = hovered_.get(); over && over->IsInteractive()) {
      // Over a row that does not scroll, the list it lies in does.
      const float steps = wheel / InputFeed::kScrollAxisPerStep;
      if (Selectable* list = over->OnScroll(steps) ? nullptr : DraggedInstead(*over)) {
        list->OnScroll(steps);
      }
    }
  }
  ProcessKeys(engine);
  if (layer) {
    engine.input().Block();
  }
}

void EventSystem::Press(Engine& engine, const Vector2& at) {
  pressing_ = true;
  dragging_ = false;
  pressAt_ = lastAt_ = at;
  pressed_ = nullptr;
  pressedOption_ = -1;
  if (Dropdown* open = open_.get()) {
    // An open list takes the press: on an option to choose it, elsewhere to close.
    pressedOption_ = open->ItemAt(at);
    if (pressedOption_ >= 0) {
      pressed_ = open;
    } else {
      open->Hide();
    }
    return;
  }
  Selectable* target = Reach(engine, at);
  if (InputField* field = focused_.get(); field && field != target) {
    field->DeactivateInputField();
  }
  if (target && target->IsInteractive()) {
    pressed_ = target;
  }
}

void EventSystem::Hold(const Vector2& at) {
  Selectable* target = pressed_.get();
  const bool travelled = glm::distance(at, pressAt_) >= kDragThreshold;
  // A press on a row that travels drags the list the row lies in, as on a
  // phone; the row is then not tapped.
  if (target && pressedOption_ < 0 && !target->wantsDrag() && !dragging_ && travelled) {
    if (Selectable* list = DraggedInstead(*target)) {
      pressed_ = target = list;
    }
  }
  if (target && pressedOption_ < 0 && target->wantsDrag()) {
    if (!dragging_ && travelled) {
      dragging_ = true;
      target->OnBeginDrag(pressAt_);
      lastAt_ = pressAt_;
    }
    if (dragging_ && at != lastAt_) {
      target->OnDrag(at, at - lastAt_);
    }
  }
  lastAt_ = at;
}

void EventSystem::Release(Engine& engine, const Vector2& at) {
  Ref<Selectable> target = pressed_;
  const bool dragged = dragging_;
  const int option = pressedOption_;
  pressing_ = dragging_ = false;
  pressed_ = nullptr;
  pressedOption_ = -1;
  Selectable* s = target.get();
  if (!s) {
    return;
  }
  if (dragged) {
    s->OnEndDrag(at);
  } else if (option >= 0) {
    auto* list = static_cast<Dropdown*>(s);
    if (list->ItemAt(at) == option) {
      list->Choose(option);
      list->Hide();
    }
  } else if (Reach(engine, at) == s) {
    s->OnPointerClick();
  }
}

void EventSystem::Cancel(const Vector2& at) {
  if (Selectable* s = pressed_.get(); s && dragging_) {
    s->OnEndDrag(at);
  }
  pressing_ = dragging_ = false;
  pressed_ = nullptr;
  pressedOption_ = -1;
}

}  // namespace engine
