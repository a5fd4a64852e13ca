#pragma once

#include <span>

namespace server {

// Glicko-2 ratings (Glickman's published formulas), on the Glicko scale.
class Glicko2 {
 public:
  struct Rating {
    double rating = 1500;
    double deviation = 500;
    double volatility = 0.09;
    bool operator==(const Rating&) const = default;
  };
  // One match of the rating period: the opponent as rated before it, and the
  // player's score (1 a win, 0.5 a draw, 0 a loss).
  struct Game {
    Rating opponent;
    double score = 0;
  };

  // Shown as provisional ("?") from this deviation up.
  static constexpr double kProvisionalDeviation = 110;

  // The player's rating after one period with `games` (none: only the
  // deviation grows). `tau` constrains how fast the volatility changes.
  static Rating Update(const Rating& player, std::span<const Game> games, double tau);
};

}  // namespace server
