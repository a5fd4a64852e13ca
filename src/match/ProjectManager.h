#pragma once

#include "engine/Behaviour.h"
#include "match/GameTypes.h"

// The mode of the next or running match and whether one is being played,
// both kept across scene loads.
class ProjectManager : public engine::Behaviour {
 public:
  static inline ProjectManager* instance = nullptr;
  static inline GameState CurrentGameState = GameState::Over;

  GameType m_GameType = GameType::Offline;
  int m_SplashTime = 3;
  int m_MatchDelay = 2;

  void Awake() override { instance = this; }
  void OnDestroy() override;

  void StartOfflineMatch() { m_GameType = GameType::Offline; }

  // The mode of the next or running match. The menu's manager goes with its
  // scene when the match loads, so the match reads the mode it left behind.
  static GameType Mode() { return instance ? instance->m_GameType : lastMode_; }

  // Back to the values at program start; a live manager keeps its own mode.
  static void ResetStatics() {
    CurrentGameState = GameState::Over;
    lastMode_ = GameType::Offline;
  }

 private:
  static inline GameType lastMode_ = GameType::Offline;
};
