#pragma once

#include <string>

namespace engine {

// A video file for players to show. The app registers the clips it ships in
// Resources ("Video/Splash"), where it knows they were installed.
struct VideoClip {
  std::string path;
};

}  // namespace engine
