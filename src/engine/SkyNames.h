#pragma once

// The skies the renderer knows, by the names that RenderSettings::skybox and
// Camera::skybox take. Which one a camera shows: the scene's sky when one is
// set (a sky chooser sets it), otherwise the camera's own, otherwise the
// camera's clear colour. The match rigs carry their environment's sky, so the
// tavern shows a warm dusk and the park daylight until a player picks another.
// An unknown name draws the clear colour.
namespace engine::sky {

inline constexpr const char* kTavern = "Sky/Tavern";  // warm, dark evening
inline constexpr const char* kPark = "Sky/Park";      // clear daylight with clouds
inline constexpr const char* kSunset = "Sky/Sunset";  // low orange sun
inline constexpr const char* kNight = "Sky/Night";    // deep blue with stars

// In the order a sky chooser lists them.
inline constexpr const char* kAll[] = {kTavern, kPark, kSunset, kNight};

}  // namespace engine::sky
