#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "frontend/Match.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class GamePlayManager;
class MoveList;

// A match of the history watched again on the match's own board, on the
// match's object: its stored moves played forward and back, one at a time or
// at a steady pace, with the list of moves beside it. It only reads the
// store, and a record it cannot show says so instead.
class ReplayController : public engine::Behaviour {
 public:
  // Seconds between moves while it plays.
  static constexpr double kStepSeconds = 1.2;
  // How long the export's confirmation stays.
  static constexpr double kNoticeSeconds = 4;

  // Scene data.
  GamePlayManager* match = nullptr;
  MoveList* moveList = nullptr;
  engine::Text* title = nullptr;   // who played whom, and how it ended
  engine::Text* status = nullptr;  // where the replay stands, or why it cannot
  engine::Text* playLabel = nullptr;
  // The controls that need moves to act on.
  std::vector<engine::Button*> moveControls;

  // The match the menu chose, read on the first frame once the board stands.
  void Update() override;

  // The board after `ply` moves (0: the start), shown at once.
  void GoTo(int ply);
  // One move on, gliding as in a match; one move back.
  void StepForward();
  void StepBack();
  void ToStart() { GoTo(0); }
  void ToEnd() { GoTo(static_cast<int>(moves_.size())); }
  // Plays the moves on at a steady pace, from the start when at the end; or pauses.
  void PlayPause();
  // The moves on the clipboard and in a file, with a word for the player.
  void Export();
  // Back to the history.
  void Leave();

  int ply() const { return ply_; }
  bool playing() const { return playing_; }
  // The moves it can show: all stored, or those before one that cannot be played.
  const std::vector<std::string>& moves() const { return moves_; }

 private:
  void Load();
  void Keys();
  void StepOn();
  void Show();
  void Pause();

  bool loaded_ = false;
  Match record_;
  std::vector<std::string> moves_;
  std::string problem_;  // why not all of the stored match can be shown
  int ply_ = 0;
  bool playing_ = false;
  double sinceStep_ = 0;
  std::string notice_;
  double noticeLeft_ = 0;
};
