#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Reads one environment variable; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// Where the game keeps what must outlive a run: $CORNERCHESS_DATA_DIR, else
// $XDG_DATA_HOME/cornerchess, else $HOME/.local/share/cornerchess. Empty values
// count as unset, and a relative XDG_DATA_HOME is ignored as the XDG rules ask.
// Empty when none of them is known; a path built on it is then relative to
// the working directory.
std::filesystem::path DataDirectory(const EnvLookup& env);

// The lookup over this process's real environment.
std::optional<std::string> ProcessEnvironment(const char* name);

}  // namespace engine
