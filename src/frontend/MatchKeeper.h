#pragma once

#include "engine/Behaviour.h"
#include "frontend/MoveLogStore.h"

class GamePlayManager;

// Keeps the running match in the store as it goes, on the match's object:
// after every committed move and every takeback its moves beside its history
// record and, for an offline match still being played, what taking it up again
// needs ("RESUME"), all in one transaction. Once the match is over the resume
// record goes; a game killed or closed mid-match leaves it for the next start
// to offer.
class MatchKeeper : public engine::Behaviour {
 public:
  GamePlayManager* match = nullptr;

  // Follows the match's moves.
  void Start() override;
  // A match the menu took up again gets its stored moves played and its
  // clocks back on the first frame. Forgets the resume record once the match
  // is over, however it ended.
  void Update() override;
  // A phone sends the game away: the clocks as they stand are kept too.
  void OnApplicationPause(bool paused) override;
  // Leaving the scene after the match ended forgets it too.
  void OnDestroy() override;
  // Writes the running match now: after moves played back onto its board,
  // which are not written one by one.
  void Keep();

 private:
  void ForgetResume();
  void TakeUp();
  bool Resumable() const;

  move_log_store::RunningMatchWriter moves_;
  bool takeUp_ = false;
  bool resumeKept_ = false;
};
