#pragma once

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class UIManager;

namespace menu {

// PLAY A FRIEND's panel: CREATE A ROOM, or a friend's code and JOIN; then
// this player's room code, large, with COPY, while the friend is awaited.
void BuildFriendPanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui);

}  // namespace menu
