#pragma once

namespace engine {
class Transform;
}
class MiscSoundManager;

namespace menu {

// Gives every button and choice under `root` its sound: Play its own, the
// ways back and the closing of popups the back sound, the choices (an avatar
// confirmed, a place or board) the select sound, every other button the click.
void BindMenuSounds(engine::Transform& root, MiscSoundManager& sounds);

}  // namespace menu
