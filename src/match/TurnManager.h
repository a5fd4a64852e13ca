#pragma once

#include "match/MatchContext.h"
#include "rules/PieceTypes.h"

// Whose turn it is, kept across scene loads in the current match context.
// Index 1 is white, 2 is black.
class TurnManager {
 public:
  static PieceType& CurrentTurn() { return MatchContext::Current().CurrentTurn; }
  static int& myTurnIndex() { return MatchContext::Current().myTurnIndex; }
  static double& startTime() { return MatchContext::Current().startTime; }
  static bool& timerStarted() { return MatchContext::Current().timerStarted; }

  static int CurrentTurnIndex() { return CurrentTurn() == PieceType::White ? 1 : 2; }
  static void CurrentTurnIndex(int index) { MatchContext::Current().currentTurnIndex = index; }

  // The online turn clock; offline they change nothing that is read.
  static void StartTimer();
  static void StopTimer();
};
