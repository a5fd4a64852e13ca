#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/GameTypes.h"
#include "match/MatchOutcome.h"
#include "rules/PieceTypes.h"

class AdsManager;
class BoardHighlights;
class GamePlayManager;
class MatchFollowUp;
class MatchNetwork;
class MatchResults;
class OnlinePlay;
class ShopEntrance;
class NetworkController;
class ProjectManager;
class UIManager;
class gameMusic;

// Everything a match and its menus keep across scene loads, in one place: the
// classes that own these names reach them through MatchContext::Current().
// A fresh match is `MatchContext::Current() = {};`, and a process (a test, a
// tool) may keep several contexts and switch between them.
struct MatchContext {
  // Whose turn it is. Index 1 is white, 2 is black.
  PieceType CurrentTurn = PieceType::White;
  int myTurnIndex = 1;
  // The room service's time stamp (ms) at which the current online turn began.
  double startTime = 0;
  bool timerStarted = false;
  int currentTurnIndex = 0;  // written by its setter; nothing reads it

  GameState CurrentGameState = GameState::Over;
  // Offline with both sides played on this device ("pass and play").
  bool passAndPlay = false;
  // The mode the menu chose last, for the match once the menu's manager is gone.
  GameType lastMode = GameType::Offline;
  // The side to move is in check.
  bool m_InCheck = false;
  // Every move of the running match, in the rules tool's notation (d4d5, h7h8q).
  std::vector<std::string> moveLog;
  // The history record the running match's moves are kept under; 0 for none
  // (a match nobody recorded, such as the rules tool's).
  int historyId = 0;
  // The menu took up an unfinished offline match: the match scene plays its
  // stored moves before anything else.
  bool resumeMatch = false;
  // How the running match ended; none while it is played.
  std::optional<MatchOutcome> outcome;
  // The history record the replay shows, and the history opens on once it is
  // left; 0 for none.
  int replayId = 0;

  // The players of the running session.
  std::string m_MyPlayerName = "Guest";
  std::uint8_t m_MyPlayerAvatarIndex = 0;
  std::string m_OppositePlayerName = "Opponent";
  std::uint8_t m_OpponentPlayerAvatarIndex = 0;
  std::string m_WinnerName;
  std::uint8_t m_WinnerAvatarIndex = 0;
  std::int32_t currency = 0;

  // The menu has shown its intro once this session.
  bool m_SplashDisplayed = false;
  // Online: seconds left of the current turn, as the clock shows them.
  double m_TurnTime = 0;

  // The live controllers; each sets itself when created and clears itself
  // when destroyed.
  GamePlayManager* gamePlayManager = nullptr;
  ProjectManager* projectManager = nullptr;
  BoardHighlights* boardHighlights = nullptr;
  UIManager* uiManager = nullptr;
  NetworkController* networkController = nullptr;
  AdsManager* adsManager = nullptr;
  gameMusic* music = nullptr;
  // Online: the network the match talks through, and the menu's way in.
  MatchNetwork* network = nullptr;
  OnlinePlay* onlinePlay = nullptr;
  // Where a match's result is recorded, and what follows it; the scenes set them.
  MatchResults* results = nullptr;
  MatchFollowUp* followUp = nullptr;
  // The menu's shop, for an advert that leads there.
  ShopEntrance* shop = nullptr;

  static MatchContext& Current() { return *current_; }
  // Makes `context` current (nullptr: the process's own) and returns the one
  // that was. The caller keeps `context` alive while it is current.
  static MatchContext* MakeCurrent(MatchContext* context);

 private:
  static MatchContext process_;
  static MatchContext* current_;
};

// Makes a context current for a scope, then puts the previous one back.
class CurrentMatchContext {
 public:
  explicit CurrentMatchContext(MatchContext& context)
      : previous_(MatchContext::MakeCurrent(&context)) {}
  ~CurrentMatchContext() { MatchContext::MakeCurrent(previous_); }
  CurrentMatchContext(const CurrentMatchContext&) = delete;
  CurrentMatchContext& operator=(const CurrentMatchContext&) = delete;

 private:
  MatchContext* previous_;
};
