#pragma once

#include <string_view>

#include "engine/assets/Mesh.h"

namespace assets {

// The chess pieces, one unit to a board square: each stands on y = 0 centred
// on the Y axis and fits inside its square. Pieces face white's attack, along
// the board's diagonal (+X, +Z); black's templates turn the knight round.
Mesh KingMesh();
Mesh QueenMesh();
Mesh RookMesh();
Mesh BishopMesh();   // round mitre with its slit and a ball on top
Mesh Bishop2Mesh();  // slender, with a tall pointed mitre and a double collar
Mesh KnightMesh();
Mesh PawnMesh();

}  // namespace assets
