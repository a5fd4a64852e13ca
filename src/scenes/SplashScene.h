#pragma once

namespace engine {
class Engine;
}

// The first scene: the intro clip full-screen, then the loader. The clip is
// the resource "Video/Splash" (a VideoClip the app registers); without one
// the scene moves on at once.
void BuildSplashScene(engine::Engine& engine);
// The loader scene between the splash and the menu.
void BuildLoaderScene(engine::Engine& engine);
// The online controller the loader makes once per run. A run that opens a
// later scene first makes it there, so online play works all the same; it
// then leaves the scene as it is.
void AddOnlineController(engine::Engine& engine, bool opensMenu);
