#include "scenes/Scenery.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderable.h"
#include "engine/Transform.h"
#include "engine/assets/SceneryMeshes.h"

namespace scenery {

namespace {

struct Part {
  const char* name;
  const char* mesh;
  const char* material;
};

engine::GameObject& Environment(engine::Engine& e, const char* name,
                                std::initializer_list<Part> parts) {
  auto& root = e.CreateObject(name);
  for (const Part& p : parts) {
    auto& part = e.CreateObject(p.name, &root.transform());
    auto& look = part.AddComponent<engine::Renderable>();
    look.mesh = p.mesh;
    look.material = p.material;
  }
  return root;
}

}  // namespace

engine::GameObject& Tavern(engine::Engine& e) {
  return Environment(e, "Tavern",
                     {{"Walls", "Scenery/TavernRoom", "Plain"},
                      {"Floor", "Scenery/TavernFloor", "Plain"},
                      {"Beams", "Scenery/TavernBeams", "Wood"},
                      {"Furniture", "Scenery/TavernProps", "Wood"},
                      {"Lamp", "Scenery/TavernLamp", "Lamp"},
                      {"Candles", "Scenery/TavernCandles", "Candle"},
                      {"Flames", "Scenery/TavernGlow", "Glow"}});
}

engine::GameObject& Park(engine::Engine& e) {
  return Environment(e, "Park",
                     {{"Lawn", "Scenery/ParkGround", "Plain"},
                      {"Trunks", "Scenery/ParkTrees", "Bark"},
                      {"Leaves", "Scenery/ParkFoliage", "Leaves"}});
}

void DressTable(engine::GameObject& table, const char* material) {
  const engine::Vector3 at = table.transform().position();
  table.transform().position({at.x, assets::kTableTop, at.z});
  if (auto* look = table.GetComponentInChildren<engine::Renderable>()) {
    look->material = material;
  }
}

engine::GameObject& Board(engine::Engine& e, const char* name, const char* look) {
  auto& board = e.CreateObject(name);
  auto& r = board.AddComponent<engine::Renderable>();
  r.mesh = look;
  r.material = look;
  return board;
}

}  // namespace scenery
