#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "match/computer/SearchWorker.h"
#include "rules/Move.h"

class GamePlayManager;
namespace engine {
class GameObject;
}  // namespace engine

// Hints in an offline match, for the side a person plays: a first press
// lights the piece the top level would move, a second its target square. The
// search runs on the levels' worker thread (on a stepped clock its move is
// collected on the frame after the press, bounded by nodes, so runs repeat);
// a move on the board or a takeback forgets the hint. The H key presses too.
class HintGiver : public engine::Behaviour {
 public:
  engine::GameObject* button = nullptr;  // shown while a hint may be asked for

  void Start() override;
  void Update() override;
  void Press();

 private:
  // Whether the side to move is a person's in a running offline match.
  bool MayHint() const;
  void Show();
  void Forget();

  GamePlayManager* match_ = nullptr;
  SearchWorker worker_;
  bool thinking_ = false;
  int presses_ = 0;  // 1: the piece, 2: its target too
  std::optional<rules::Move> hint_;
};
