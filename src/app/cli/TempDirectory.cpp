#include "app/cli/TempDirectory.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// The live directory, for the signal handler: plain bytes it may read safely.
char g_live[4096];
volatile sig_atomic_t g_hasLive = 0;
constexpr const char* kStoreFiles[] = {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm",
                                       "prefs.sqlite3-journal"};

void RemoveLive(int sig) {
  if (g_hasLive) {
    char file[sizeof g_live + 32];
    for (const char* name : kStoreFiles) {
      // Only async-signal-safe calls here: build the path by hand.
      std::size_t n = 0;
      for (const char* p = g_live; *p && n + 1 < sizeof file; ++p) {
        file[n++] = *p;
      }
      file[n++] = '/';
      for (const char* p = name; *p && n + 1 < sizeof file; ++p) {
        file[n++] = *p;
      }
      file[n] = '\0';
      unlink(file);
    }
    rmdir(g_live);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void TempDirectory::CleanUpOnSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    signal(sig, RemoveLive);
  }
}

TempDirectory::Created TempDirectory::Create(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    return {nullptr, "no temporary folder: " + ec.message()};
  }
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return {nullptr,
            "cannot make a directory under " + base.string() + ": " + std::strerror(errno)};
  }
  if (pattern.size() < sizeof g_live) {
    g_hasLive = 0;
    std::memcpy(g_live, pattern.c_str(), pattern.size() + 1);
    g_hasLive = 1;
  }
  return {std::unique_ptr<TempDirectory>(new TempDirectory(pattern)), ""};
}

TempDirectory::~TempDirectory() {
  if (g_hasLive && path_ == g_live) {
    g_hasLive = 0;
  }
  std::error_code ec;  // nothing more to do if it is already gone
  std::filesystem::remove_all(path_, ec);
}
