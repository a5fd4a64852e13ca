#include "frontend/GameStat.h"

#include <nlohmann/json.hpp>

std::string GameStat::ToJson() const {
  nlohmann::ordered_json matches = nlohmann::ordered_json::array();
  for (const Match& m : _Match) {
    matches.push_back(m.ToJson());
  }
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["_Match"] = std::move(matches);
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<GameStat> GameStat::FromJson(std::string_view json, std::string* whyNot) {
  auto fail = [&](std::string why) -> std::optional<GameStat> {
    if (whyNot != nullptr) {
      *whyNot = std::move(why);
    }
    return std::nullopt;
  };
  const auto j = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
  if (j.is_discarded()) {
    return fail("the history is not JSON");
  }
  if (!j.is_object()) {
    return fail("the history is not an object");
  }
  const auto list = j.find("_Match");
  if (list == j.end() || !list->is_array()) {
    return fail("the history has no _Match array");
  }
  GameStat stat;
  stat._Match.reserve(list->size());
  for (const auto& item : *list) {
    std::string why;
    auto m = Match::FromJson(item, &why);
    if (!m) {
      return fail(why + " (record " + std::to_string(stat._Match.size() + 1) + ")");
    }
    stat._Match.push_back(std::move(*m));
  }
  return stat;
}
