#include "frontend/UnreadableRecord.h"

#include "engine/Log.h"

namespace unreadable_record {

std::string AsideKey(std::string_view key) {
  return std::string(key) + ".unreadable";
}

std::string WhyNotText(const engine::PrefStore::Value& value) {
  using Kind = engine::PrefStore::Kind;
  switch (value.kind) {
    case Kind::Integer:
      return "it is an integer, not text";
    case Kind::Other:
      return "it is not text";
    case Kind::Failed:
      return "it could not be read";
    case Kind::Missing:
    case Kind::Text:
      break;
  }
  return "";
}

bool KeepAside(engine::PrefStore& prefs, std::string_view key, std::string_view what,
               std::string_view why) {
  const std::string aside = AsideKey(key);
  if (!prefs.KeepAside(key, aside)) {
    return false;
  }
  engine::Log::Error(std::string(what) + " is unreadable (" + std::string(why) + "); kept as \"" +
                     aside + "\" and started anew");
  return true;
}

}  // namespace unreadable_record
