#pragma once

#include "engine/assets/Mesh.h"

namespace assets {

// The board's playing surface covers x, z in 0..8 with its top at y = 0; a
// frame runs round it, and the board rests on a table top at -kBoardThickness.
inline constexpr float kBoardFrame = 0.5f;
inline constexpr float kBoardThickness = 0.3f;
// Board texture coordinates: the top face spans the whole texture, frame included.
inline constexpr float kBoardSpan = 8 + 2 * kBoardFrame;

Mesh BoardMesh();

// A flat rounded square for one square's highlight, lying on y = 0.
Mesh MarkerMesh();

}  // namespace assets
