#include "engine/backend/sdl_gl/AlsaQuiet.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// ALSA's error handler and the call that installs it, as its headers declare
// them. SDL loads the library at run time, so the game does not link it: the
// handler goes into the one copy that SDL's dlopen will find.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void ToDebugLog(const char* file, int line, const char* function, int, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Log::Debug(std::string("ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) + " (" +
             (function ? function : "?") + ") " + text);
}

}  // namespace

void QuietAlsa() {
  // Kept open for the life of the process, so that the handler stays put.
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) {
    return;
  }
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&ToDebugLog);
  }
}

}  // namespace engine
