#pragma once

#include <span>
#include <string_view>

#include "engine/assets/Synth.h"

namespace assets {

// What a sound is for, which sets how loud it may be and whether it loops.
enum class SoundKind { Effect, Interface, Music };

struct SoundEntry {
  std::string_view path;  // its resource path: "Audio/Battle"
  SoundKind kind;
  Samples (*make)();
};

// Every sound the game plays, by the resource path the scenes load it by.
std::span<const SoundEntry> SoundCatalog();

}  // namespace assets
