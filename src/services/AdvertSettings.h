#pragma once

#include <string>

namespace engine {
class Settings;
}

// The advert network's game identifier: the account setting "advert_game_id"
// (settings.ini, or CORNERCHESS_ADVERT_GAME_ID), else our own test identifier.
// It is handed on as found; the advertising package checks its form.
class AdvertSettings {
 public:
  static constexpr const char* kDefaultGameId = "4187302";
  static constexpr const char* kKey = "advert_game_id";

  static std::string GameId(const engine::Settings& settings);
};
