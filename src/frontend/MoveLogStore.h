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

// The running match's moves written after each move. While the store holds
// exactly what this writer stored last, with the match's entry last, only that
// entry is rewritten in the text instead of the whole record being read and
// written again: a long history costs a copy, not a parse.
class RunningMatchWriter {
 public:
  // As Write, without dropping entries.
  bool Write(engine::PrefStore& prefs, int id, const std::vector<std::string>& moves);

 private:
  std::string written_;
  std::size_t lastEntry_ = std::string::npos;  // where the match's entry starts in written_
};

}  // namespace move_log_store
