#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomListener.h"
#include "engine/ui/Text.h"
#include "frontend/DataTypeHelper.h"
#include "frontend/GameStat.h"
#include "match/MoveLegality.h"
#include "online/NetworkController.h"
#include "presentation/SmoothMovement.h"
#include "protocol/CallCatalogue.h"
#include "support/MemoryRooms.h"

// The whole way to an online match, headless: the loader with the online
// controller, the menu's PLAY ONLINE, pairing through the real room service
// held in memory, and the match scene. The test plays the other phone, a
// room client of its own on the same service.
class OnlineMatchFixture : public MenuSceneFixture {
 protected:
  enum : int { WK, WQ, WN, WB, WR, WP, BK, BQ, BN, BB, BR, BP };
  using Args = protocol::Value::Array;
  using Calls = protocol::CallCatalogue;

  // Another player's phone as the service sees it: it connects, finds rooms
  // and calls like the game's own client, and keeps what reaches it.
  struct OtherPhone : engine::RoomListener {
    OtherPhone(MemoryRooms& service, const std::string& name,
               const protocol::Properties& properties)
        : rooms(service), client(service.NewTransport(name)) {
      client.AddListener(*this);
      client.SetNickName(name);
      client.SetCustomProperties(properties);
    }
    ~OtherPhone() override { client.RemoveListener(*this); }
    OtherPhone(const OtherPhone&) = delete;
    OtherPhone& operator=(const OtherPhone&) = delete;

    void Pump() { client.Pump(rooms.NowMs() * 1000); }
    // Connects and waits for the service's welcome.
    void Connect() {
      client.Connect();
      Pump();
    }
    void OnCall(const engine::RoomCall& call) override { calls.push_back(call); }
    void OnOtherMessage(std::span<const std::uint8_t>,
                        const protocol::ServerMessage* decoded) override {
      if (const auto* c = decoded ? std::get_if<protocol::Clocks>(decoded) : nullptr) {
        clocks.push_back(*c);
      }
    }
    // The calls under `method` that reached this phone, oldest first.
    std::vector<engine::RoomCall> Received(std::string_view method) const {
      std::vector<engine::RoomCall> out;
      for (const engine::RoomCall& c : calls) {
        if (c.method == method) {
          out.push_back(c);
        }
      }
      return out;
    }

    MemoryRooms& rooms;
    engine::RoomClient client;
    std::vector<engine::RoomCall> calls;
    std::vector<protocol::Clocks> clocks;
  };

  OnlineMatchFixture() {
    Connect();
    StoreProfile();
  }
  void StoreProfile() {
    prefs->SetString("PLAYERDATA", "Ann:2");
    prefs->SetInt("MyCurrentPlayerIndex", 2);
    prefs->SetInt("totalcoins", 1200);
  }
  // A new service, with this phone's room client attached to the engine.
  void Connect(double startMs = 1000) {
    rooms = std::make_unique<MemoryRooms>(startMs);
    client = std::make_unique<engine::RoomClient>(rooms->NewTransport("Ann"));
    client->Attach(*engine);
    bob = std::make_unique<OtherPhone>(*rooms, "Bob", protocol::Properties{{"AX", 4}});
  }
  // The engine goes first: its online controller lets go of the client.
  void Disconnect() {
    if (client) {
      client->Detach();
    }
    engine.reset();
    bob.reset();
    client.reset();
    rooms.reset();
  }
  // Another run of the game on another installation, for the next case of a table.
  void Restart(double startMs = 1000) {
    Disconnect();
    Reinstall();
    MatchContext::Current() = {};
    UIManager::m_SplashDisplayed() = false;
    StoreProfile();
    Connect(startMs);
  }
  ~OnlineMatchFixture() override {
    Disconnect();
    MatchContext::Current() = {};
  }

  // Start-up as a run of the game has it, up to the home panel.
  void Boot() {
    ASSERT_TRUE(engine->LoadScene(kLoaderScene));
    Step(1.2);
    ASSERT_EQ(engine->activeSceneName(), kMainScene);
    Step(3.5);  // the menu's intro
    if (Shown("DailyBonusCollect")) {
      Press("DailyBonusCollect");
    }
    ASSERT_TRUE(Shown("MainPanel"));
  }

  // Frames of stepped time; the service's clock and the other phone follow each frame.
  void Step(double seconds) {
    for (double t = 0; t + 1e-9 < seconds; t += kFrame) {
      engine->Tick(kFrame);
      rooms->Advance(kFrame * 1000);
      bob->Pump();
    }
  }
  // What is on its way arrives, and what that sends back too, with no time passing.
  void Pump() {
    for (int round = 0; round < 3; ++round) {
      engine->Tick(0);
      bob->Pump();
    }
  }
  // This phone's network goes away and stays away past the seat the service
  // keeps (a minute): the connection is lost for good.
  void LoseConnection() {
    rooms->Unreachable("Ann", true);
    rooms->Drop("Ann");
    Pump();
    engine->Tick(61);
    Pump();
  }
  void PressAndPump(const std::string& name) {
    Press(name);
    Pump();
  }

  // This phone finds no room, creates one and the other phone joins it: the
  // service holds the match of the room of two and judges every move.
  GamePlayManager& PairAsCreator() {
    judged_ = true;
    Boot();
    PressAndPump("PlayOnlineButton");
    Step(0.2);
    BobJoins();
    Step(3.2);
    return Match();
  }
  // The other phone connects and joins a room at random: this phone's, when it waits in one.
  void BobJoins() {
    bob->Connect();
    bob->client.JoinRandomRoom();
  }
  // The other phone made a room; this one joins it and plays black. Unless
  // `judged`, the room has places for three: the service runs no match there
  // and relays no move, so the other phone's moves are written into this
  // phone's connection as the service would relay them (Call), and the test
  // may set up any position.
  GamePlayManager& PairAsJoiner(bool judged = false) {
    judged_ = judged;
    Boot();
    bob->Connect();
    engine::RoomOptions options;
    options.maxPlayers = judged ? 2 : 3;
    bob->client.CreateRoom("Room of Bob", options);
    bob->Pump();
    PressAndPump("PlayOnlineButton");
    Step(3.4);
    return Match();
  }
  GamePlayManager& Match() {
    EXPECT_EQ(engine->activeSceneName(), kGameScene);
    EXPECT_NE(GamePlayManager::instance(), nullptr);
    return *GamePlayManager::instance();
  }
  // The room this phone is in, as the service keeps it.
  const server::Room* Room() const { return rooms->service().RoomOf(rooms->ConnOf("Ann")); }

  struct Placed {
    int templateIndex, x, y;
  };
  // Only these pieces on the board, started, with white to move.
  void SetUpBoard(GamePlayManager& gm, std::initializer_list<Placed> pieces) {
    ClearBoard(gm);
    for (const Placed& p : pieces) {
      Put(gm, p.templateIndex, p.x, p.y);
    }
    engine->Tick(0);
  }

  // A move of this phone's player, through the match's own move routine.
  void PlayMine(GamePlayManager& gm, int fromX, int fromY, int toX, int toY) {
    ChessPiece* piece = gm.board.m_Piece[fromX][fromY];
    ASSERT_NE(piece, nullptr);
    gm.board.m_SelectedPiece = piece;
    gm.board.allowedMoves = gm.legality.LegalSquares(*piece);
    ASSERT_TRUE(gm.board.allowedMoves(toX, toY)) << toX << "," << toY << " is not offered";
    gm.MoveChessman(toX, toY, 0, 0);
    Pump();
  }

  // The arguments of a move message as the other phone's sender packs them.
  static Args MoveArgs(std::vector<std::vector<std::int16_t>> records, int turnIndex,
                       int promotion = 0, bool draw = false, bool check = false,
                       bool movedPawn = false,
                       engine::Quaternion rotation = engine::Quaternion{1, 0, 0, 0}) {
    return {Args{rotation.x, rotation.y, rotation.z, rotation.w},
            turnIndex,
            DataTypeHelper::Serialize(records),
            promotion,
            draw,
            false,
            check,
            movedPawn};
  }
  // The other phone's move arrives, and this phone's turn change comes back relayed.
  void Receive(Args args) { Call(std::string(Calls::kMoveOpponentpiece), std::move(args)); }
  // The other phone calls `method` on this one, through the service when it
  // relays such a call, else written straight into this phone's connection:
  // a malformed call, or a move where the service judges none (it relays
  // moves only in the match it judges, which starts from the first position).
  void Call(const std::string& method, Args args, std::uint32_t sender = 0) {
    const bool relayed =
        !Calls::Check(method, args) && (judged_ || method != Calls::kMoveOpponentpiece);
    if (sender == 0 && relayed) {
      bob->client.Call(method, std::move(args), engine::CallTarget::Others);
    } else {
      rooms->Inject("Ann", protocol::Relayed{sender != 0 ? sender : bob->client.LocalActor(),
                                             rooms->Stamp(), method, std::move(args)});
    }
    Pump();
  }
  // The other phone's turn change, relayed to both phones.
  void TurnChangeFromBob() {
    bob->client.Call(std::string(Calls::kChangeTurnData), {}, engine::CallTarget::AllViaServer);
    Pump();
  }
  // The calls under `method` this phone sent to the service, oldest first.
  std::vector<protocol::Call> Sent(std::string_view method) const {
    std::vector<protocol::Call> out;
    for (const protocol::Call& c : rooms->CallsFrom("Ann")) {
      if (c.method == method) {
        out.push_back(c);
      }
    }
    return out;
  }
  // The service's verdict, as a judged match would end.
  void Verdict(std::uint32_t winner, protocol::Verdict reason) {
    rooms->Inject("Ann", protocol::MatchEnded{winner, reason, 0, 0});
    Pump();
  }

  // Who stands where, for comparing boards.
  static std::vector<const ChessPiece*> Squares(const GamePlayManager& gm) {
    std::vector<const ChessPiece*> out;
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        out.push_back(gm.board.m_Piece[x][y]);
      }
    }
    return out;
  }

  std::string NewestResult() const {
    const auto stat = GameStat::FromJson(prefs->GetString("STAT"));
    return stat && !stat->_Match.empty() ? stat->_Match.back().result : "";
  }
  static engine::Vector3 TargetOf(const ChessPiece* piece) {
    return PieceHost::Of(piece)
        ->gameObject()
        .GetComponent<SmoothMovement>()
        ->TargetTransform()
        .position();
  }
  bool Visible(engine::GameObject* object) const { return object && object->activeSelf(); }
  // What the active object NAME shows; "<hidden>" when it is not shown.
  std::string TextOf(const std::string& name) const {
    engine::GameObject* o = engine->Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return !o ? "<hidden>" : t ? t->text : "<no text>";
  }

  std::unique_ptr<MemoryRooms> rooms;
  std::unique_ptr<engine::RoomClient> client;
  std::unique_ptr<OtherPhone> bob;
  bool judged_ = false;  // the service judges the room's match
  engine::LogCapture log;
};
