#pragma once

#include <string>
#include <vector>

class GamePlayManager;

// Stored moves played onto a match's board through the same move code as a
// touch, for a match taken up again or watched again: the computer does not
// answer and no sound plays meanwhile, and the pieces stand on their squares
// at once instead of gliding there.
namespace move_playback {

// Plays `moves` (rules-tool notation) from the board as it stands. Stops at
// the first move that is malformed or not legal there and returns one line
// naming it (the moves before it stay played); empty when all were played.
std::string Play(GamePlayManager& gm, const std::vector<std::string>& moves);

// Sets the match's board up from the start again and plays `moves` on it as
// Play does (a step back, a takeback), returning what Play returns: every
// piece object, on the board or beside it, made anew in the corner set-up,
// white to move, the board's signs, alerts and end panels cleared, the match
// being played again. For an offline match; the computer's turn, if any, must
// have been ended first.
std::string Restart(GamePlayManager& gm, const std::vector<std::string>& moves);

// Plays one legal move as a touch and a promotion choice would; the pieces
// glide as in a match. Returns why not, changing nothing, when it is not legal.
std::string PlayOne(GamePlayManager& gm, const std::string& move);

// Every piece at once where its movement is heading: on its square, or
// beside the board once captured.
void Settle(GamePlayManager& gm);

}  // namespace move_playback
