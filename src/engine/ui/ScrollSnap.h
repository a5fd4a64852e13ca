#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Widget;

// A paged horizontal list: the widgets on the child objects of its object are
// its pages, laid side by side a page width apart with the current one in the
// middle. A drag pulls them along with the finger; the release glides to the
// page nearest the middle, easing out on the stepped clock. Left and Right
// move a page while the list is selected. The centred page grows a little;
// pages that reach past the list's own rect are hidden.
class ScrollSnap : public Selectable {
 public:
  // Canvas units from one page's centre to the next.
  float pageSpacing = 300;
  // How much larger the centred page is drawn.
  float centreGrowth = 1.25f;
  // The page shown each time the list is enabled.
  int startingScreen = 0;
  // Seconds a glide to a page takes.
  float snapSeconds = 0.25f;
  // Fires with the page each time the list comes to rest on one, once a rest.
  Listeners<int> onPageSettled;
  // Fires as the pages start moving (a drag or a glide), before they settle again.
  Listeners<> onMoved;

  // The list enabled last: choosers that several panels share are reached
  // through it.
  static ScrollSnap* lastStarted();

  int pageCount() const;
  // The page the list rests on or glides to.
  int CurrentPage() const { return current_; }
  // Glides to the page, kept within the pages there are; a hidden list is
  // placed there at once.
  void GoToScreen(int page);
  // Whether the pages stand still on the current page.
  bool atRest() const { return pull_ == 0 && !dragging_; }
  void NextScreen() { GoToScreen(current_ + 1); }
  void PreviousScreen() { GoToScreen(current_ - 1); }

  bool wantsDrag() const override { return true; }
  void OnBeginDrag(const Vector2& position) override;
  void OnDrag(const Vector2& position, const Vector2& delta) override;
  void OnEndDrag(const Vector2& position) override;
  // Left and Right move a page; at the first or last page they move on past the list.
  bool OnMove(const Vector2& direction) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 public:
  ~ScrollSnap() override;

 private:
  std::vector<Widget*> Pages() const;
  // Places every page for the current page and the drag's pull.
  void Layout();
  float CanvasUnitsPerPixel() const;
  Routine Glide();
  // The pages start to move: the rest is over.
  void Moved();
  // Signals the rest, once, when nothing moves them any more.
  void Settle();

  int current_ = 0;
  float pull_ = 0;  // canvas units the pages stand off the current page
  bool dragging_ = false;
  bool gliding_ = false;
  bool restSignalled_ = false;
  float glideFrom_ = 0;
  double glideStart_ = 0;
  RoutineHandle glide_;
  std::vector<Vector2> baseSizes_;
};

}  // namespace engine
