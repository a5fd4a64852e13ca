#pragma once

#include "engine/Color.h"

// The colours of the board's signs. Each is a bright fill over a dark outline:
// the fill stands out on the dark squares, the outline on the light ones.
namespace signs {

struct SignColour {
  const char* name;
  engine::Color fill;
  engine::Color outline;
};

inline const SignColour kSigns[] = {
    {"quiet move", engine::Color::FromBytes(120, 235, 130), engine::Color::FromBytes(10, 40, 16)},
    {"capture", engine::Color::FromBytes(255, 178, 160), engine::Color::FromBytes(80, 8, 4)},
    {"selected", engine::Color::FromBytes(150, 206, 255), engine::Color::FromBytes(8, 24, 64)},
    {"last move", engine::Color::FromBytes(255, 206, 70), engine::Color::FromBytes(56, 36, 4)},
    {"check", engine::Color::FromBytes(255, 182, 165), engine::Color::FromBytes(96, 0, 0)},
    {"cursor", engine::Color::FromBytes(250, 250, 250), engine::Color::FromBytes(0, 0, 0)},
};

}  // namespace signs
