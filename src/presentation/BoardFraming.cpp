/*
 * Places the camera so that the board and the tops of its pieces fit the window. Frame tilts the
 * rig for the window's shape, then FittingDistance searches for a near distance at which Frames
 * finds each outline point inside the window's margin and clear of the visible panels. The tilt
 * has to come first, because Frames projects with the rig's rotation. Start does this once, and
 * Update repeats it after a change of window size.
 */
#include "presentation/BoardFraming.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/CameraMath.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Widget.h"
#include "presentation/Camera.h"

namespace {

// Steps of the search between the nearest and farthest distance: far finer
// than a pixel at any window size.
constexpr int kSearchSteps = 32;
// Points along each edge of the board's outline and of the pieces' tops.
constexpr int kEdgePoints = 9;

// Gives 72 points, eight for each of nine steps: four on the board's outer edges at height 0 and
// four at piece height above the edges of the squares. At i = 4, t is 0.5 and both surface and
// squares are 4, the middle of an edge. The points between the corners catch a panel that covers
// only part of an edge.
template <class F>
void ForEachOutlinePoint(F&& f) {
  const float lo = -BoardFraming::kBoardMargin, hi = 8 + BoardFraming::kBoardMargin;
  for (int i = 0; i < kEdgePoints; ++i) {
    const float t = static_cast<float>(i) / (kEdgePoints - 1);
    const float surface = lo + (hi - lo) * t;
    const float squares = 8 * t;
    for (const engine::Vector3& p : {engine::Vector3{surface, 0, lo},
                                     {surface, 0, hi},
                                     {lo, 0, surface},
                                     {hi, 0, surface},
                                     {squares, BoardFraming::kPieceHeight, 0},
                                     {squares, BoardFraming::kPieceHeight, 8},
                                     {0, BoardFraming::kPieceHeight, squares},
                                     {8, BoardFraming::kPieceHeight, squares}}) {
      f(p);
    }
  }
}

}  // namespace

void BoardFraming::Start() {
  Frame();
}

void BoardFraming::Update() {
  if (engine().screenSize() == framedFor_) {
    return;
  }
  // framedFor_ keeps the old size on this path, so the new size is still pending and is framed
  // once m_IsCameraChanged is set.
  const auto* view = gameObject().GetComponent<Camera>();
  if (view && !view->m_IsCameraChanged) {
    return;  // the overview stands where it stands
  }
  Frame();
}

void BoardFraming::Frame() {
  framedFor_ = engine().screenSize();
  // The camera looks along its rig; an opening view turns it back up after.
  transform().localRotation({1, 0, 0, 0});
  engine::Transform* rig = transform().parent();
  // A window without height has no aspect to divide by, so the tilt is then left alone.
  if (rig && framedFor_.y > 0) {
    const engine::Vector3 e = rig->eulerAngles();
    rig->eulerAngles({TiltFor(framedFor_.x / framedFor_.y), e.y, 0});
  }
  transform().localPosition({0, 0, -FittingDistance()});
  if (auto* view = gameObject().GetComponent<Camera>(); view && rig) {
    view->RestartAt(rig->rotation(), transform().localPosition());
  }
}

// A 9:16 window has aspect 0.5625, so t is 0.4375 / 0.538, about 0.81 of the way to kUprightTilt.
// A 2:1 window gives a negative value, which is clamped to 0.
float BoardFraming::TiltFor(float aspect) {
  // Square windows and wider keep the wide tilt; 9:19.5 reaches the steepest.
  constexpr float kNarrowest = 9.0f / 19.5f;
  const float t = std::clamp((1 - aspect) / (1 - kNarrowest), 0.0f, 1.0f);
  return kWideTilt + (kUprightTilt - kWideTilt) * t;
}

float BoardFraming::FittingDistance() const {
  if (Frames(m_MinDistance)) {
    return m_MinDistance;
  }
  float lo = m_MinDistance, hi = m_MaxDistance;
  // When even the farthest distance does not fit, it is used anyway.
  if (!Frames(hi)) {
    return hi;
  }
  // Halves the range while hi fits and lo does not, so the result is a distance that passed the
  // test. This relies on the board still fitting at greater distances once it fits.
  for (int i = 0; i < kSearchSteps; ++i) {
    const float mid = (lo + hi) / 2;
    (Frames(mid) ? hi : lo) = mid;
  }
  return hi;
}

bool BoardFraming::Frames(float distance) const {
  const auto* lens = gameObject().GetComponent<engine::Camera>();
  const engine::Transform* rig = transform().parent();
  // Without a lens or rig there is nothing to test, and FittingDistance then settles for
  // m_MinDistance.
  if (!lens || !rig) {
    return true;
  }
  const engine::Vector2 screen = engine().screenSize();
  const engine::Quaternion rotation = rig->rotation();
  // The eye is worked out for the distance asked about, so the search moves no transform.
  const engine::Vector3 eye = rig->position() + rig->rotation() * engine::Vector3(0, 0, -distance);
  const float edge = kEdgeShare * std::min(screen.x, screen.y);
  const engine::Rect inside{{edge, edge}, screen - engine::Vector2(2 * edge)};
  std::vector<engine::Rect> panels;
  for (const auto& widget : m_KeepClear) {
    if (widget && widget->gameObject().activeInHierarchy()) {
      panels.push_back(widget->screenRect());
    }
  }
  bool shows = true;
  ForEachOutlinePoint([&](const engine::Vector3& p) {
    const engine::Vector3 s =
        engine::WorldToScreenPoint(eye, rotation, lens->fieldOfView, screen, p);
    const engine::Vector2 at{s.x, s.y};
    // The depth test is needed as well, since a point behind the eye can still project to a place
    // inside the window.
    if (s.z <= lens->nearClipPlane || !inside.Contains(at) ||
        std::ranges::any_of(panels, [&](const engine::Rect& r) { return r.Contains(at); })) {
      shows = false;
    }
  });
  return shows;
}
