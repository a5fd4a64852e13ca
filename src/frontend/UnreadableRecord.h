#pragma once

#include <string>
#include <string_view>

#include "engine/PrefStore.h"

// Stored records the game rewrites ("STAT", "PLAYERDATA") are never replaced
// unseen when they cannot be read: the first unreadable one is copied aside,
// exactly as stored, under the key plus ".unreadable" for anyone who wants to
// recover it.
namespace unreadable_record {

// The key a record of `key` is kept aside under.
std::string AsideKey(std::string_view key);

// Why a value that is not text cannot be read as a record; empty for text
// (whose reader says itself what is wrong with it).
std::string WhyNotText(const engine::PrefStore::Value& value);

// Keeps the value under `key` aside unless an earlier one is kept already. On
// success it logs "<what> is unreadable (<why>); kept as "<aside>" and started
// anew" and returns true: the caller may write a new record. False when nothing
// was copied (an earlier copy holds the aside key, or the copy failed); the
// record is then the caller's to leave as stored.
bool KeepAside(engine::PrefStore& prefs, std::string_view key, std::string_view what,
               std::string_view why);

}  // namespace unreadable_record
