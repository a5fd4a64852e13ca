#pragma once

#include <optional>
#include <string>
#include <string_view>

// What taking up an offline match again needs beyond its moves (kept in
// "MOVELOG" under the same id), stored under "RESUME" while the match runs:
// {"id":3,"moves":12,"blackToMove":false,"player":512345,"computer":498210,
//  "opponent":"5","name":"AI · Level 5"}. Gone once the match is over.
struct ResumeRecord {
  static constexpr const char* kKey = "RESUME";

  int id = 0;                // the match's history record
  int moves = 0;             // how many of its stored moves were made
  bool blackToMove = false;  // whose turn it was
  double playerMillis = 0;   // the clocks, as the last move left them
  double computerMillis = 0;
  std::string opponent;  // the computer's level, as its setting stores it
  std::string name;      // the opponent's name as the match showed it

  std::string ToJson() const;
  // None, with the reason, unless every member is there with its type; the
  // clocks between 0 and ten minutes.
  static std::optional<ResumeRecord> FromJson(std::string_view json, std::string* whyNot = nullptr);

  bool operator==(const ResumeRecord&) const = default;
};
