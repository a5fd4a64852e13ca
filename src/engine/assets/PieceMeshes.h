#pragma once

#include <string_view>

#include "engine/assets/Mesh.h"

namespace assets {

// How finely a piece is turned: kCoarse has about half the triangles, for a
// picture in motion at a lower resolution, where the fine one's triangles are
// smaller than its pixels; the outline keeps its height and its width.
enum class Detail { kFine, kCoarse };

// The chess pieces, one unit to a board square: each stands on y = 0 centred
// on the Y axis and fits inside its square. Pieces face white's attack, along
// the board's diagonal (+X, +Z); black's templates turn the knight round.
Mesh KingMesh(Detail detail = Detail::kFine);
Mesh QueenMesh(Detail detail = Detail::kFine);
Mesh RookMesh(Detail detail = Detail::kFine);
Mesh BishopMesh(Detail detail = Detail::kFine);  // round mitre with its slit and a ball on top
Mesh Bishop2Mesh(
    Detail detail = Detail::kFine);  // slender, with a tall pointed mitre and a double collar
Mesh KnightMesh(Detail detail = Detail::kFine);
Mesh PawnMesh(Detail detail = Detail::kFine);

}  // namespace assets
