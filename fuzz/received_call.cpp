// A whole received call, as the room service relays it (msgpack), handed to
// the online controller of a running match: whatever arrives is played or
// refused, never a crash, and the board stays one the rules can read. An
// input is a run of messages, each with a two-byte big-endian length; each
// input starts from a new match.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "match/ProjectManager.h"
#include "online/NetworkController.h"
#include "protocol/Codec.h"
#include "scenes/Scenes.h"

namespace {

// The room service as the joining phone meets it, played through the game's
// own room client: the other phone is actor 1, white, the room's master; a
// turn change comes back to its sender, as the service relays it to both.
class ServiceTransport : public engine::Transport {
 public:
  void Open(const engine::RoomUrl&, std::shared_ptr<Sink> s) override {
    sink_ = std::move(s);
    sink_->Opened();
    Reply(protocol::Welcome{protocol::kProtocolVersion, kStamp});
  }
  void Send(protocol::Bytes frame) override {
    const auto decoded = protocol::DecodeClient(frame);
    if (!sink_ || !decoded.message) {
      return;
    }
    const protocol::ClientMessage& message = *decoded.message;
    if (std::holds_alternative<protocol::JoinRandom>(message)) {
      Reply(protocol::Joined{"Room1",
                             2,
                             1,
                             2,
                             false,
                             false,
                             {{1, "Bob", {{"AX", protocol::Value(4)}}}, {2, "Ann", {}}}});
    } else if (const auto* time = std::get_if<protocol::GetTime>(&message)) {
      Reply(protocol::Time{time->token, kStamp});
    } else if (const auto* call = std::get_if<protocol::Call>(&message);
               call && call->target == protocol::Target::AllViaServer) {
      Reply(protocol::Relayed{2, kStamp, call->method, call->args});
    }
  }
  void Close() override {
    if (auto sink = std::move(sink_)) {
      sink->Closed(engine::DisconnectCause::ClientDisconnect, "");
    }
  }
  // A frame of the service's, as it arrives.
  void Deliver(std::span<const std::uint8_t> frame) {
    if (sink_) {
      sink_->Frame(protocol::Bytes(frame.begin(), frame.end()));
    }
  }

 private:
  static constexpr std::int32_t kStamp = 5000;
  void Reply(const protocol::ServerMessage& message) { sink_->Frame(protocol::Encode(message)); }

  std::shared_ptr<Sink> sink_;
};

struct World {
  World() {
    engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
    dir = std::filesystem::temp_directory_path() / ("received_call." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto opened = engine::PrefStore::Open(dir / engine::PrefStore::kFileName);
    FUZZ_CHECK(opened);
    prefs = std::move(opened.store);
    prefs->SetString("PLAYERDATA", "Ann:2");
    auto made = std::make_unique<ServiceTransport>();
    service = made.get();
    client = std::make_unique<engine::RoomClient>(std::move(made));
    client->Attach(engine);
    engine.SetPrefs(prefs.get());
    RegisterScenes(engine);
    engine.LoadScene(kLoaderScene);
    Frames(90);
    FUZZ_CHECK(ProjectManager::instance());
    ProjectManager::instance()->m_GameType = GameType::Online;
  }
  ~World() {
    client->Detach();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(1.0 / 60);
    }
  }
  // A match just begun: paired afresh when the last one ended, else its scene again.
  GamePlayManager& NewMatch() {
    auto* net = NetworkController::instance();
    if (net->holding() || ProjectManager::CurrentGameState() != GameState::Play ||
        !GamePlayManager::instance()) {
      // Home first: what the old match still had running goes with its scene.
      engine.LoadScene(kMainScene);
      Frames(2);
      ProjectManager::instance()->m_GameType = GameType::Online;
      net->DisConnectNetwork();
      net->M_JoinOrCreateRoom();
      Frames(240);
    } else {
      engine.LoadScene(kGameScene);
      Frames(2);
    }
    FUZZ_CHECK(GamePlayManager::instance() &&
               ProjectManager::CurrentGameState() == GameState::Play);
    return *GamePlayManager::instance();
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::PrefStore> prefs;
  // The engine goes first: its online controller lets go of the client.
  std::unique_ptr<engine::RoomClient> client;
  ServiceTransport* service = nullptr;
  engine::Engine engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  GamePlayManager& gm = world.NewMatch();
  std::span<const std::uint8_t> rest(data, size);
  while (rest.size() >= 2 && GamePlayManager::instance() == &gm) {
    const std::size_t length = (std::size_t{rest[0]} << 8) | rest[1];
    rest = rest.subspan(2);
    const auto frame = rest.first(std::min(length, rest.size()));
    rest = rest.subspan(frame.size());
    const auto decoded = protocol::DecodeServer(frame);
    const auto* relayed =
        decoded.message ? std::get_if<protocol::Relayed>(&*decoded.message) : nullptr;
    if (relayed) {
      world.service->Deliver(frame);
      world.Frames(1);
      // Played or refused, the board is one the rules can read.
      FUZZ_CHECK(PositionOfMatch(gm));
    }
  }
  return 0;
}
