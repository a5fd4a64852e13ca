#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's log. Lines go to stderr unless a sink is installed; tests install
// one with LogCapture, which sees every level. On stderr only lines at or above
// StderrLevel() show: warnings and errors unless the player asks for more.
//   Debug:   tracing a developer follows (what the computer weighs, rotations)
//   Info:    what happened that a curious player may want (a room was made)
//   Warning: something a player should know (no sound device, a refused message)
//   Error:   something failed (stored data unreadable, a scene missing)
class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void Debug(std::string_view line) { Write(Level::Debug, line); }
  static void Info(std::string_view line) { Write(Level::Info, line); }
  static void Warning(std::string_view line) { Write(Level::Warning, line); }
  static void Error(std::string_view line) { Write(Level::Error, line); }
  static void Write(Level level, std::string_view line);

  // Returns the previous sink so that captures can nest.
  static Sink SetSink(Sink sink);

  // The lowest level written to stderr when no sink is installed.
  static void SetStderrLevel(Level level);
  static Level StderrLevel();
  // "debug", "info", "warning" or "error"; nullopt for any other name.
  static std::optional<Level> ParseLevel(std::string_view name);

  // How many bytes of one outside value a line shows.
  static constexpr std::size_t kMaxValueBytes = 200;

  // A value that came from outside (stored data, the command line, a peer),
  // made safe to put in a line: control characters (C0, C1, line separators,
  // direction overrides), backslashes and bytes that are not UTF-8 become
  // escapes (\n, \x1b, \u009b), so a value can neither start a line of its
  // own nor steer a terminal; and past `maxBytes` of input the rest is cut,
  // saying how long the value was.
  static std::string Escape(std::string_view value, std::size_t maxBytes = kMaxValueBytes);
};

// Collects every line written while it lives, from any thread. Lines() is
// for when no other thread writes; Snapshot, Contains and Count are safe anytime.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string> Snapshot() const;
  bool Contains(std::string_view line) const;
  int Count(std::string_view line) const;
  void Clear();

 private:
  std::vector<std::string> lines_;
  Log::Sink previous_;
};

}  // namespace engine
