#include "engine/video/FfmpegLibraries.h"

#include <dlfcn.h>

#include <mutex>

namespace video {

namespace {

#define CC_STRING(x) #x
#define CC_SONAME(lib, major) "lib" lib ".so." CC_STRING(major)

struct Loaded {
  FfmpegLibraries functions;
  std::string error;  // "" when they loaded
};

Loaded Load() {
  Loaded loaded;
  // libavformat brings libavcodec and libavutil with it; libswscale is apart.
  void* format = dlopen(CC_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
  void* scale = dlopen(CC_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
  if (!format || !scale) {
    const char* why = dlerror();
    loaded.error = std::string("FFmpeg's libraries cannot be loaded (") + (why ? why : "?") + ")";
    return loaded;
  }
  FfmpegLibraries& f = loaded.functions;
#define CC_FFMPEG_LOAD(name)                                                             \
  if (void* found = dlsym(format, #name) ? dlsym(format, #name) : dlsym(scale, #name)) { \
    f.name = reinterpret_cast<decltype(f.name)>(found);                                  \
  } else if (loaded.error.empty()) {                                                     \
    loaded.error = "FFmpeg's libraries lack " #name;                                     \
  }
  CC_FFMPEG_FUNCTIONS(CC_FFMPEG_LOAD)
#undef CC_FFMPEG_LOAD
  // Kept loaded for the rest of the run: decoders may come and go.
  return loaded;
}

}  // namespace

const FfmpegLibraries* FfmpegLibraries::Get(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  error = loaded.error;
  return loaded.error.empty() ? &loaded.functions : nullptr;
}

}  // namespace video
