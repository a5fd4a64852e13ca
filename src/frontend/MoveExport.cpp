#include "frontend/MoveExport.h"

#include <fstream>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "frontend/MoveListText.h"
#include "frontend/StatRow.h"

namespace move_export {

std::string Text(const std::string& me, const Match& match, const std::vector<std::string>& moves) {
  return move_list_text::Write(
      {"Corner Chess 3D, match " + std::to_string(match.id) + ": " + me + " v/s " + match.opponent +
           ", " + StatRow::ResultLabel(match.result),
       std::to_string(moves.size()) + " moves from the initial position, white first"},
      moves);
}

Result Export(engine::Engine& engine, const std::string& me, const Match& match,
              const std::vector<std::string>& moves) {
  const std::string text = Text(me, match, moves);
  const std::filesystem::path folder = engine.prefs().File().parent_path() / kFolder;
  const std::filesystem::path file = folder / ("match-" + std::to_string(match.id) + ".txt");
  const std::filesystem::path part = folder / ("match-" + std::to_string(match.id) + ".part");
  engine.CopyText(text);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    return {{}, "cannot make " + engine::Log::Escape(folder.string()) + ": " + ec.message()};
  }
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::filesystem::remove(part, ec);
      return {{}, "cannot write " + engine::Log::Escape(part.string())};
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return {{}, "cannot write " + engine::Log::Escape(file.string()) + ": " + ec.message()};
  }
  return {file, {}};
}

}  // namespace move_export
