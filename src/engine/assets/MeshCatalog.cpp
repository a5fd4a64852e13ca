#include "engine/assets/MeshCatalog.h"

#include <array>

#include "engine/assets/BoardMeshes.h"
#include "engine/assets/NamedMakers.h"
#include "engine/assets/PieceMeshes.h"
#include "engine/assets/SceneryMeshes.h"

namespace assets {

namespace {

constexpr NamedMaker<Mesh> kMakers[] = {
    {"Piece/King", KingMesh},
    {"Piece/Queen", QueenMesh},
    {"Piece/Rook", RookMesh},
    {"Piece/Bishop", BishopMesh},
    {"Piece/Bishop2", Bishop2Mesh},
    {"Piece/Knight", KnightMesh},
    {"Piece/Pawn", PawnMesh},
    {"Board/Wood", BoardMesh},
    {"Board/Marble", BoardMesh},
    {"Board/Marker", MarkerMesh},
    {"Board/Dot", DotMesh},
    {"Board/DotOutline", DotOutlineMesh},
    {"Board/Ring", RingMesh},
    {"Board/RingOutline", RingOutlineMesh},
    {"Board/Frame", FrameMesh},
    {"Board/FrameOutline", FrameOutlineMesh},
    {"Board/Corners", CornersMesh},
    {"Board/CornersOutline", CornersOutlineMesh},
    {"Board/Square", SquareMesh},
    {"Board/SquareOutline", SquareOutlineMesh},
    {"Board/Cursor", CursorMesh},
    {"Board/CursorOutline", CursorOutlineMesh},
    {"Scenery/TavernRoom", TavernRoomMesh},
    {"Scenery/TavernBeams", TavernBeamsMesh},
    {"Scenery/TavernFloor", TavernFloorMesh},
    {"Scenery/TavernProps", TavernPropsMesh},
    {"Scenery/TavernLamp", TavernLampMesh},
    {"Scenery/TavernGlow", TavernGlowMesh},
    {"Scenery/TavernCandles", TavernCandlesMesh},
    {"Scenery/TavernTable", TavernTableMesh},
    {"Scenery/ParkGround", ParkGroundMesh},
    {"Scenery/ParkTrees", ParkTreesMesh},
    {"Scenery/ParkFoliage", ParkFoliageMesh},
    {"Scenery/ParkTable", ParkTableMesh},
};

constexpr auto kNames = NamesOf(kMakers);

}  // namespace

std::span<const std::string_view> MeshNames() {
  return kNames;
}

std::optional<Mesh> MakeMesh(std::string_view name) {
  return MakeNamed(kMakers, name);
}

}  // namespace assets
