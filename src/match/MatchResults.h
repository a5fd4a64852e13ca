#pragma once

#include <string>

// What a match records of its result for the player's profile and history;
// the front end implements it.
class MatchResults {
 public:
  virtual ~MatchResults() = default;
  // The winner becomes this phone's player, or the opponent.
  virtual void MyPlayerWins() = 0;
  virtual void OppositePlayerWins() = 0;
  // The newest record of the match history takes `result` ("Win", "Draw").
  virtual void UpdateLast(const std::string& result) = 0;
};

// What follows a match once the player leaves it for the menu (an advert);
// the services implement it.
class MatchFollowUp {
 public:
  virtual ~MatchFollowUp() = default;
  virtual void InterstitialAds() = 0;
};
