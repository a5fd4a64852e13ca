#pragma once

#include <filesystem>
#include <string>

#include "engine/DataDirectory.h"

// Where the advert network's game identifier comes from: the environment's
// CORNERCHESS_ADVERT_GAME_ID, else the line "advert_game_id = ..." of
// settings.ini in the data directory, else our own test identifier. The value
// is handed on as found; the advertising package checks its form.
class AdvertSettings {
 public:
  static constexpr const char* kDefaultGameId = "4187302";
  static constexpr const char* kEnvironment = "CORNERCHESS_ADVERT_GAME_ID";
  static constexpr const char* kKey = "advert_game_id";
  static constexpr const char* kFileName = "settings.ini";

  static std::string GameId(const std::filesystem::path& dataDirectory,
                            const engine::EnvLookup& env);
};
