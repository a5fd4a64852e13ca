#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/assets/Image.h"

namespace assets {

// The board pictures: the whole top face, frame included (see BoardMeshes.h),
// square (x, y) of the board at texture point ((x + frame) / span, ...).
// Square (0, 0) is a dark one, as on every chess board.
Image WoodBoardTexture(int size);    // ebony and maple squares in a walnut frame
Image MarbleBoardTexture(int size);  // white and brown marble in a dark marble frame

// Every texture by name: "Board/Wood", "Board/Marble", and the tiling detail
// textures that scenery multiplies into its colours ("Detail/Wood", ...).
std::span<const std::string_view> TextureNames();
std::optional<Image> MakeTexture(std::string_view name);

}  // namespace assets
