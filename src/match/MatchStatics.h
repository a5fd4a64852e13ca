#pragma once

// Puts back every static that a match leaves behind (the turn, the online turn
// clock, the check flag, the match state, the mode the menu last chose, the
// winner) to what they are when the program starts. Whoever opens matches one
// after another outside the menu (the rules tool, test fixtures) calls this
// first, so that no match starts from what the one before left.
void ResetMatchStatics();
