#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

// A texture stretched over the widget's rect and tinted by the colour (a
// video's frames); with no texture or an empty one, a plain rect of the colour.
class RawImage : public Widget {
 public:
  std::shared_ptr<const Texture> texture;
  Color color = Color::white;
  // Fits the texture inside the rect at its own shape, rather than stretching it.
  bool preserveAspect = false;
};

}  // namespace engine
