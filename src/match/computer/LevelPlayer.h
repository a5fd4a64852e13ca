#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "match/computer/ComputerLevel.h"
#include "match/computer/SearchWorker.h"
#include "rules/Move.h"

class GamePlayManager;

// Black's moves in an offline match against a searching level. The search
// runs on its worker thread; the move comes back at the engine's frame hook,
// once the least thinking time has passed, and goes through the match's own
// MoveChessman like any other. The frame never waits for the search, except on
// a stepped clock (tests, --virtual-time): there the level is bounded by nodes
// alone and its move is collected on a fixed frame, so runs repeat exactly.
class LevelPlayer : public engine::Behaviour {
 public:
  // Seconds before the move may come, so that a quick search does not answer
  // before the player's piece has landed.
  static constexpr double kLeastThinking = 1.0;

  // The player on the match controller's object, added on first use.
  static LevelPlayer& Of(GamePlayManager& match);

  // Starts thinking for black at `level` on the match's present board; false
  // (and nothing started) when the board cannot be read as a position.
  bool Think(int level);
  // The promotion piece of the move being carried out, while it is.
  std::optional<CharacterType> PendingPromotion() const { return promotion_; }
  // Stops thinking: the search is told to end and its move is never played;
  // the next Think waits for the thread before it starts again.
  void Cancel();

  void OnDestroy() override;

 private:
  void Collect(double now);
  void Play(rules::Move move);

  GamePlayManager* match_ = nullptr;
  SearchWorker worker_;
  ComputerLevel level_;
  bool thinking_ = false;
  double started_ = 0;
  int hook_ = 0;
  std::optional<CharacterType> promotion_;
};
