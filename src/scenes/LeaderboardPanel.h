#pragma once

namespace engine {
class Engine;
class Transform;
}  // namespace engine
class UIManager;

namespace menu {

// The games service's objects of the menu (GamesServiceController and
// LeaderboardManager, on the board of most wins), the leaderboard screen over
// the menu and the home panel's LEADERBOARD button, which opens it.
void BuildLeaderboard(engine::Engine& e, engine::Transform& canvas, UIManager& ui);

}  // namespace menu
