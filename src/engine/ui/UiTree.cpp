#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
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

}  // namespace

std::vector<Widget*> WidgetsInDrawOrder(const Engine& engine) {
  std::vector<Canvas*> roots = engine.FindObjectsOfType<Canvas>();
  std::erase_if(roots, [](const Canvas* c) { return c->rootCanvas() != c || !c->enabled(); });
  std::ranges::stable_sort(roots, {}, [](const Canvas* c) { return c->sortOrder; });
  std::vector<Widget*> out;
  for (const Canvas* root : roots) {
    Collect(root->gameObject(), out);
  }
  return out;
}

Selectable* SelectableAt(const Engine& engine, const Vector2& screenPoint) {
  const std::vector<Widget*> order = WidgetsInDrawOrder(engine);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Widget* w = *it;
    if (!w->raycastTarget || !w->screenRect().Contains(screenPoint)) {
      continue;
    }
    for (const Transform* t = &w->transform(); t; t = t->parent()) {
      if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) {
        return s;
      }
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace engine
