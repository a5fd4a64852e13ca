#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// One line of the match history: the record's 1-based position when it was
// appended, the opponent's name and "lose", "Win" or "Draw".
struct Match {
  int id = 0;
  std::string opponent;
  std::string result;

  Match() = default;
  Match(int matchId, std::string opponentName, std::string matchResult);

  // Members in the stored order: id, opponent, result.
  nlohmann::ordered_json ToJson() const;
  // None, with the reason in `whyNot`, unless `j` is an object whose id is a
  // 32-bit integer and whose opponent and result are strings. Other members
  // are ignored.
  static std::optional<Match> FromJson(const nlohmann::ordered_json& j,
                                       std::string* whyNot = nullptr);

  bool operator==(const Match&) const = default;
};
