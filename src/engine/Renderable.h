#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

// Something the backend draws at its object's transform: a mesh by name (the
// mesh makers register them, "Piece/Knight"), a material by name ("Wood",
// "Marble") and a tint.
class Renderable : public Component {
 public:
  std::string mesh;
  std::string material;
  Color color = Color::white;
  // Hidden renderables keep their place but are not drawn.
  bool visible = true;
};

}  // namespace engine
