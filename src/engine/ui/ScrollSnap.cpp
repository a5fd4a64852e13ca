#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {
ScrollSnap* g_lastStarted = nullptr;
}  // namespace

ScrollSnap* ScrollSnap::lastStarted() {
  return g_lastStarted;
}

ScrollSnap::~ScrollSnap() {
  if (g_lastStarted == this) {
    g_lastStarted = nullptr;
  }
}

std::vector<Widget*> ScrollSnap::Pages() const {
  std::vector<Widget*> pages;
  for (Transform* child : transform().children()) {
    if (auto* w = child->gameObject()->GetComponent<Widget>()) {
      pages.push_back(w);
    }
  }
  return pages;
}

int ScrollSnap::pageCount() const {
  return static_cast<int>(Pages().size());
}

void ScrollSnap::OnEnable() {
  g_lastStarted = this;
  // A list shown afresh opens on its start page, standing still.
  if (gliding_) {
    engine().scheduler().Stop(glide_);
    gliding_ = false;
  }
  dragging_ = false;
  current_ = std::clamp(startingScreen, 0, std::max(0, pageCount() - 1));
  pull_ = 0;
  restSignalled_ = false;
  Layout();
  Settle();
}

void ScrollSnap::OnDisable() {
  // A glide cut short by hiding the list ends where it was going; the list
  // announces its rest when it shows again.
  if (gliding_) {
    engine().scheduler().Stop(glide_);
  }
  gliding_ = dragging_ = false;
  pull_ = 0;
}

void ScrollSnap::GoToScreen(int page) {
  const int count = pageCount();
  const int target = count == 0 ? 0 : std::clamp(page, 0, count - 1);
  // The pages start from where they stand, whatever page they stood for.
  pull_ += static_cast<float>(target - current_) * pageSpacing;
  current_ = target;
  if (pull_ == 0 && !gliding_) {
    Layout();
    Settle();  // already there: a rest only when something moved before
    return;
  }
  if (!isActiveAndEnabled() || snapSeconds <= 0) {
    if (gliding_) {
      engine().scheduler().Stop(glide_);
      gliding_ = false;
    }
    pull_ = 0;
    restSignalled_ = false;
    Layout();
    Settle();
    return;
  }
  glideFrom_ = pull_;
  glideStart_ = engine().time();
  Moved();
  Layout();
  if (!gliding_) {
    gliding_ = true;
    glide_ = engine().scheduler().Start(this, Glide());
  }
}

Routine ScrollSnap::Glide() {
  while (true) {
    co_await NextFrame{};
    const double t = (engine().time() - glideStart_) / snapSeconds;
    if (t >= 1) {
      break;
    }
    // Ease out: quick at first, gentle into the rest.
    const double left = 1 - t;
    pull_ = glideFrom_ * static_cast<float>(left * left * left);
    Layout();
  }
  gliding_ = false;
  pull_ = 0;
  Layout();
  Settle();
}

void ScrollSnap::Moved() {
  restSignalled_ = false;
  onMoved.Invoke();
}

void ScrollSnap::Settle() {
  if (!restSignalled_ && !dragging_ && !gliding_) {
    restSignalled_ = true;
    onPageSettled.Invoke(current_);
  }
}

bool ScrollSnap::OnMove(const Vector2& direction) {
  if (direction.x == 0 || !IsInteractive()) {
    return false;
  }
  const int to = current_ + (direction.x > 0 ? 1 : -1);
  if (to < 0 || to >= pageCount()) {
    return false;
  }
  GoToScreen(to);
  return true;
}

float ScrollSnap::CanvasUnitsPerPixel() const {
  const Widget* own = widget();
  const Canvas* canvas = own ? own->rootCanvas() : nullptr;
  const float scale = canvas ? canvas->ScaleFactor(engine().screenSize()) : 1.0f;
  return scale > 0 ? 1.0f / scale : 1.0f;
}

void ScrollSnap::OnBeginDrag(const Vector2& /*position*/) {
  // The finger catches the pages wherever a glide has brought them.
  if (gliding_) {
    engine().scheduler().Stop(glide_);
    gliding_ = false;
  }
  dragging_ = true;
  Moved();
}

void ScrollSnap::OnDrag(const Vector2& /*position*/, const Vector2& delta) {
  pull_ += delta.x * CanvasUnitsPerPixel();
  // Never past the first or the last page by more than half a page.
  const float most = (static_cast<float>(current_) + 0.5f) * pageSpacing;
  const float least = -(static_cast<float>(pageCount() - 1 - current_) + 0.5f) * pageSpacing;
  pull_ = std::clamp(pull_, std::min(least, 0.0f), std::max(most, 0.0f));
  Layout();
  onMoved.Invoke();
}

void ScrollSnap::OnEndDrag(const Vector2& /*position*/) {
  dragging_ = false;
  const int moved = pageSpacing > 0 ? static_cast<int>(std::lround(-pull_ / pageSpacing)) : 0;
  GoToScreen(current_ + moved);
}

void ScrollSnap::Layout() {
  const std::vector<Widget*> pages = Pages();
  // Sizes are remembered the first time, so growing a page never compounds.
  for (std::size_t i = baseSizes_.size(); i < pages.size(); ++i) {
    baseSizes_.push_back(pages[i]->sizeDelta);
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Widget& page = *pages[i];
    page.anchorMin = page.anchorMax = page.pivot = {0.5f, 0.5f};
    const float offset = static_cast<float>(static_cast<int>(i) - current_) * pageSpacing + pull_;
    page.anchoredPosition = {offset, 0};
    // Full growth in the middle, none a page away.
    const float nearness =
        pageSpacing > 0 ? std::max(0.0f, 1.0f - std::abs(offset) / pageSpacing) : 0.0f;
    page.sizeDelta = baseSizes_[i] * (1.0f + (centreGrowth - 1.0f) * nearness);
    // Pages wholly or partly outside the list's own rect are not drawn.
    if (const Widget* view = widget()) {
      const float reach = std::abs(offset) + page.sizeDelta.x * 0.5f;
      page.gameObject().SetActive(reach <= view->sizeDelta.x * 0.5f + 1.0f);
    }
  }
}

}  // namespace engine
