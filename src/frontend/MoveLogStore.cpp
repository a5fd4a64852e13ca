#include "frontend/MoveLogStore.h"

#include "engine/Log.h"
#include "frontend/UnreadableRecord.h"

namespace move_log_store {

std::optional<MoveLogRecord> Read(const engine::PrefStore& prefs, std::string* whyNot) {
  const engine::PrefStore::Value stored = prefs.Read(kKey);
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && stored.text.empty()) {
    return MoveLogRecord{};
  }
  std::optional<MoveLogRecord> record;
  if (why.empty()) {
    record = MoveLogRecord::FromJson(stored.text, &why);
  }
  if (!record && whyNot != nullptr) {
    *whyNot = why;
  }
  return record;
}

std::optional<MoveLogRecord> ReadForWriting(engine::PrefStore& prefs) {
  std::string why;
  if (auto record = Read(prefs, &why)) {
    return record;
  }
  if (!unreadable_record::KeepAside(prefs, kKey, "the matches' moves", why)) {
    engine::Log::Error("the matches' moves are unreadable (" + why + ") and were left as stored");
    return std::nullopt;
  }
  return MoveLogRecord{};
}

bool Write(engine::PrefStore& prefs, int id, std::vector<std::string> moves, bool startsAnew) {
  std::optional<MoveLogRecord> record = ReadForWriting(prefs);
  if (!record) {
    return false;
  }
  if (startsAnew) {
    record->DropFrom(id);
  }
  record->Put(id, std::move(moves));
  return prefs.SetString(kKey, record->ToJson());
}

bool RunningMatchWriter::Write(engine::PrefStore& prefs, int id,
                               const std::vector<std::string>& moves) {
  const MoveLogRecord::Entry entry{id, moves};
  if (lastEntry_ != std::string::npos && prefs.GetString(kKey) == written_) {
    std::string text = written_.substr(0, lastEntry_) + MoveLogRecord::EntryJson(entry) + "]}";
    if (!prefs.SetString(kKey, text)) {
      return false;
    }
    written_ = std::move(text);
    return true;
  }
  std::optional<MoveLogRecord> record = ReadForWriting(prefs);
  if (!record) {
    return false;
  }
  record->Put(id, entry.moves);
  std::string text = record->ToJson();
  if (!prefs.SetString(kKey, text)) {
    return false;
  }
  const bool last = record->matches.back().id == id;
  lastEntry_ = last ? text.size() - 2 - MoveLogRecord::EntryJson(entry).size() : std::string::npos;
  written_ = last ? std::move(text) : std::string();
  return true;
}

}  // namespace move_log_store
