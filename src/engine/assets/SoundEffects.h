#pragma once

#include "engine/assets/Synth.h"

namespace assets {

// The game's short sounds, each made fresh on every call (the same samples
// every time). Levels are set here, against each other: a click sits well
// under a move, a move under the fanfares.
Samples PieceMoveSound();  // a wooden piece set down on the board
Samples PieceKillSound();  // a capture: a hard knock and the taken piece falling
Samples CheckSound();      // two bright warning strokes
Samples CheckMateSound();  // a low stroke under a falling minor chime
Samples PromotionSound();  // a rising sparkle
Samples WinnerSound();     // a short brass fanfare
Samples LoserSound();      // a falling, muted phrase
Samples BattleSound();     // drums rolling into a horn call: the match begins
Samples ClockTickSound();  // a dry clock tick: a second of a low clock gone
Samples MenuClickSound();  // a soft tick for ordinary buttons
Samples BackSound();       // a falling two-note blip
Samples PlaySound();       // a rising two-note chime, brighter than the click
Samples ScrollSound();     // a light tick as the avatar chooser comes to rest
Samples SelectSound();     // a clear single ding

}  // namespace assets
