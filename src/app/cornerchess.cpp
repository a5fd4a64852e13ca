// The game: opens the preference store, registers the scenes and runs the
// frame loop on the chosen backend.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameLoop.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/DataDirectory.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Settings.h"
#include "engine/VideoClip.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/net/RoomClient.h"
#include "frontend/OpponentChoice.h"
#include "frontend/PlayerManager.h"
#include "match/MatchContext.h"
#include "match/MatchNetwork.h"
#include "match/ProjectManager.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "scenes/SplashScene.h"

namespace {

engine::WallTime RealWallTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return {now, std::chrono::seconds(local.tm_gmtoff)};
}

double RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// How long ago the process started (its exec), from the kernel's own record;
// none where /proc cannot tell.
std::optional<double> SecondsSinceStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces: fields count from its end. The
  // start time is field 22, in clock ticks since boot.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  char* end = nullptr;
  const double ticks = std::strtod(field.c_str(), &end);
  timespec now{};
  if (!fields || end == field.c_str() || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
    return std::nullopt;
  }
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether `name` is a scene of the game; if not, says which ones there are.
bool KnownScene(const std::string& name) {
  std::string names;
  for (const char* known : kSceneNames) {
    if (name == known) {
      return true;
    }
    names += names.empty() ? known : std::string(", ") + known;
  }
  std::fprintf(stderr, "cornerchess: unknown scene '%s'; the scenes are %s\n",
               engine::Log::Escape(name).c_str(), names.c_str());
  return false;
}

// Where the build installs the clips and sounds: beside the game.
std::filesystem::path GameDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : exe.parent_path();
}

// A clip that is missing is reported by its player when it is played.
void RegisterClips(engine::Engine& engine) {
  const auto dir = GameDirectory();
  engine.resources().Register(kSplashClip, std::make_shared<engine::VideoClip>(engine::VideoClip{
                                               (dir / "Video" / "splash.mp4").string()}));
}

// A player who quits leaves the room for good: the goodbye goes out before
// the process ends (bounded), or the service would keep the seat of a
// player who is not coming back while the opponent waits.
void LeaveTheService(engine::RoomClient& rooms) {
  if (MatchNetwork* network = MatchContext::Current().network) {
    network->DisConnectNetwork();
  } else {
    rooms.Disconnect();
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (rooms.state() != engine::ConnectionState::Disconnected &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rooms.Pump(0);  // the client's own clock goes on from its last pump
  }
}

}  // namespace

int main(int argc, char** argv) {
  const OptionsResult parsed = ParseOptions({argv, static_cast<std::size_t>(argc)});
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cornerchess: %s\n%s", parsed.error.c_str(),
                 parsed.showUsage ? Usage() : "");
    return 2;
  }
  const Options& options = parsed.options;
  engine::Log::SetStderrLevel(options.logLevel);
  if (options.help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
  // Before the store: a mistyped scene must not create one.
  if (!options.scene.empty() && !KnownScene(options.scene)) {
    return 2;
  }
  ScriptFile script;
  if (!options.script.empty()) {
    script = ReadScriptFile(options.script);
    if (!script.error.empty()) {
      std::fprintf(stderr, "cornerchess: %s\n", script.error.c_str());
      return 2;
    }
  }
  // Read while the window opens: the menu needs its sounds from the start.
  std::future<SoundsRead> sounds =
      ReadSoundsInBackground(GameDirectory() / "Audio" / "sounds.pack");
  // The backend outlives the engine, which plays through it. It opens first,
  // so that a start with no display leaves nothing behind.
  std::unique_ptr<engine::Backend> backend;
  if (options.headless) {
    backend = std::make_unique<engine::NullBackend>();
  } else {
    engine::WindowOptions window;
    window.vsync = !options.virtualTime;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.audioFollowsClock = options.virtualTime;
    std::string error;
    auto sdl = engine::SdlGlBackend::Open(window, error);
    if (!sdl) {
      std::fprintf(stderr, "cornerchess: %s\n", error.c_str());
      return 2;
    }
    backend = std::move(sdl);
  }
  const auto dir = engine::DataDirectory(engine::ProcessEnvironment);
  if (dir.empty()) {
    std::fputs("cornerchess: no place for saved data: set CORNERCHESS_DATA_DIR or HOME\n", stderr);
    return 1;
  }
  auto opened = engine::PrefStore::Open(dir / engine::PrefStore::kFileName);
  if (!opened) {
    // The store keeps the player's coins and history: never start over it.
    std::fprintf(stderr, "cornerchess: %s\n", opened.error.c_str());
    return 1;
  }

  // Read before the engine, so that they outlive it.
  const engine::Settings settings = engine::Settings::Load(dir, engine::ProcessEnvironment);

  // The room client outlives the engine, so that behaviours may let go of it
  // as the world is torn down; it stops being pumped just before that.
  engine::RoomClient rooms;
  rooms.SetUrl(options.rooms);
  engine::Engine engine;
  rooms.Attach(engine);
  struct Detach {
    engine::RoomClient& client;
    ~Detach() { client.Detach(); }
  } detach{rooms};
  engine.SetAudioDevice(&backend->audio());
  if (auto* sdl = dynamic_cast<engine::SdlGlBackend*>(backend.get())) {
    engine.SetScreenSize(
        {static_cast<float>(sdl->drawableWidth()), static_cast<float>(sdl->drawableHeight())});
  }
  engine.SetPrefs(opened.store.get());
  engine.SetSettings(&settings);
  engine.SetWallClock(RealWallTime);
  engine.debugLines().enabled = options.debugLines;
  engine.random().Seed(options.seed ? *options.seed : std::random_device{}());
  RegisterSounds(engine.resources(), std::move(sounds));
  engine.SetVirtualTime(options.virtualTime);
  RegisterClips(engine);
  RegisterScenes(engine);
  const std::string first = options.scene.empty() ? kFirstScene : options.scene;
  if (first == kGameScene) {
    // Straight into a match, as the menu's Play starts one offline: against
    // the computer, with the match under way.
    PlayerManager::m_OppositePlayerName() = OpponentChoice::OpponentName(engine.prefs());
    PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
    ProjectManager::CurrentGameState() = GameState::Play;
  }
  if (!engine.LoadScene(first)) {
    return 2;
  }
  if (first == kMainScene || first == kGameScene) {
    // The loader, which makes the online controller, was jumped over.
    AddOnlineController(engine, /*opensMenu=*/false);
  }

  // Paced to the clock in real time, vsync or not: no driver may make the game spin.
  GameLoop loop{engine, *backend,
                options.virtualTime ? nullptr : std::function<double()>(RealSeconds),
                options.frames, /*pace=*/!options.virtualTime};
  // How long a player waits for the window's first picture.
  if (!options.headless) {
    loop.firstFrameDrawn = [] {
      if (const std::optional<double> seconds = SecondsSinceStart()) {
        engine::Log::Info("first frame drawn " + std::to_string(std::lround(*seconds * 1000)) +
                          " ms after the start");
      }
    };
  }
  // Headless, nobody can take over once the script is done: the run ends there.
  std::optional<ScriptRunner> runner;
  if (!options.script.empty()) {
    runner.emplace(engine, *backend, options.script, std::move(script.commands));
    loop.script = &*runner;
    loop.endWithScript = options.headless;
  }
  loop.Run();
  LeaveTheService(rooms);
  if (runner && runner->stopped() && runner->exitCode() != ScriptRunner::kQuit) {
    std::fprintf(stderr, "cornerchess: %s\n", runner->error().c_str());
    return runner->exitCode();
  }
  return 0;
}
