#include "engine/assets/MeshCatalog.h"

#include <array>

#include "engine/assets/BoardMeshes.h"
#include "engine/assets/NamedMakers.h"
#include "engine/assets/PieceMeshes.h"
#include "engine/assets/SceneryMeshes.h"

namespace assets {

namespace {

constexpr NamedMaker<Mesh> kMakers[] = {
    {"Piece/King", [] { return KingMesh(); }},
    {"Piece/Queen", [] { return QueenMesh(); }},
    {"Piece/Rook", [] { return RookMesh(); }},
    {"Piece/Bishop", [] { return BishopMesh(); }},
    {"Piece/Bishop2", [] { return Bishop2Mesh(); }},
    {"Piece/Knight", [] { return KnightMesh(); }},
    {"Piece/Pawn", [] { return PawnMesh(); }},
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

// The pieces again, turned coarser: their fine triangles are most of what a
// moving picture costs.
constexpr NamedMaker<Mesh> kCoarseMakers[] = {
    {"Piece/King", [] { return KingMesh(Detail::kCoarse); }},
    {"Piece/Queen", [] { return QueenMesh(Detail::kCoarse); }},
    {"Piece/Rook", [] { return RookMesh(Detail::kCoarse); }},
    {"Piece/Bishop", [] { return BishopMesh(Detail::kCoarse); }},
    {"Piece/Bishop2", [] { return Bishop2Mesh(Detail::kCoarse); }},
    {"Piece/Knight", [] { return KnightMesh(Detail::kCoarse); }},
    {"Piece/Pawn", [] { return PawnMesh(Detail::kCoarse); }},
};

constexpr auto kNames = NamesOf(kMakers);

}  // namespace

std::span<const std::string_view> MeshNames() {
  return kNames;
}

std::optional<Mesh> MakeMesh(std::string_view name) {
  return MakeNamed(kMakers, name);
}

std::optional<Mesh> MakeCoarseMesh(std::string_view name) {
  return MakeNamed(kCoarseMakers, name);
}

}  // namespace assets
