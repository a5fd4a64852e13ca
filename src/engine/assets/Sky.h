#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/assets/Image.h"

namespace assets {

enum class SkyKind { Tavern, Park, Sunset, Night };

// The sky for a name of engine/SkyNames.h; nothing for an unknown one.
std::optional<SkyKind> SkyByName(std::string_view name);

// The sky's colour (display colours, 0..1) seen along a world direction
// (+Y up; need not be unit length).
glm::vec3 SkyColour(SkyKind kind, glm::vec3 direction);

// The sky as the six faces of a cube map, in OpenGL's face order (+X, -X, +Y,
// -Y, +Z, -Z) and texel orientation, each `size` square.
std::array<Image, 6> BakeSkyCube(SkyKind kind, int size);

}  // namespace assets
