#pragma once

namespace engine {
class ScrollSnap;
class Transform;
}  // namespace engine
class MiscSoundManager;

namespace menu {

// Gives every button and choice under `root` its sound: Play its own, the
// ways back and the closing of popups the back sound, the choices (an avatar
// confirmed, a place or board) the select sound, every other button the click.
void BindMenuSounds(engine::Transform& root, MiscSoundManager& sounds);

// The scroll sound each time `chooser` comes to rest on a page the player
// turned to; opening on its page stays silent. (The profile's chooser has its
// sound from MiscSoundManager itself.)
void BindChooserSound(engine::ScrollSnap& chooser, MiscSoundManager& sounds);

}  // namespace menu
