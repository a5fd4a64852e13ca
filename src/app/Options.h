#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/DataDirectory.h"
#include "engine/Log.h"
#include "engine/net/RoomUrl.h"

// What the command line of the game asks for.
struct Options {
  bool headless = false;
  bool virtualTime = false;    // feed exact 1/60 s steps instead of real frame times
  std::optional<long> frames;  // stop after this many frames
  std::optional<std::uint64_t> seed;
  std::string scene;        // the scene to open; empty means the first one
  std::string script;       // a file of scripted input to play; empty for none
  bool debugLines = false;  // draw the debug overlay (the board grid, the touched square)
  int windowWidth = 1280;   // the window's size in pixels
  int windowHeight = 720;
  bool help = false;
  // The lowest level of the log shown on stderr (--log).
  engine::Log::Level logLevel = engine::Log::Level::Warning;
  // The room service for online play: --rooms, else $CORNERCHESS_ROOMS, else the default.
  engine::RoomUrl rooms;
};

struct OptionsResult {
  Options options;
  std::string error;  // one line; empty when the command line was understood
  // Whether the usage text helps with the error (not for a bad setting's value).
  bool showUsage = true;
};

// `env` supplies the settings that may also come from the environment.
OptionsResult ParseOptions(std::span<const char* const> args,
                           const engine::EnvLookup& env = engine::ProcessEnvironment);
const char* Usage();
