#include "engine/assets/MeshCatalog.h"

#include <array>

#include "engine/assets/BoardMeshes.h"
#include "engine/assets/PieceMeshes.h"
#include "engine/assets/SceneryMeshes.h"

namespace assets {

namespace {

struct Maker {
  std::string_view name;
  Mesh (*make)();
};

constexpr Maker kMakers[] = {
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

constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kMakers)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = kMakers[i].name;
  }
  return names;
}();

}  // namespace

std::span<const std::string_view> MeshNames() {
  return kNames;
}

std::optional<Mesh> MakeMesh(std::string_view name) {
  for (const Maker& m : kMakers) {
    if (m.name == name) {
      return m.make();
    }
  }
  return std::nullopt;
}

}  // namespace assets
