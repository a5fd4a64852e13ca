#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/InputFeed.h"
#include "engine/Math.h"

namespace engine {
class Backend;
class Engine;
}  // namespace engine

// Plays a script's commands into the running game, one frame at a time, on
// any backend: input goes through an InputFeed exactly as a backend's would.
// A command starts in the frame after the previous one ends, and never while
// the world is settling (a scene load or Starts pending), so it aims at what
// the player would see. Commands that take the pointer, and key, use one frame
// for the press and one for the release; screenshot and expect look at their frame
// once it is drawn; await N NAME ends in the first frame that shows NAME (at
// most N); quit ends the run before its frame.
struct ScriptFile {
  std::vector<ScriptCommand> commands;
  std::string error;  // one line naming the file (and line); empty when it was read
};
// Reads and parses a script file.
ScriptFile ReadScriptFile(const std::string& path);

class ScriptRunner {
 public:
  // Exit codes of a run that a script ended.
  static constexpr int kQuit = 0;
  static constexpr int kStopped = 3;  // an expect failed, or a command could not act
  // The longest a command waits for the world to settle before it goes anyway.
  static constexpr int kMostSettleFrames = 120;

  ScriptRunner(engine::Engine& engine, engine::Backend& backend, std::string file,
               std::vector<ScriptCommand> commands);

  // Before Engine::Tick; false when the run ends now.
  bool BeforeFrame();
  // After Backend::Render; false when the run ends now.
  bool AfterFrame();

  bool done() const { return next_ >= commands_.size(); }
  bool stopped() const { return exitCode_ >= 0; }
  // kQuit or kStopped once stopped; -1 while running.
  int exitCode() const { return exitCode_; }
  // One line ("FILE:LINE: ..."), when a command stopped the run.
  const std::string& error() const { return error_; }

 private:
  int Frames(const ScriptCommand& c) const;
  bool Before(const ScriptCommand& c, int frame);
  bool After(const ScriptCommand& c, int frame);
  bool Stop(const ScriptCommand& c, const std::string& message);
  // Window pixels (top-left origin) of what a pointer command aims at.
  bool Aim(const ScriptCommand& c, engine::Vector2& at);
  bool Project(const ScriptCommand& c, const engine::Vector3& world, const std::string& what,
               engine::Vector2& at);
  engine::Vector2 ToWindow(engine::Vector2 enginePx) const;
  bool Expect(const ScriptCommand& c);
  // Writes what the object shows, and a line end, to the path.
  bool Write(const ScriptCommand& c);
  // Sets the mute flag of the sound player on the one active object named.
  bool Mute(const ScriptCommand& c);

  engine::Engine& engine_;
  engine::Backend& backend_;
  engine::InputFeed feed_;
  std::string file_;
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  int frame_ = 0;  // of the current command
  bool started_ = false;
  int settleFrames_ = 0;  // frames the next command has waited for the world
  engine::Vector2 aim_{0, 0};
  int exitCode_ = -1;
  std::string error_;
};
