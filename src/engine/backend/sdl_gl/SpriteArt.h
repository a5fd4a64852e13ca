#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The pictures the scenes name, painted by our own code: the six avatar
// medallions ("Avatars/Queen" ... "Avatars/Giant") and the interface's icons
// ("Icons/Rotate", "Icons/Leave", "Icons/Coin", "Icons/Tree", the music switch's
// "UI/SwitchOn" and "UI/SwitchOff", and the pieces "Icons/Queen" ... "Icons/Pawn"),
// and the rules' diagrams: "UI/Board" and the marks "UI/Square", "UI/Dot" and
// "UI/Ring", white for the image's colour to tint.
// Pixels are straight-alpha RGBA, top row first.
class SpriteArt {
 public:
  // Paints `name` at size x size; false (and nothing painted) for a name that
  // has no picture.
  static bool Paint(std::string_view name, int size, std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
