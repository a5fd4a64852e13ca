#include "engine/ui/UiTree.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

void Collect(const GameObject& object, std::vector<Widget*>& out) {
  if (!object.activeInHierarchy() || object.destroyPending()) {
    return;
  }
  // A disabled widget is not drawn, but its children are.
  if (auto* w = object.GetComponent<Widget>(); w && w->enabled()) {
    out.push_back(w);
  }
  for (const Transform* child : object.transform().children()) {
    Collect(*child->gameObject(), out);
  }
}

bool IsDrawnRoot(const Canvas* c) {
  return c->isActiveAndEnabled() && !c->gameObject().destroyPending() && c->rootCanvas() == c;
}

// The hit test runs every frame: its buffer lives on.
thread_local std::vector<Widget*> t_order;

// The topmost raycast target under the point; null when none.
const Widget* TargetAt(const Engine& engine, const Vector2& screenPoint) {
  WidgetsInDrawOrder(engine, t_order);
  for (auto it = t_order.rbegin(); it != t_order.rend(); ++it) {
    if ((*it)->raycastTarget && (*it)->screenRect().Contains(screenPoint)) {
      return *it;
    }
  }
  return nullptr;
}

}  // namespace

void WidgetsInDrawOrder(const Engine& engine, std::vector<Widget*>& out) {
  out.clear();
  // Canvases are few: pick them in sort order without a sorted copy. Each
  // round takes the lowest sort order above the last one drawn.
  const auto& canvases = engine.canvases();
  bool any = false;
  int last = 0;
  while (true) {
    bool found = false;
    int next = 0;
    for (const Canvas* c : canvases) {
      if (IsDrawnRoot(c) && (!any || c->sortOrder > last) && (!found || c->sortOrder < next)) {
        next = c->sortOrder;
        found = true;
      }
    }
    if (!found) {
      return;
    }
    for (const Canvas* c : canvases) {
      if (IsDrawnRoot(c) && c->sortOrder == next) {
        Collect(c->gameObject(), out);
      }
    }
    any = true;
    last = next;
  }
}

std::vector<Widget*> WidgetsInDrawOrder(const Engine& engine) {
  std::vector<Widget*> out;
  WidgetsInDrawOrder(engine, out);
  return out;
}

Selectable* SelectableAt(const Engine& engine, const Vector2& screenPoint) {
  if (Dropdown* open = engine.eventSystem().openDropdown();
      open && open->ItemAt(screenPoint) >= 0) {
    return open;
  }
  const Widget* w = TargetAt(engine, screenPoint);
  for (const Transform* t = w ? &w->transform() : nullptr; t; t = t->parent()) {
    if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) {
      return s;
    }
  }
  return nullptr;
}

bool IsPointerOverUi(const Engine& engine, const Vector2& screenPoint) {
  if (engine.eventSystem().modal()) {
    return true;  // a modal layer takes the whole screen's presses
  }
  if (Dropdown* open = engine.eventSystem().openDropdown();
      open && open->ItemAt(screenPoint) >= 0) {
    return true;
  }
  return TargetAt(engine, screenPoint) != nullptr;
}

}  // namespace engine
