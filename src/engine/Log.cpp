#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

const char* Prefix(Log::Level level) {
  switch (level) {
    case Log::Level::Warning:
      return "warning: ";
    case Log::Level::Error:
      return "error: ";
    case Log::Level::Info:
      break;
  }
  return "";
}

}  // namespace

void Log::Write(Level level, std::string_view line) {
  if (auto& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture() {
  previous_ =
      Log::SetSink([this](Log::Level, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view line) const {
  return Count(line) > 0;
}

int LogCapture::Count(std::string_view line) const {
  return static_cast<int>(std::ranges::count(lines_, line));
}

}  // namespace engine
