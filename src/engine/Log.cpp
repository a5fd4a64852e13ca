#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

// Lines come from any thread (the room client's I/O thread among them); one
// line is written whole before the next. Recursive, so a sink may log.
std::recursive_mutex& SinkMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::atomic<Log::Level>& StderrThreshold() {
  static std::atomic<Log::Level> level{Log::Level::Warning};
  return level;
}

const char* Prefix(Log::Level level) {
  switch (level) {
    case Log::Level::Debug:
      return "debug: ";
    case Log::Level::Warning:
      return "warning: ";
    case Log::Level::Error:
      return "error: ";
    case Log::Level::Info:
      break;
  }
  return "";
}

// The length of the UTF-8 sequence starting at `s[i]`, or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t Utf8Length(std::string_view s, std::size_t i, char32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t n = 0;
  char32_t v = 0;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    v = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    v = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    v = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < n) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xc0) != 0x80) {
      return 0;
    }
    v = (v << 6) | (b(k) & 0x3f);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kSmallest[n] || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff)) {
    return 0;
  }
  *cp = v;
  return n;
}

}  // namespace

std::string Log::Escape(std::string_view value, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(value.size(), maxBytes) + 16);
  std::size_t i = 0;
  while (i < value.size()) {
    char32_t cp = 0;
    std::size_t n = Utf8Length(value, i, &cp);
    if (i + std::max<std::size_t>(n, 1) > maxBytes) {
      break;  // never cut a character in half
    }
    if (n == 0) {
      out += "\\x";
      out += kHex[static_cast<unsigned char>(value[i]) >> 4];
      out += kHex[static_cast<unsigned char>(value[i]) & 0xf];
      i += 1;
      continue;
    }
    switch (cp) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp < 0x20 || cp == 0x7f) {
          out += "\\x";
          out += kHex[cp >> 4];
          out += kHex[cp & 0xf];
        } else if ((cp >= 0x80 && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
                   (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069)) {
          // C1 controls steer terminals; line separators and direction
          // overrides make a viewer show text that is not there.
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) {
            out += kHex[(cp >> shift) & 0xf];
          }
        } else {
          out.append(value.substr(i, n));
        }
    }
    i += n;
  }
  if (i < value.size()) {
    out += "... (" + std::to_string(value.size()) + " bytes)";
  }
  return out;
}

void Log::Write(Level level, std::string_view line) {
  std::lock_guard lock(SinkMutex());
  if (auto& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  if (level < StderrThreshold().load()) {
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetStderrLevel(Level level) {
  StderrThreshold().store(level);
}

Log::Level Log::StderrLevel() {
  return StderrThreshold().load();
}

std::optional<Log::Level> Log::ParseLevel(std::string_view name) {
  static constexpr std::pair<std::string_view, Level> kNames[] = {{"debug", Level::Debug},
                                                                  {"info", Level::Info},
                                                                  {"warning", Level::Warning},
                                                                  {"error", Level::Error}};
  for (const auto& [n, level] : kNames) {
    if (n == name) {
      return level;
    }
  }
  return std::nullopt;
}

LogCapture::LogCapture() {
  previous_ =
      Log::SetSink([this](Log::Level, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
}

std::vector<std::string> LogCapture::Snapshot() const {
  std::lock_guard lock(SinkMutex());
  return lines_;
}

bool LogCapture::Contains(std::string_view line) const {
  return Count(line) > 0;
}

int LogCapture::Count(std::string_view line) const {
  std::lock_guard lock(SinkMutex());
  return static_cast<int>(std::ranges::count(lines_, line));
}

void LogCapture::Clear() {
  std::lock_guard lock(SinkMutex());
  lines_.clear();
}

}  // namespace engine
