#include "app/ScriptRunner.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "engine/AudioSource.h"
#include "engine/Backend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "match/GamePlayManager.h"

namespace {

using Kind = ScriptCommand::Kind;

std::string Lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// The first text shown at or below an object, as a player would read it.
const engine::Text* FirstText(const engine::GameObject& o) {
  if (!o.activeInHierarchy()) {
    return nullptr;
  }
  if (auto* t = o.GetComponent<engine::Text>(); t && t->enabled()) {
    return t;
  }
  for (const engine::Transform* child : o.transform().children()) {
    if (const engine::Text* t = FirstText(*child->gameObject())) {
      return t;
    }
  }
  return nullptr;
}

// What a control or label shows; false when it shows no text at all.
bool ShownText(const engine::GameObject& o, std::string& shown) {
  if (auto* field = o.GetComponent<engine::InputField>()) {
    shown = field->text();
  } else if (auto* list = o.GetComponent<engine::Dropdown>()) {
    shown = list->captionText();
  } else if (const engine::Text* t = FirstText(o)) {
    shown = t->text;
  } else {
    return false;
  }
  return true;
}

}  // namespace

ScriptFile ReadScriptFile(const std::string& path) {
  constexpr std::streamoff kLargest = 1 << 20;  // far beyond any hand-written script
  ScriptFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.error = "cannot read the script " + path;
    return file;
  }
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::streamoff>(text.size()) > kLargest) {
      file.error = "the script " + path + " is larger than 1 MiB";
      return file;
    }
  }
  if (in.bad()) {
    file.error = "cannot read the script " + path;
    return file;
  }
  ScriptParse parsed = ParseScript(text);
  if (!parsed) {
    file.error = ScriptError(path, parsed.errorLine, parsed.error);
    return file;
  }
  file.commands = std::move(parsed.commands);
  return file;
}

ScriptRunner::ScriptRunner(engine::Engine& engine, engine::Backend& backend, std::string file,
                           std::vector<ScriptCommand> commands)
    : engine_(engine),
      backend_(backend),
      feed_(engine),
      file_(std::move(file)),
      commands_(std::move(commands)) {}

int ScriptRunner::Frames(const ScriptCommand& c) const {
  switch (c.kind) {
    case Kind::Wait:
    case Kind::Await:
      return static_cast<int>(c.numbers[0]);
    case Kind::Square:
    case Kind::Click:
    case Kind::Press:
    case Kind::Key:  // held for a frame, as a finger on a key is
      return 2;
    case Kind::Drag:
      return static_cast<int>(c.numbers[4]) + 2;
    case Kind::Quit:
      return 0;
    default:
      return 1;
  }
}

bool ScriptRunner::BeforeFrame() {
  while (!stopped() && !done()) {
    const ScriptCommand& c = commands_[next_];
    if (!started_) {
      // The scene is still coming up: aim at it once it is there. A world that
      // never settles (something made every frame) does not hold the script up.
      if (engine_.settling() && ++settleFrames_ <= kMostSettleFrames) {
        return true;
      }
      settleFrames_ = 0;
      started_ = true;
      frame_ = 0;
    }
    if (c.kind == Kind::Quit) {
      exitCode_ = kQuit;
      return false;
    }
    if (Frames(c) > 0) {
      return Before(c, frame_);
    }
    ++next_;  // wait 0
    started_ = false;
  }
  return !stopped();
}

bool ScriptRunner::AfterFrame() {
  if (stopped()) {
    return false;
  }
  if (done() || !started_) {
    return true;
  }
  const ScriptCommand& c = commands_[next_];
  if (!After(c, frame_)) {
    return false;
  }
  if (++frame_ >= Frames(c)) {
    ++next_;
    started_ = false;
  }
  return true;
}

bool ScriptRunner::Before(const ScriptCommand& c, int frame) {
  switch (c.kind) {
    case Kind::Square:
    case Kind::Click:
    case Kind::Press:
      if (frame == 0) {
        if (!Aim(c, aim_)) {
          return false;
        }
        feed_.MouseButton(0, true, aim_);
      } else {
        feed_.MouseButton(0, false, aim_);
      }
      return true;
    case Kind::Drag: {
      const engine::Vector2 from(c.numbers[0], c.numbers[1]);
      const engine::Vector2 to(c.numbers[2], c.numbers[3]);
      const int steps = static_cast<int>(c.numbers[4]);
      if (frame == 0) {
        feed_.MouseButton(0, true, from);
      } else if (frame <= steps) {
        feed_.MouseMove(from + (to - from) * (static_cast<float>(frame) / steps));
      } else {
        feed_.MouseButton(0, false, to);
      }
      return true;
    }
    case Kind::Zoom:
      feed_.Wheel(static_cast<float>(c.numbers[0]));
      return true;
    case Kind::Key:
      feed_.Key(Lower(c.name), frame == 0);
      return true;
    case Kind::Type:
      feed_.Text(c.text);
      return true;
    case Kind::Mute:
      return Mute(c);
    default:
      return true;
  }
}

bool ScriptRunner::After(const ScriptCommand& c, int frame) {
  if (c.kind == Kind::Screenshot) {
    const std::string error = backend_.Screenshot(c.name);
    return error.empty() || Stop(c, "screenshot " + c.name + ": " + error);
  }
  if (c.kind == Kind::Expect) {
    return Expect(c);
  }
  if (c.kind == Kind::Write) {
    return Write(c);
  }
  if (c.kind == Kind::Await) {
    if (engine_.FindAll(c.name).size() == 1) {
      frame_ = Frames(c) - 1;  // shown: the next command follows
      return true;
    }
    if (frame + 1 >= Frames(c)) {
      return Stop(c, "await: '" + c.name + "' did not show within " + std::to_string(Frames(c)) +
                         " frames");
    }
  }
  return true;
}

bool ScriptRunner::Mute(const ScriptCommand& c) {
  const auto found = engine_.FindAll(c.name);
  if (found.size() != 1) {
    return Stop(c, found.empty() ? "mute: no active object is named '" + c.name + "'"
                                 : std::to_string(found.size()) + " active objects are named '" +
                                       c.name + "'");
  }
  auto* source = found[0]->GetComponent<engine::AudioSource>();
  if (!source) {
    return Stop(c, "mute: '" + c.name + "' has no sound player");
  }
  source->mute(c.text == "on");
  return true;
}

bool ScriptRunner::Stop(const ScriptCommand& c, const std::string& message) {
  exitCode_ = kStopped;
  error_ = ScriptError(file_, c.line, message);
  return false;
}

engine::Vector2 ScriptRunner::ToWindow(engine::Vector2 enginePx) const {
  return {enginePx.x, engine_.screenSize().y - enginePx.y};
}

bool ScriptRunner::Project(const ScriptCommand& c, const engine::Vector3& world,
                           const std::string& what, engine::Vector2& at) {
  const engine::Camera* camera = engine::Camera::main(engine_);
  if (!camera) {
    return Stop(c, "no main camera to aim at " + what);
  }
  const engine::Vector3 p = camera->WorldToScreenPoint(world);
  const engine::Vector2 size = engine_.screenSize();
  if (!(p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y)) {
    return Stop(c, what + " is not on the screen");
  }
  at = ToWindow({p.x, p.y});
  return true;
}

bool ScriptRunner::Aim(const ScriptCommand& c, engine::Vector2& at) {
  if (c.kind == Kind::Click) {
    at = {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
    return true;
  }
  if (c.kind == Kind::Square) {
    const std::string square = {static_cast<char>('a' + c.x), static_cast<char>('1' + c.y)};
    return Project(c, GamePlayManager::GetTileCenter(c.x, c.y), "square " + square, at);
  }
  const auto found = engine_.FindAll(c.name);
  if (found.size() != 1) {
    return Stop(c, found.empty() ? "no active object is named '" + c.name + "'"
                                 : std::to_string(found.size()) + " active objects are named '" +
                                       c.name + "'");
  }
  if (auto* w = found[0]->GetComponent<engine::Widget>()) {
    at = ToWindow(w->screenRect().center());
    return true;
  }
  return Project(c, found[0]->transform().position(), "'" + c.name + "'", at);
}

bool ScriptRunner::Write(const ScriptCommand& c) {
  const auto found = engine_.FindAll(c.name);
  std::string shown;
  if (found.size() != 1 || !ShownText(*found[0], shown)) {
    return Stop(c, "write: no one active object named '" + c.name + "' shows a text");
  }
  // Written aside and renamed: whoever waits for the file reads all of it or none.
  const std::string part = c.text + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << shown << '\n';
    if (!out.flush()) {
      return Stop(c, "write: cannot write " + part);
    }
  }
  if (std::rename(part.c_str(), c.text.c_str()) != 0) {
    return Stop(c, "write: cannot rename " + part + " to " + c.text);
  }
  return true;
}

bool ScriptRunner::Expect(const ScriptCommand& c) {
  const auto found = engine_.FindAll(c.name);
  if (found.size() != 1) {
    return Stop(c, found.empty() ? "expect: no active object is named '" + c.name + "'"
                                 : "expect: " + std::to_string(found.size()) +
                                       " active objects are named '" + c.name + "'");
  }
  std::string shown;
  if (!ShownText(*found[0], shown)) {
    return Stop(c, "expect: '" + c.name + "' shows no text");
  }
  if (shown != c.text) {
    return Stop(c, "expect: '" + c.name + "' shows '" + shown + "', not '" + c.text + "'");
  }
  return true;
}
