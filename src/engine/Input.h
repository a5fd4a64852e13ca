#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels, origin bottom-left
  Vector2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// What the player did this frame. A backend reports raw input through an
// InputFeed, which calls the raw-input half below; tests may also set state
// directly. Whatever is reported before Engine::Tick is what that frame sees;
// EndFrame, at the end of Tick, clears what lasts one frame (edges, axes, text,
// ended touches, the zoom fingers) and leaves held touches Stationary.
class Input {
 public:
  // The two fingers that stand in for a wheel or trackpad zoom.
  static constexpr int kZoomFingerA = 1000;
  static constexpr int kZoomFingerB = 1001;

  int touchCount() const { return blocked_ ? 0 : static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(i); }
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

  Vector2 mousePosition() const { return mousePosition_; }
  void SetMousePosition(Vector2 p) { mousePosition_ = p; }
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  void PressMouse(int button) { Press(MouseKey(button)); }
  void ReleaseMouse(int button) { Release(MouseKey(button)); }

  // Keys by name ("escape", "f11", "a").
  bool GetKey(std::string_view key) const { return !blocked_ && Has(held_, key); }
  bool GetKeyDown(std::string_view key) const { return !blocked_ && Has(down_, key); }
  bool GetKeyUp(std::string_view key) const { return !blocked_ && Has(up_, key); }
  void Press(std::string_view key);
  void Release(std::string_view key);
  // A held key's platform repeat: true in each frame the key repeats (never
  // GetKeyDown again, so a held Escape goes back once).
  bool GetKeyRepeat(std::string_view key) const { return !blocked_ && Has(repeats_, key); }
  void Repeat(std::string_view key);

  // The player asked to go on this frame: a tap or click begun, Escape or
  // Return (the keypad's too). What skips a start-up screen.
  bool GoOnPressed() const;

  // Named axes such as "Mouse X" and "Mouse ScrollWheel"; zero unless set this frame.
  float GetAxis(std::string_view axis) const;
  void SetAxis(std::string_view axis, float value);
  void AddAxis(std::string_view axis, float value);

  // UTF-8 typed this frame, in order.
  const std::string& text() const { return blocked_ ? kNoText : text_; }
  void AppendText(std::string_view utf8) { text_.append(utf8); }

  // Raw touches by finger. A touch that begins and ends before the same frame
  // still shows as Began in that frame and Ended in the next, so no tap is lost.
  // Beginning a finger that is already down, or moving or ending one that is
  // not, does nothing.
  void BeginTouch(int fingerId, Vector2 position);
  void MoveTouch(int fingerId, Vector2 position);
  void EndTouch(int fingerId, Vector2 position, bool canceled = false);
  // Adds to this frame's two-finger zoom about `centre`: the fingers spread (a
  // positive amount) or close by `pixelsPerStep` per unit, so a pinch reader
  // sees |d0 - d1| = |amount| * pixelsPerStep.
  void AddZoom(float amount, Vector2 centre, float pixelsPerStep);

  // Until the frame ends, touches, buttons, keys, axes and text read as
  // nothing: a modal layer has taken this frame's input (the pointer's
  // position stays readable). EndFrame lifts it.
  void Block() { blocked_ = true; }
  bool blocked() const { return blocked_; }

  void EndFrame();

 private:
  static std::string MouseKey(int button) { return "mouse" + std::to_string(button); }
  static bool Has(const std::vector<std::string>& set, std::string_view key);
  Touch* Find(int fingerId);
  void PlaceZoomFingers();

  std::vector<Touch> touches_;
  std::vector<int> endNextFrame_;  // fingers lifted in the frame they went down
  float zoom_ = 0;
  Vector2 zoomCentre_{0, 0};
  float zoomPixelsPerStep_ = 0;
  Vector2 mousePosition_{0, 0};
  // Few keys are down at once: plain lists whose storage survives the frames.
  std::vector<std::string> held_, down_, up_, repeats_;
  std::vector<std::pair<std::string, float>> axes_;
  std::string text_;
  bool blocked_ = false;
  static inline const std::string kNoText;
};

}  // namespace engine
