#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"

namespace engine {

// Lines drawn over the scene for debugging, collected anew every frame. Off
// unless a debug option turns it on, so play pays nothing for it.
class DebugLines {
 public:
  struct Line {
    Vector3 from;
    Vector3 to;
    Color color;
  };

  bool enabled = false;

  void Line(const Vector3& from, const Vector3& to, const Color& color) {
    if (enabled) {
      lines_.push_back({from, to, color});
    }
  }
  const std::vector<struct Line>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<struct Line> lines_;
};

}  // namespace engine
