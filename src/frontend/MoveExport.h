#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Match.h"

namespace engine {
class Engine;
}  // namespace engine

// A recorded match's moves handed to the player: as text on the clipboard and
// in a file of the data directory that the rules tool reads back
// (cornerchess-cli moves --file FILE).
namespace move_export {

// The folder of the data directory the files go to, beside the store.
inline constexpr const char* kFolder = "moves";

// The move list of `match`, played by `me`, with a comment saying which it is
// and how it ended, as the history shows it.
std::string Text(const std::string& me, const Match& match, const std::vector<std::string>& moves);

// The file written (moves/match-<id>.txt), or one line saying why none was.
struct Result {
  std::filesystem::path file;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};
// Asks the platform to put the text on the clipboard, and writes it whole to
// the file (never left half written; an earlier export is replaced).
Result Export(engine::Engine& engine, const std::string& me, const Match& match,
              const std::vector<std::string>& moves);

}  // namespace move_export
