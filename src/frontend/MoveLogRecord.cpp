#include "frontend/MoveLogRecord.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "match/Notation.h"

namespace {

using Json = nlohmann::ordered_json;

std::optional<int> IdOf(const Json& id) {
  if (id.is_number_unsigned()) {
    const auto u = id.get<unsigned long long>();
    return u <= static_cast<unsigned long long>(INT_MAX) ? std::optional<int>(static_cast<int>(u))
                                                         : std::nullopt;
  }
  if (id.is_number_integer()) {
    const auto v = id.get<long long>();
    return v >= INT_MIN && v <= INT_MAX ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

const MoveLogRecord::Entry* MoveLogRecord::Find(int id) const {
  const auto it = std::lower_bound(matches.begin(), matches.end(), id,
                                   [](const Entry& e, int value) { return e.id < value; });
  return it != matches.end() && it->id == id ? &*it : nullptr;
}

void MoveLogRecord::Put(int id, std::vector<std::string> moves) {
  // The running match is the last entry: look there first.
  if (!matches.empty() && matches.back().id == id) {
    matches.back().moves = std::move(moves);
    return;
  }
  const auto it = std::lower_bound(matches.begin(), matches.end(), id,
                                   [](const Entry& e, int value) { return e.id < value; });
  if (it != matches.end() && it->id == id) {
    it->moves = std::move(moves);
  } else {
    matches.insert(it, Entry{id, std::move(moves)});
  }
}

void MoveLogRecord::DropFrom(int id) {
  std::erase_if(matches, [id](const Entry& e) { return e.id >= id; });
}

std::string MoveLogRecord::EntryJson(const Entry& entry) {
  Json j = Json::object();
  j["id"] = entry.id;
  j["moves"] = entry.moves;
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string MoveLogRecord::ToJson() const {
  std::string text = R"({"matches":[)";
  for (std::size_t i = 0; i < matches.size(); ++i) {
    text += (i == 0 ? "" : ",") + EntryJson(matches[i]);
  }
  return text + "]}";
}

std::optional<MoveLogRecord> MoveLogRecord::FromJson(std::string_view json, std::string* whyNot) {
  auto fail = [&](std::string why) -> std::optional<MoveLogRecord> {
    if (whyNot != nullptr) {
      *whyNot = std::move(why);
    }
    return std::nullopt;
  };
  const auto j = Json::parse(json.begin(), json.end(), nullptr, false);
  if (j.is_discarded()) {
    return fail("the move log is not JSON");
  }
  if (!j.is_object()) {
    return fail("the move log is not an object");
  }
  const auto list = j.find("matches");
  if (list == j.end() || !list->is_array()) {
    return fail("the move log has no matches array");
  }
  MoveLogRecord record;
  record.matches.reserve(list->size());
  for (const Json& item : *list) {
    const std::string where = " (entry " + std::to_string(record.matches.size() + 1) + ")";
    if (!item.is_object()) {
      return fail("a move log entry is not an object" + where);
    }
    const auto id = item.find("id");
    const auto moves = item.find("moves");
    if (id == item.end() || moves == item.end() || !moves->is_array()) {
      return fail("a move log entry lacks an id or a moves array" + where);
    }
    const std::optional<int> value = IdOf(*id);
    if (!value) {
      return fail("a move log id is not a 32-bit integer" + where);
    }
    if (!record.matches.empty() && *value <= record.matches.back().id) {
      return fail("the move log's ids are not ascending" + where);
    }
    Entry entry{*value, {}};
    entry.moves.reserve(moves->size());
    for (const Json& move : *moves) {
      if (!move.is_string()) {
        return fail("a move is not a string" + where);
      }
      const auto& text = move.get_ref<const std::string&>();
      // Only what the game itself writes: the parse is lenient about nothing.
      const MoveParse parsed = ParseMove(text);
      if (!parsed || FormatMove(*parsed.move) != text) {
        return fail("a move is not in the rules tool's notation" + where);
      }
      entry.moves.push_back(text);
    }
    record.matches.push_back(std::move(entry));
  }
  return record;
}
