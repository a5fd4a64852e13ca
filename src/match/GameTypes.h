#pragma once

#include <cstdint>

enum class GameType : std::uint8_t { Offline = 0, Online = 1 };

enum class GameState : std::uint8_t { Play = 0, Over = 1 };
