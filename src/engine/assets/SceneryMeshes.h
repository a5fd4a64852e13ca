#pragma once

#include "engine/assets/Mesh.h"

namespace assets {

// The environments round the board, in scene units (a board square is one
// unit, about five centimetres). The scenery objects stand at the origin; the
// floor or lawn lies a table's height below the board.
inline constexpr float kTableTop = -0.3f;
inline constexpr float kTableRadius = 8.4f;
inline constexpr float kFloor = kTableTop - 15.0f;
// The tavern's lamp hangs a little to white's left of the board and over
// white's half, so that the pieces' shadows fall to the side and away from the
// player, never over the board's near edge, and its glare on the board lies
// off the squares; its spot light sits in the bulb and aims at the board's
// middle.
inline constexpr glm::vec3 kLampBulb{-1.0f, 12.4f, 3.2f};

// The tables, round so that the board-view switch may turn them about the
// vertical; each centred on its top's middle, at y = 0.
Mesh TavernTableMesh();
Mesh ParkTableMesh();

// The tavern: plaster walls and ceiling, plank floor, beams and posts, the
// props (barrels, bar, shelves), candles, and what glows (lamp, flames).
Mesh TavernRoomMesh();
Mesh TavernFloorMesh();
Mesh TavernBeamsMesh();
Mesh TavernPropsMesh();
Mesh TavernLampMesh();
Mesh TavernCandlesMesh();

// The park: lawn and paths, tree trunks and benches, leaves and hedges.
Mesh ParkGroundMesh();
Mesh ParkTreesMesh();
Mesh ParkFoliageMesh();

}  // namespace assets

namespace assets {

// What glows in the tavern: the lamp's bulb and the candle flames.
Mesh TavernGlowMesh();

}  // namespace assets
