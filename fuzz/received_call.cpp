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
#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "match/ProjectManager.h"
#include "online/NetworkController.h"
#include "online/RoomLink.h"
#include "protocol/Codec.h"
#include "scenes/Scenes.h"

namespace {

// The room as the joining phone sees it: the other phone is actor 1, white.
class FuzzRoom : public RoomLink {
 public:
  Listener* listener = nullptr;
  bool connected = false;
  bool inRoom = false;
  bool joinAnswered = true;
  std::vector<std::pair<std::string, protocol::Value::Array>> echoes;

  void SetListener(Listener* l) override { listener = l; }
  void ConnectUsingSettings() override { connected = true; }
  bool IsConnected() const override { return connected; }
  bool IsConnectedAndReady() const override { return connected; }
  bool InRoom() const override { return inRoom; }
  bool CanConnect() const override { return !connected; }
  void Disconnect() override { connected = inRoom = false; }
  void SetLocalPlayer(const std::string&, const protocol::Properties&) override {}
  void JoinRandomRoom() override {
    inRoom = true;
    joinAnswered = false;
  }
  void CreateRoom(const std::string&, int) override {}
  void LeaveRoom() override { inRoom = false; }
  void CloseRoom() override {}
  std::string RoomName() const override { return "Room1"; }
  std::uint32_t LocalActor() const override { return 2; }
  bool IsMasterClient() const override { return false; }
  std::optional<RoomMember> MasterClient() const override {
    return RoomMember{1, "Bob", {{"AX", protocol::Value(4)}}};
  }
  void Call(LinkTarget target, const std::string& method, protocol::Value::Array args) override {
    if (target == LinkTarget::AllViaServer) {
      echoes.emplace_back(method, std::move(args));
    }
  }
  std::int32_t ServerTimestamp() const override { return 5000; }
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
    NetworkController::linkFactory = [this] {
      auto made = std::make_unique<FuzzRoom>();
      room = made.get();
      return made;
    };
    engine.SetPrefs(prefs.get());
    RegisterScenes(engine);
    engine.LoadScene(kLoaderScene);
    Frames(90);
    FUZZ_CHECK(room && ProjectManager::instance());
    ProjectManager::instance()->m_GameType = GameType::Online;
  }
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(1.0 / 60);
      if (!room->joinAnswered) {
        room->joinAnswered = true;
        room->listener->OnJoinedRoom();
      }
      auto echoes = std::move(room->echoes);
      room->echoes.clear();
      for (auto& [method, args] : echoes) {
        room->listener->OnCall(2, method, args);
      }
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
  engine::Engine engine;
  FuzzRoom* room = nullptr;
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
      world.room->listener->OnCall(relayed->sender, relayed->method, relayed->args);
      world.Frames(1);
      // Played or refused, the board is one the rules can read.
      FUZZ_CHECK(PositionOfMatch(gm));
    }
  }
  return 0;
}
