#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Match.h"

// The stored match history ("STAT"), oldest first.
struct GameStat {
  // The stored member's name; it sits in players' data, so it stays as it is.
  std::vector<Match> _Match;

  // Compact, members in order: {"_Match":[{"id":1,"opponent":"AI","result":"lose"}]}.
  // Bytes in a name that are not UTF-8 become U+FFFD rather than failing.
  std::string ToJson() const;

  // None, with the reason in `whyNot`, for text that is not JSON or not a
  // history: an object with an array `_Match` of well-formed matches. An empty
  // text is not a history either; callers treat the absent key and "" as
  // "no history" before asking.
  static std::optional<GameStat> FromJson(std::string_view json, std::string* whyNot = nullptr);

  bool operator==(const GameStat&) const = default;
};
