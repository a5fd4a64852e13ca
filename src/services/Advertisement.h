#pragma once

#include <string_view>

// Our own stand-in for a phone's advertising package, as the game uses one:
// initialise once with the game's identifier and a test-mode flag, then show
// interstitials of the default placement. There is no advert network on the
// desktop: in test mode an interstitial is the house advert, drawn by the game
// over whatever is on screen; without test mode nothing can be shown.
// The state lives on an object of the current engine that survives scene loads.
class Advertisement {
 public:
  Advertisement() = delete;

  // Whether `gameId` has the form the advert network issues: seven decimal digits.
  static bool IsGameId(std::string_view gameId);
  // Starts the package. A game id of the wrong form is refused with a log line
  // and adverts stay off. Once started, a later call changes nothing.
  // Returns whether the package is started.
  static bool Initialize(std::string_view gameId, bool testMode);
  static bool isInitialized();
  // Shows an interstitial unless one is on screen already. Before a successful
  // Initialize it only says so in the log, as the platform's package would.
  static void Show();
  static bool isShowing();
};
