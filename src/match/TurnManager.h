#pragma once

#include "rules/PieceTypes.h"

// Whose turn it is, kept across scene loads. Index 1 is white, 2 is black.
class TurnManager {
 public:
  static inline PieceType CurrentTurn = PieceType::White;
  static inline int myTurnIndex = 1;
  // The room service's time stamp (ms) at which the current online turn began.
  static inline double startTime = 0;
  static inline bool timerStarted = false;
  static inline int currentTurnIndex = 0;  // written by the setter; nothing reads it

  static int CurrentTurnIndex() { return CurrentTurn == PieceType::White ? 1 : 2; }
  static void CurrentTurnIndex(int index) { currentTurnIndex = index; }

  // Back to the values at program start.
  static void ResetStatics() {
    CurrentTurn = PieceType::White;
    myTurnIndex = 1;
    startTime = 0;
    timerStarted = false;
    currentTurnIndex = 0;
  }

  // The online turn clock; offline they change nothing that is read.
  static void StartTimer();
  static void StopTimer();
};
