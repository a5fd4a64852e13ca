#pragma once

#include <vector>

#include "engine/Prefab.h"

// The fourteen piece templates by index: white king, queen, knight, bishop,
// rook, pawn (0-5), the same in black (6-11), then the second bishop model of
// each colour (12 white, 13 black).
std::vector<engine::Prefab> MakePieceTemplates();
