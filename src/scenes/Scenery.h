#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Scene data of the match's surroundings: each environment is one object
// whose children are its parts, so the match shows or hides it whole.
namespace scenery {

// Plaster walls, beams, plank floor, barrels, the bar, candles and the lamp.
engine::GameObject& Tavern(engine::Engine& e);
// Lawn, gravel, trees and hedges under the open sky.
engine::GameObject& Park(engine::Engine& e);
// Gives the table under the board its material and sets its top where the
// board and the captured pieces rest.
void DressTable(engine::GameObject& table, const char* material);
// A board: the playing surface's top at y = 0 over x, z in 0..8, framed.
engine::GameObject& Board(engine::Engine& e, const char* name, const char* look);

}  // namespace scenery
