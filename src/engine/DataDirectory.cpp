#include "engine/DataDirectory.h"

#include <cstdlib>

namespace engine {
namespace {

std::optional<std::string> NonEmpty(const EnvLookup& env, const char* name) {
  auto value = env(name);
  if (value && value->empty()) {
    value.reset();
  }
  return value;
}

}  // namespace

std::filesystem::path DataDirectory(const EnvLookup& env) {
  if (auto dir = NonEmpty(env, "CORNERCHESS_DATA_DIR")) {
    return std::filesystem::path(*dir);
  }
  if (auto xdg = NonEmpty(env, "XDG_DATA_HOME")) {
    if (std::filesystem::path(*xdg).is_absolute()) {
      return std::filesystem::path(*xdg) / "cornerchess";
    }
  }
  if (auto home = NonEmpty(env, "HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / "cornerchess";
  }
  return {};
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace engine
