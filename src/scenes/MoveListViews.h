#pragma once

#include <string>

#include "scenes/SceneKit.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class MoveList;

namespace movelistviews {

// A move list on a dark card at `at` (its size decides how many rows fit):
// the card is `name`, its rows' texts `<name>Row1Number`, `<name>Row1White`,
// `<name>Row1Black` ... from the top, the mark behind the current move
// `<name>Marker`. A drag, the wheel, or Up/Down/Page Up/Page Down while the
// card is selected scroll it by rows.
MoveList& Build(engine::Engine& e, engine::Transform& parent, const std::string& name,
                const scenekit::Place& at);

}  // namespace movelistviews
