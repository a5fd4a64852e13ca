#include "frontend/Match.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <utility>

Match::Match(int matchId, std::string opponentName, std::string matchResult)
    : id(matchId), opponent(std::move(opponentName)), result(std::move(matchResult)) {}

nlohmann::ordered_json Match::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  j["opponent"] = opponent;
  j["result"] = result;
  return j;
}

std::optional<Match> Match::FromJson(const nlohmann::ordered_json& j, std::string* whyNot) {
  auto fail = [&](const char* why) -> std::optional<Match> {
    if (whyNot != nullptr) {
      *whyNot = why;
    }
    return std::nullopt;
  };
  if (!j.is_object()) {
    return fail("a match is not an object");
  }
  const auto id = j.find("id");
  const auto opponent = j.find("opponent");
  const auto result = j.find("result");
  if (id == j.end() || opponent == j.end() || result == j.end()) {
    return fail("a match lacks id, opponent or result");
  }
  // Booleans and floats are not ids, and neither is anything beyond 32 bits.
  long long value = 0;
  if (id->is_number_unsigned()) {
    const auto u = id->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(INT_MAX)) {
      return fail("a match id is out of range");
    }
    value = static_cast<long long>(u);
  } else if (id->is_number_integer()) {
    value = id->get<long long>();
    if (value < INT_MIN || value > INT_MAX) {
      return fail("a match id is out of range");
    }
  } else {
    return fail("a match id is not an integer");
  }
  if (!opponent->is_string() || !result->is_string()) {
    return fail("a match opponent or result is not a string");
  }
  return Match(static_cast<int>(value), opponent->get<std::string>(), result->get<std::string>());
}
