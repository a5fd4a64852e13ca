#pragma once

#include <string>

namespace engine {

// Something only the platform can do, asked for by the game and served by the
// backend after the frame (Engine::Request, Engine::TakeRequests).
struct PlatformRequest {
  enum class Kind { Vibrate, OpenUrl, ToggleFullscreen, Quit, CopyText };
  Kind kind = Kind::Vibrate;
  std::string url;  // OpenUrl: the address; CopyText: the text for the clipboard

  friend bool operator==(const PlatformRequest&, const PlatformRequest&) = default;
};

}  // namespace engine
