#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/assets/Synth.h"

namespace assets {

// The sounds the build makes once, kept in one file beside the game so that
// a start reads them instead of making them again. The file is a magic line
// and then, for each sound, its path, its rate and its samples (32-bit floats,
// little-endian), each length given before what it counts.
struct SoundPack {
  std::map<std::string, Samples, std::less<>> sounds;  // by resource path
  int rate = kSoundRate;

  // "" or what went wrong, in one line naming the file.
  std::string Write(const std::filesystem::path& path) const;
  // The pack in the file. A file that is missing, cut short, not a pack, at
  // another rate or holding samples that are no sound (not finite, far out of
  // range) reads as no pack, with the reason in `error`.
  static SoundPack Read(const std::filesystem::path& path, std::string& error);
};

}  // namespace assets
