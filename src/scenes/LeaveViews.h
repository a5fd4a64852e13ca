#pragma once

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class GamePlayManager;

namespace gameviews {

// The way out of a running match: the door in the top-left corner and the
// popup that asks first. Built last on `canvas`, so the popup covers the rest.
void LeaveControls(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm);

}  // namespace gameviews
