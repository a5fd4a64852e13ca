#include "engine/backend/sdl_gl/UrlOpener.h"

#include <spawn.h>

#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace engine {

int OpenWithSystem(const std::string& url) {
  // xdg-open would read a leading dash as an option of its own.
  if (url.empty() || url.front() == '-') {
    Log::Warning("not opening a link that is not a URL");
    return 0;
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (failed != 0) {
    Log::Warning(std::string("cannot open links: xdg-open did not start (") +
                 std::strerror(failed) + ")");
    return 0;
  }
  return pid;
}

}  // namespace engine
