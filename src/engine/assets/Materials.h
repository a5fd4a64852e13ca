#pragma once

#include <string_view>

namespace assets {

// How a named material shades. Colours come from the renderable's tint, the
// mesh's vertex colours and the texture, multiplied.
struct MaterialLook {
  std::string_view name;
  std::string_view texture;  // empty for plain colour
  float specular = 0.05f;    // strength of the highlight
  float shininess = 16;      // its tightness
  float rim = 0;             // light along the silhouette, so dark shapes keep their outline
  bool castsShadow = true;
  // Shadows, highlights and rim: for what the player looks at. The rest of
  // the scenery is shaded plainly, which matters where the GPU is the CPU.
  bool fine = false;
  bool twoSided = false;
  bool glows = false;   // unlit: shows its colour at full strength
  bool marker = false;  // a see-through highlight on the board
};

// The look of a material name; unknown names get a plain matte look.
const MaterialLook& MaterialByName(std::string_view name);

}  // namespace assets
