#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

// A value from the command line, quoted and safe to print.
std::string Quoted(std::string_view text) {
  return "'" + engine::Log::Escape(text) + "'";
}

}  // namespace

const char* Usage() {
  return "usage: cornerchess [--headless] [--virtual-time] [--frames N] [--seed S] [--scene NAME]\n"
         "                   [--debug-lines] [--script FILE] [--window WxH]\n"
         "                   [--rooms ws://HOST:PORT] [--log LEVEL]\n"
         "  --headless      run without a window or sound device\n"
         "  --virtual-time  step the clock by exactly 1/60 s per frame\n"
         "  --frames N      stop after N frames\n"
         "  --seed S        seed the game's random choices\n"
         "  --scene NAME    open this scene first\n"
         "  --debug-lines   draw the debug overlay (the board grid and the touched square)\n"
         "  --script FILE   play the commands of FILE (see docs/controls.md)\n"
         "  --window WxH    open the window at W by H pixels (1280x720 unless given)\n"
         "  --rooms URL     the room service for online play (else $CORNERCHESS_ROOMS,\n"
         "                  else ws://127.0.0.1:7350)\n"
         "  --log LEVEL     show log lines from LEVEL up on stderr: debug, info,\n"
         "                  warning (the default) or error\n";
}

OptionsResult ParseOptions(std::span<const char* const> args, const engine::EnvLookup& env) {
  OptionsResult r;
  std::optional<std::string> rooms;
  // A second --seed or --scene would silently win over the first: refuse it.
  std::vector<std::string_view> given;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i] == std::string_view("-h") ? "--help" : args[i];
    if (std::ranges::find(given, arg) != given.end()) {
      r.error = std::string(arg) + " is given more than once";
      return r;
    }
    auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) {
        r.error = std::string(arg) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless") {
      r.options.headless = true;
    } else if (arg == "--virtual-time") {
      r.options.virtualTime = true;
    } else if (arg == "--debug-lines") {
      r.options.debugLines = true;
    } else if (arg == "--help" || arg == "-h") {
      r.options.help = true;
    } else if (arg == "--frames") {
      long n = 0;
      if (!value(v)) {
        return r;
      }
      if (!ParseNumber(v, n) || n < 0) {
        r.error = "--frames takes a whole number of frames, not " + Quoted(v);
        return r;
      }
      r.options.frames = n;
    } else if (arg == "--seed") {
      std::uint64_t s = 0;
      if (!value(v)) {
        return r;
      }
      if (!ParseNumber(v, s)) {
        r.error = "--seed takes a whole number, not " + Quoted(v);
        return r;
      }
      r.options.seed = s;
    } else if (arg == "--script") {
      if (!value(v)) {
        return r;
      }
      if (v.empty()) {
        r.error = "--script needs a file name, not ''";
        return r;
      }
      r.options.script = std::string(v);
    } else if (arg == "--window") {
      if (!value(v)) {
        return r;
      }
      // A phone's screen either way up fits; a window must be big enough to press.
      const std::size_t by = v.find('x');
      int w = 0, h = 0;
      if (by == std::string_view::npos || !ParseNumber(v.substr(0, by), w) ||
          !ParseNumber(v.substr(by + 1), h) || w < 160 || h < 160 || w > 7680 || h > 7680) {
        r.error = "--window takes a size such as 720x1280 (160 to 7680 each way), not " + Quoted(v);
        return r;
      }
      r.options.windowWidth = w;
      r.options.windowHeight = h;
    } else if (arg == "--scene") {
      if (!value(v)) {
        return r;
      }
      if (v.empty()) {
        r.error = "--scene needs a scene name, not ''";
        return r;
      }
      r.options.scene = std::string(v);
    } else if (arg == "--log") {
      if (!value(v)) {
        return r;
      }
      const auto level = engine::Log::ParseLevel(v);
      if (!level) {
        r.error = "--log takes debug, info, warning or error, not " + Quoted(v);
        return r;
      }
      r.options.logLevel = *level;
    } else if (arg == "--rooms") {
      if (!value(v)) {
        return r;
      }
      rooms = std::string(v);
    } else {
      r.error = "unknown option " + Quoted(arg);
      return r;
    }
    given.push_back(arg);
  }
  // The command line wins over the environment; an empty variable counts as unset.
  std::string source = "--rooms";
  if (!rooms) {
    source = "CORNERCHESS_ROOMS";
    rooms = env("CORNERCHESS_ROOMS");
    if (rooms && rooms->empty()) {
      rooms.reset();
    }
  }
  std::string error;
  std::optional<engine::RoomUrl> url =
      engine::RoomUrl::Parse(rooms ? *rooms : std::string(engine::RoomUrl::kDefault), error);
  if (!url) {
    r.error = source + ": " + error;
    r.showUsage = false;
    return r;
  }
  r.options.rooms = std::move(*url);
  return r;
}
