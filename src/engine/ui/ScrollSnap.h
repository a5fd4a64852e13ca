#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Widget;

// A paged horizontal list: the widgets on the child objects of its object are
// its pages, laid side by side a page width apart with the current one in the
// middle. A drag pulls them along with the finger; the release settles on the
// page nearest the middle. The centred page grows a little; pages that reach
// past the list's own rect are hidden.
class ScrollSnap : public Selectable {
 public:
  // Canvas units from one page's centre to the next.
  float pageSpacing = 300;
  // How much larger the centred page is drawn.
  float centreGrowth = 1.25f;
  // The page shown each time the list is enabled.
  int startingScreen = 0;
  // Fires with the page each time the list comes to rest on one.
  Listeners<int> onPageSettled;
  // Fires while a drag moves the pages, before they settle again.
  Listeners<> onMoved;

  // The list enabled last: choosers that several panels share are reached
  // through it.
  static ScrollSnap* lastStarted();

  int pageCount() const;
  int CurrentPage() const { return current_; }
  // Settles on the page, kept within the pages there are.
  void GoToScreen(int page);
  void NextScreen() { GoToScreen(current_ + 1); }
  void PreviousScreen() { GoToScreen(current_ - 1); }

  bool wantsDrag() const override { return true; }
  void OnBeginDrag(const Vector2& position) override;
  void OnDrag(const Vector2& position, const Vector2& delta) override;
  void OnEndDrag(const Vector2& position) override;

 protected:
  void OnEnable() override;

 public:
  ~ScrollSnap() override;

 private:
  std::vector<Widget*> Pages() const;
  // Places every page for the current page and the drag's pull.
  void Layout();
  float CanvasUnitsPerPixel() const;

  int current_ = 0;
  float pull_ = 0;  // canvas units the drag has moved the pages
  std::vector<Vector2> baseSizes_;
};

}  // namespace engine
