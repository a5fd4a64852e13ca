// Makes every sound and music loop of the game and writes them as one pack,
// which the game reads at start instead of making them again. The build runs
// it, so the sounds come from our own code and are never stored in the tree.
//   cornerchess-soundgen OUTPUT
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "engine/assets/SoundCatalog.h"
#include "engine/assets/SoundPack.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: cornerchess-soundgen OUTPUT\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  if (out.has_parent_path()) {
    std::filesystem::create_directories(out.parent_path(), ec);
  }
  std::vector<std::future<assets::Samples>> making;
  for (const assets::SoundEntry& entry : assets::SoundCatalog()) {
    making.push_back(std::async(std::launch::async, entry.make));
  }
  assets::SoundPack pack;
  for (std::size_t i = 0; i < making.size(); ++i) {
    pack.sounds.emplace(std::string(assets::SoundCatalog()[i].path), making[i].get());
  }
  // Written aside and moved into place, so a failed run leaves no half pack
  // for the build to take as done.
  const std::filesystem::path part = out.string() + ".part";
  if (std::string error = pack.Write(part); !error.empty()) {
    std::fprintf(stderr, "cornerchess-soundgen: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::rename(part, out, ec);
  if (ec) {
    std::fprintf(stderr, "cornerchess-soundgen: cannot move the pack to %s: %s\n",
                 out.string().c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
