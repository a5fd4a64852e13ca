#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "frontend/MoveLogRecord.h"

// Reading and writing "MOVELOG", the moves beside the match history. Writers
// run inside the caller's transaction, so the moves land with the history
// record they belong to or not at all.
namespace move_log_store {

inline constexpr const char* kKey = "MOVELOG";

// What a writer starts from: the stored record, an empty one when there is
// none, or an empty one after an unreadable record was kept aside (once). None
// when an unreadable record must stay as stored: its moves go unrecorded.
std::optional<MoveLogRecord> ReadForWriting(engine::PrefStore& prefs);

// The stored record for showing: empty when absent, none (with the reason)
// when unreadable. Never writes.
std::optional<MoveLogRecord> Read(const engine::PrefStore& prefs, std::string* whyNot = nullptr);

// Sets the moves of history record `id`. With `startsAnew`, the entries of
// `id` and above go first: a history begun again reuses their ids.
bool Write(engine::PrefStore& prefs, int id, std::vector<std::string> moves,
           bool startsAnew = false);

}  // namespace move_log_store
