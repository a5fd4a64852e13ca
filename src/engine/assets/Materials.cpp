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
  auto fine = [&add](std::string_view name, std::string_view texture, float specular,
                     float shininess) -> MaterialLook& {
    MaterialLook& m = add(name, texture, specular, shininess);
    m.fine = true;
    return m;
  };
  // Pieces: polished ivory, and lacquered ebony that keeps a bright rim on dark squares.
  fine("Piece/Ivory", "", 0.45f, 48).rim = 0.12f;
  fine("Piece/Ebony", "", 0.9f, 64).rim = 0.45f;
  // The boards and tables take the pieces' shadows; casting their own would
  // fill the whole map for a sliver of shade.
  fine("Board/Wood", "Board/Wood", 0.3f, 40).castsShadow = false;
  fine("Board/Marble", "Board/Marble", 0.55f, 80).castsShadow = false;
  fine("TableWood", "Detail/Wood", 0.15f, 24).castsShadow = false;
  fine("TableStone", "Detail/Stone", 0.12f, 24).castsShadow = false;
  fine("Candle", "", 0.25f, 20).castsShadow = false;
  // The spinning trophy would redraw the shadow map every frame.
  MaterialLook& gold = fine("Gold", "", 1.2f, 60);
  gold.rim = 0.2f;
  gold.castsShadow = false;
  MaterialLook& marker = add("Marker", "", 0, 1);
  marker.marker = true;
  marker.castsShadow = false;
  // Scenery: colours in its vertices, a detail texture only on what is near.
  add("Wood", "Detail/Wood", 0, 1).castsShadow = false;
  add("Plain", "", 0, 1).castsShadow = false;
  add("Bark", "Detail/Bark", 0, 1).castsShadow = false;
  add("Leaves", "", 0, 1).castsShadow = false;
  MaterialLook& lamp = add("Lamp", "", 0, 1);
  lamp.castsShadow = false;
  lamp.twoSided = true;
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
