#pragma once

#include <array>

#include "rules/MoveRecord.h"

// The corner set-up, in spawn order (which is also the order of the match's
// piece list): white around (0, 0), black mirrored through the centre.
struct SetUpPiece {
  int templateIndex;
  int x;
  int y;
};

inline constexpr std::array<SetUpPiece, 32> kInitialSetUp{{
    {0, 0, 0},  {1, 1, 1},  {2, 0, 1},  {2, 1, 0},  {12, 0, 2}, {3, 2, 0},  {4, 0, 3},  {4, 3, 0},
    {5, 1, 2},  {5, 2, 1},  {5, 3, 3},  {5, 0, 4},  {5, 1, 3},  {5, 2, 2},  {5, 3, 1},  {5, 4, 0},
    {6, 7, 7},  {7, 6, 6},  {8, 6, 7},  {8, 7, 6},  {9, 5, 7},  {13, 7, 5}, {10, 4, 7}, {10, 7, 4},
    {11, 5, 6}, {11, 6, 5}, {11, 4, 4}, {11, 3, 7}, {11, 4, 6}, {11, 5, 5}, {11, 6, 4}, {11, 7, 3},
}};
