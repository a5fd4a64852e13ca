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
// Flat shapes of the board's signs, centred on a square, each drawn solid and
// each with a wider dark outline to lie under it, so that a sign shows on
// light and dark squares alike: a dot (a quiet move), a ring (a capture), a
// square frame (the selected piece), corner brackets (the last move's squares)
// a full square (a king in check) and a small inner frame (the keyboard's
// cursor).
Mesh DotMesh();
Mesh DotOutlineMesh();
Mesh RingMesh();
Mesh RingOutlineMesh();
Mesh FrameMesh();
Mesh FrameOutlineMesh();
Mesh CornersMesh();
Mesh CornersOutlineMesh();
Mesh SquareMesh();
Mesh SquareOutlineMesh();
Mesh CursorMesh();
Mesh CursorOutlineMesh();

}  // namespace assets
