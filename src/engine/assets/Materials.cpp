#include "engine/assets/Materials.h"

#include <vector>

namespace assets {

namespace {

std::vector<MaterialLook> Build() {
  std::vector<MaterialLook> all;
  auto add = [&all](std::string_view name, std::string_view texture, float specular,
                    float shininess) -> MaterialLook& {
    MaterialLook& m = all.emplace_back();
    m.name = name;
    m.texture = texture;
    m.specular = specular;
    m.shininess = shininess;
    return m;
  };
  // Pieces: polished ivory, and lacquered ebony that keeps a bright rim on dark squares.
  add("Piece/Ivory", "", 0.45f, 48).rim = 0.12f;
  add("Piece/Ebony", "", 0.9f, 64).rim = 0.45f;
  add("Board/Wood", "Board/Wood", 0.3f, 40);
  add("Board/Marble", "Board/Marble", 0.55f, 80);
  MaterialLook& marker = add("Marker", "", 0, 1);
  marker.marker = true;
  marker.castsShadow = false;
  // Scenery takes shadows but casts none: the map is kept for what stands on the board.
  add("Wood", "Detail/Wood", 0.12f, 20).castsShadow = false;
  add("Plaster", "Detail/Plaster", 0.02f, 8).castsShadow = false;
  add("Stone", "Detail/Stone", 0.12f, 24).castsShadow = false;
  add("Grass", "Detail/Grass", 0.02f, 8).castsShadow = false;
  add("Bark", "Detail/Bark", 0.03f, 8).castsShadow = false;
  add("Leaves", "Detail/Leaves", 0.05f, 8).castsShadow = false;
  MaterialLook& lamp = add("Lamp", "", 0.3f, 24);
  lamp.castsShadow = false;
  lamp.twoSided = true;
  add("Candle", "", 0.25f, 20);
  add("Gold", "", 1.2f, 60).rim = 0.2f;
  MaterialLook& glow = add("Glow", "", 0, 1);
  glow.glows = true;
  glow.castsShadow = false;
  return all;
}

}  // namespace

const MaterialLook& MaterialByName(std::string_view name) {
  static const std::vector<MaterialLook> kAll = Build();
  static const MaterialLook kPlain{};
  for (const MaterialLook& m : kAll) {
    if (m.name == name) {
      return m;
    }
  }
  return kPlain;
}

}  // namespace assets
