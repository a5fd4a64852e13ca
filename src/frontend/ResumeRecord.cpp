#include "frontend/ResumeRecord.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr double kLongestClock = 600000.0;

}  // namespace

std::string ResumeRecord::ToJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["moves"] = moves;
  j["blackToMove"] = blackToMove;
  j["player"] = playerMillis;
  j["computer"] = computerMillis;
  j["opponent"] = opponent;
  j["name"] = name;
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<ResumeRecord> ResumeRecord::FromJson(std::string_view json, std::string* whyNot) {
  auto fail = [&](const char* why) -> std::optional<ResumeRecord> {
    if (whyNot != nullptr) {
      *whyNot = why;
    }
    return std::nullopt;
  };
  const auto j = Json::parse(json.begin(), json.end(), nullptr, false);
  if (!j.is_object()) {
    return fail("the unfinished match is not a JSON object");
  }
  auto integer = [&](const char* key) -> std::optional<int> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
      return std::nullopt;
    }
    const auto v = it->get<long long>();
    return v >= 0 && v <= INT_MAX ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
  };
  auto clock = [&](const char* key) -> std::optional<double> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) {
      return std::nullopt;
    }
    const double v = it->get<double>();
    return v >= 0 && v <= kLongestClock ? std::optional<double>(v) : std::nullopt;
  };
  auto text = [&](const char* key) -> std::optional<std::string> {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>())
                                            : std::nullopt;
  };
  const auto id = integer("id");
  const auto moves = integer("moves");
  const auto black = j.find("blackToMove");
  const auto player = clock("player");
  const auto computer = clock("computer");
  const auto opponent = text("opponent");
  const auto name = text("name");
  if (!id || *id == 0 || !moves || black == j.end() || !black->is_boolean()) {
    return fail("the unfinished match lacks its id, moves or turn");
  }
  if (!player || !computer) {
    return fail("the unfinished match's clocks are missing or out of range");
  }
  if (!opponent || !name) {
    return fail("the unfinished match lacks its opponent");
  }
  return ResumeRecord{*id, *moves, black->get<bool>(), *player, *computer, *opponent, *name};
}
