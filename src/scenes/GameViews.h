#pragma once

#include "engine/Color.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

// Scene data of the match's views: the board rigs and their switch, the table
// that turns with the overview, and the small presentation pieces.
namespace gameviews {

// The names of the controls built here.
inline constexpr const char* kSkyDropdown = "SkyDropdown";

// A board rig: a pivot that orbits and zooms, with its camera behind it. The
// camera shows `sky` unless a chooser sets the scene's, and its board-view
// switch turns `table` with the overview.
engine::GameObject& CameraRig(engine::Engine& e, const char* name, engine::GameObject& table,
                              const char* sky);
// The table under the board, upright, in `environment`.
engine::GameObject& Table(engine::Engine& e, engine::Transform& environment, const char* mesh,
                          engine::Color colour);
// Every change of the toggle on `control` switches the view of `rig`'s camera;
// the control shows the turn icon.
void BindBoardViewSwitch(engine::GameObject& control, engine::GameObject& rig);
// A gilded king spinning on the table behind black's side.
engine::GameObject& Trophy(engine::Engine& e, engine::Transform& environment);
// A drop-down of skies on a canvas of the environment's own, so that it shows
// only with the environment.
engine::GameObject& SkyChooser(engine::Engine& e, engine::Transform& environment);
// A mouse-driven camera for looking round the scenery; built switched off.
engine::GameObject& FreeLookCamera(engine::Engine& e);

}  // namespace gameviews
