#pragma once

// What a player would call a broken layout, on the screen as it stands: a
// widget off the screen, a control on top of another, a text outside its rect
// or running into another text, a control's face or a picture. Texts are
// measured with the DejaVu fonts the renderer draws with, laid out exactly as
// it lays them out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/backend/sdl_gl/Fonts.h"
#include "engine/backend/sdl_gl/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace layout {

using engine::Rect;

inline bool Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
  return w > 1 && h > 1;
}

inline std::string Describe(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.min.x << ", " << r.min.y << ") " << r.size.x << " x " << r.size.y;
  return s.str();
}

// The panel or popup a widget belongs to: its ancestor right under the canvas.
inline const engine::GameObject* Root(const engine::GameObject& o) {
  const engine::GameObject* at = &o;
  while (at->transform().parent() && at->transform().parent()->parent()) {
    at = at->transform().parent()->gameObject();
  }
  return at;
}

inline bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& of) {
  for (const engine::Transform* t = of.transform().parent(); t; t = t->parent()) {
    if (t->gameObject() == &maybe) {
      return true;
    }
  }
  return false;
}

// Checks the screen of `size` pixels; `what` names it in failures. The menus
// show one panel at a time, so only widgets of one panel (the canvas's child
// they hang under) are held apart; `acrossPanels` holds apart all of them, as
// a match's panels and controls show together.
inline void Check(const engine::Engine& engine, engine::Fonts& fonts, engine::Vector2 size,
                  const std::string& what, bool acrossPanels = false) {
  SCOPED_TRACE(what);
  auto together = [acrossPanels](const engine::GameObject& a, const engine::GameObject& b) {
    return acrossPanels || Root(a) == Root(b);
  };
  const std::vector<engine::Widget*> widgets = engine::WidgetsInDrawOrder(engine);
  std::vector<const engine::Widget*> controls, faces, pictures;
  struct Ink {
    const engine::Text* text;
    Rect box;
  };
  std::vector<Ink> inks;
  for (const engine::Widget* w : widgets) {
    const engine::GameObject& o = w->gameObject();
    const Rect r = w->screenRect();
    const bool fullScreen = r.size.x >= size.x - 1 && r.size.y >= size.y - 1;
    if (!fullScreen && !o.GetComponent<engine::Canvas>()) {
      EXPECT_TRUE(r.min.x >= -1 && r.min.y >= -1 && r.max().x <= size.x + 1 &&
                  r.max().y <= size.y + 1)
          << o.name << " reaches off the screen: " << Describe(r);
    }
    if (o.GetComponent<engine::Selectable>() && w == o.GetComponent<engine::Widget>()) {
      controls.push_back(w);
    }
    // A control drawn with a face; a bare area (the history's rows) may hold a text.
    if (o.GetComponent<engine::Selectable>() && dynamic_cast<const engine::Image*>(w)) {
      faces.push_back(w);
    }
    if (auto* image = dynamic_cast<const engine::Image*>(w);
        image && image->sprite && !image->sprite->name.starts_with("UI/")) {
      pictures.push_back(w);
    }
    if (auto* text = dynamic_cast<const engine::Text*>(w); text && !text->text.empty()) {
      const float scale = text->rootCanvas()->ScaleFactor(size);
      const engine::TextBlock block = engine::LayOutText(fonts, *text, r, scale);
      EXPECT_TRUE(block.fits) << o.name << " '" << text->text << "' needs " << Describe(block.ink)
                              << " in " << Describe(r);
      inks.push_back({text, block.ink});
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const engine::GameObject &a = controls[i]->gameObject(), &b = controls[j]->gameObject();
      if (together(a, b) && !IsAncestor(a, b) && !IsAncestor(b, a)) {
        EXPECT_FALSE(Overlap(controls[i]->screenRect(), controls[j]->screenRect()))
            << a.name << " and " << b.name << " lie on each other";
      }
    }
  }
  for (std::size_t i = 0; i < inks.size(); ++i) {
    const engine::GameObject& t = inks[i].text->gameObject();
    for (std::size_t j = i + 1; j < inks.size(); ++j) {
      const engine::GameObject& u = inks[j].text->gameObject();
      if (together(t, u)) {
        EXPECT_FALSE(Overlap(inks[i].box, inks[j].box))
            << "the texts of " << t.name << " and " << u.name << " run into each other";
      }
    }
    for (const std::vector<const engine::Widget*>* others : {&faces, &pictures}) {
      for (const engine::Widget* w : *others) {
        const engine::GameObject& c = w->gameObject();
        if (together(c, t) && !IsAncestor(c, t)) {
          EXPECT_FALSE(Overlap(inks[i].box, w->screenRect()))
              << "the text of " << t.name << " runs into " << c.name;
        }
      }
    }
  }
}

}  // namespace layout
