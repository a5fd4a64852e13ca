// The preference file as found on disk: whatever bytes lie there (and in a
// journal beside it), the store either opens them and reads every key safely,
// or refuses them and leaves both files exactly as they were.
//
// The first input byte chooses the layout: even, the rest after two bytes is
// the database; odd, the second byte says how many 512-byte blocks of the rest
// are the database, and what follows is its -journal.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzCheck.h"
#include "engine/PrefStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static const fs::path dir = [] {
    const char* shm = "/dev/shm";
    std::string pattern =
        (fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path()) / "ccfuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    std::atexit([] { fs::remove_all(Dir()); });
    return fs::path(pattern);
  }();
  return dir;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const fs::path file = Dir() / engine::PrefStore::kFileName;
  const fs::path journal = file.string() + "-journal";
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    fs::remove(file.string() + suffix);
  }
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string_view db = rest;
  if (data[0] & 1) {
    const std::size_t split = std::min<std::size_t>(rest.size(), std::size_t{data[1]} * 512);
    db = rest.substr(0, split);
    Put(journal, rest.substr(split));
  }
  Put(file, db);
  const std::string dbBefore = Slurp(file);
  const bool hadJournal = fs::exists(journal);
  const std::string journalBefore = hadJournal ? Slurp(journal) : "";

  auto opened = engine::PrefStore::Open(file);
  if (!opened) {
    FUZZ_CHECK(!opened.error.empty());
    FUZZ_CHECK(opened.error.find('\n') == std::string::npos);
    FUZZ_CHECK(Slurp(file) == dbBefore);
    FUZZ_CHECK(fs::exists(journal) == hadJournal);
    FUZZ_CHECK(!hadJournal || Slurp(journal) == journalBefore);
    return 0;
  }
  // Opened: the game's reads and writes work on it.
  auto& prefs = *opened.store;
  prefs.SetLogSink([](std::string_view line) { FUZZ_CHECK(line.find('\n') == std::string::npos); });
  for (const char* key : {"PLAYERDATA", "logintime", "totalcoins", "STAT"}) {
    (void)prefs.Read(key);
    (void)prefs.GetInt(key);
    (void)prefs.GetString(key);
  }
  FUZZ_CHECK(prefs.SetInt("totalwins", 3));
  FUZZ_CHECK(prefs.GetInt("totalwins") == 3);
  return 0;
}
