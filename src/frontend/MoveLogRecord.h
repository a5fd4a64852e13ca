#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The moves of the matches in the history ("MOVELOG"), kept beside "STAT":
// {"matches":[{"id":1,"moves":["d4e5","f6e5"]}]}, one entry per recorded
// match under the history's id, its moves in the rules tool's notation.
// Matches recorded before moves were kept have no entry.
struct MoveLogRecord {
  struct Entry {
    int id = 0;
    std::vector<std::string> moves;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> matches;  // by id, ascending

  // The entry of match `id`; null when it has none.
  const Entry* Find(int id) const;
  // Sets the moves of match `id`, adding its entry in id order if it has none.
  void Put(int id, std::vector<std::string> moves);
  // Drops the entries of `id` and above: a history that starts again from
  // `id` holds no such matches any more.
  void DropFrom(int id);

  // Compact, members in order.
  std::string ToJson() const;
  // One entry as ToJson writes it, so that the last entry can be rewritten
  // alone: ToJson is `{"matches":[` + the entries' texts joined by "," + `]}`.
  static std::string EntryJson(const Entry& entry);
  // None, with the reason in `whyNot`, for text that is not such an object:
  // ids 32-bit integers, ascending and unique, every move well-formed
  // notation. Other members are ignored.
  static std::optional<MoveLogRecord> FromJson(std::string_view json,
                                               std::string* whyNot = nullptr);

  bool operator==(const MoveLogRecord&) const = default;
};
