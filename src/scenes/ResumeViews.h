#pragma once

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class UIManager;

namespace menu {

// The popup that offers an offline match left unfinished when the game was
// killed: RESUME or NO. Built last on `canvas`, so it covers the rest.
void BuildResumeOffer(engine::Engine& e, engine::Transform& canvas, UIManager& ui);
// The popup that offers an online match the game was killed in while its
// seat is still kept: GO BACK or NO.
void BuildRejoinOffer(engine::Engine& e, engine::Transform& canvas, UIManager& ui);

}  // namespace menu
