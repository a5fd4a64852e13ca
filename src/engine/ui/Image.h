#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

// A picture tinted by a colour; with no sprite, a plain rect of the colour.
// The alpha fades it. A fill below 1 draws that share of it, from the left.
class Image : public Widget {
 public:
  Image() { raycastTarget = true; }

  std::shared_ptr<Sprite> sprite;
  Color color = Color::white;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0 to 1.
  void fillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
