#pragma once

#include "engine/Behaviour.h"
#include "match/GameTypes.h"
#include "match/MatchContext.h"

// The mode of the next or running match and whether one is being played,
// both kept across scene loads in the current match context.
class ProjectManager : public engine::Behaviour {
 public:
  static ProjectManager*& instance() { return MatchContext::Current().projectManager; }
  static GameState& CurrentGameState() { return MatchContext::Current().CurrentGameState; }

  GameType m_GameType = GameType::Offline;
  int m_SplashTime = 3;
  int m_MatchDelay = 2;

  void Awake() override { instance() = this; }
  void OnDestroy() override;

  void StartOfflineMatch() {
    m_GameType = GameType::Offline;
    PassAndPlay() = false;
  }
  // Two players on this device, taking turns: offline, no computer.
  void StartPassAndPlay() {
    m_GameType = GameType::Offline;
    PassAndPlay() = true;
  }
  static bool& PassAndPlay() { return MatchContext::Current().passAndPlay; }
  // The next or running match is offline with two players on this device.
  static bool PassingTheDevice() { return Mode() == GameType::Offline && PassAndPlay(); }

  // The mode of the next or running match. The menu's manager goes with its
  // scene when the match loads, so the match reads the mode it left behind.
  static GameType Mode() {
    return instance() ? instance()->m_GameType : MatchContext::Current().lastMode;
  }
};
