#include "engine/net/RoomClient.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/net/RoomInbox.h"
#include "engine/net/WebSocketTransport.h"
#include "protocol/CallCatalogue.h"
#include "protocol/Codec.h"
#include "protocol/ErrorCode.h"
#include "protocol/Limits.h"
#include "protocol/Validation.h"

namespace engine {
namespace {

// How often the clock asks the service for its time while in a room.
constexpr std::int64_t kTimeRequestMicros = 10'000'000;
// The waits between tries to take a dropped seat back: 0.5 s, doubling, at most 8 s.
constexpr std::int64_t kFirstRetryMicros = 500'000;
constexpr std::int64_t kLongestRetryMicros = 8'000'000;

bool IsMove(const protocol::Call& call) {
  return call.method == protocol::CallCatalogue::kMoveOpponentpiece;
}

// The clients attached to live engines (main thread only).
std::vector<std::pair<const Engine*, RoomClient*>>& Attached() {
  static std::vector<std::pair<const Engine*, RoomClient*>> attached;
  return attached;
}

RoomPlayer ToPlayer(const protocol::PlayerInfo& info, std::uint32_t localActor) {
  return RoomPlayer{info.actor, info.nick, info.properties, info.actor == localActor};
}

}  // namespace

RoomClient::RoomClient() : RoomClient(std::make_unique<WebSocketTransport>()) {}

RoomClient::RoomClient(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport)), inbox_(std::make_shared<RoomInbox>()) {
  std::string ignored;
  url_ = *RoomUrl::Parse(RoomUrl::kDefault, ignored);
}

RoomClient::~RoomClient() {
  Detach();
  // The transport goes first: its thread stops before the inbox can go.
  transport_.reset();
}

// ---- wiring ----

void RoomClient::Attach(Engine& engine) {
  Detach();
  engine_ = &engine;
  hook_ = engine.AddFrameHook([this](std::int64_t now) { Pump(now); });
  Attached().emplace_back(&engine, this);
}

void RoomClient::Detach() {
  if (!engine_) {
    return;
  }
  engine_->RemoveFrameHook(hook_);
  std::erase_if(Attached(), [this](const auto& a) { return a.second == this; });
  engine_ = nullptr;
  hook_ = 0;
}

RoomClient* RoomClient::Of(const Engine& engine) {
  for (const auto& [e, client] : Attached()) {
    if (e == &engine) {
      return client;
    }
  }
  return nullptr;
}

void RoomClient::AddListener(RoomListener& listener) {
  if (std::ranges::find(listeners_, &listener) == listeners_.end()) {
    listeners_.push_back(&listener);
  }
}

void RoomClient::RemoveListener(RoomListener& listener) {
  std::erase(listeners_, &listener);
}

template <class F>
void RoomClient::Notify(F&& f) {
  // A handler may add or remove listeners: walk a copy, skipping the removed.
  const std::vector<RoomListener*> now = listeners_;
  for (RoomListener* l : now) {
    if (std::ranges::find(listeners_, l) != listeners_.end()) {
      f(*l);
    }
  }
}

void RoomClient::Pump(std::int64_t nowMicros) {
  nowMicros_ = std::max(nowMicros_, nowMicros);
  UpdateClock();
  for (RoomInbox::Entry& e : inbox_->Take()) {
    if (e.connection != connection_ || state_ == ConnectionState::Disconnected) {
      continue;  // a connection given up, still reporting
    }
    switch (e.type) {
      case RoomInbox::Entry::Type::Opened:
        Notify([](RoomListener& l) { l.OnConnected(); });
        break;
      case RoomInbox::Entry::Type::Frame:
        Handle(e.frame);
        break;
      case RoomInbox::Entry::Type::Closed:
        if (e.cause == DisconnectCause::Overloaded) {
          GiveUp(e.cause, e.reason);
        } else if (state_ == ConnectionState::Rejoining) {
          // This try failed; the next waits longer.
          Log::Info("room client: no way back to the seat yet: " + e.reason);
          attemptOpen_ = rejoinAsked_ = false;
          retryAt_ = nowMicros_ + backoff_;
          backoff_ = std::min(backoff_ * 2, kLongestRetryMicros);
        } else if (MayRejoin(e.cause)) {
          Log::Info("room client: " + std::string(DisconnectCauseName(e.cause)) + ": " + e.reason +
                    "; taking the seat back");
          StartRejoining(nowMicros_ + std::int64_t{seat_->seconds} * 1'000'000,
                         nowMicros_ + kFirstRetryMicros);
          Notify([](RoomListener& l) { l.OnReconnecting(); });
        } else {
          Ended(state_ == ConnectionState::Disconnecting ? DisconnectCause::ClientDisconnect
                                                         : e.cause,
                e.reason);
        }
        break;
      case RoomInbox::Entry::Type::EndedEarlier:
        Log::Info("room client: " + std::string(DisconnectCauseName(e.cause)) + ": " + e.reason);
        Notify([&](RoomListener& l) { l.OnDisconnected(e.cause, e.reason); });
        break;
      case RoomInbox::Entry::Type::LocalCall:
        if (InRoom()) {
          Notify([&](RoomListener& l) { l.OnCall(e.call); });
        }
        break;
    }
  }
  // Only a room needs the time; outside one the service may close a
  // connection that has been idle too long, as it should.
  if (InRoom() && nowMicros_ >= nextTimeRequest_) {
    RequestTime();
  }
  if (state_ == ConnectionState::Rejoining && !attemptOpen_ &&
      nowMicros_ >= std::min(retryAt_, seatEnd_)) {
    TryRejoin();
  }
}

void RoomClient::UpdateClock() {
  serverNow_ = clock_.Now(nowMicros_);
}

// ---- connection ----

bool RoomClient::IsConnected() const {
  return state_ == ConnectionState::Connected || state_ == ConnectionState::Joining ||
         state_ == ConnectionState::InRoom || state_ == ConnectionState::Leaving;
}

bool RoomClient::IsConnectedAndReady() const {
  return state_ == ConnectionState::Connected || state_ == ConnectionState::InRoom;
}

bool RoomClient::Refuse(const char* request, const std::string& why) const {
  Log::Warning(std::string("room client: ") + request + " refused: " + why);
  return false;
}

bool RoomClient::Connect() {
  if (state_ != ConnectionState::Disconnected && state_ != ConnectionState::Disconnecting) {
    return Refuse("connect", "already connected or connecting");
  }
  const bool closing = state_ == ConnectionState::Disconnecting;
  state_ = ConnectionState::Connecting;
  ++connection_;
  if (closing) {
    // A Play right after a cancel: the old connection's end is told first,
    // then the new one's news; what the old one still reports is dropped.
    RoomInbox::Entry ended;
    ended.type = RoomInbox::Entry::Type::EndedEarlier;
    ended.connection = connection_;
    ended.cause = DisconnectCause::ClientDisconnect;
    ended.reason = "disconnected";
    inbox_->Push(std::move(ended));
  }
  clock_.Reset();
  serverNow_ = 0;
  timeRequest_.reset();
  transport_->Open(url_, std::make_shared<RoomInbox::Sink>(inbox_, connection_));
  return true;
}

void RoomClient::Disconnect() {
  if (state_ == ConnectionState::Disconnected || state_ == ConnectionState::Disconnecting) {
    return;
  }
  const bool between = state_ == ConnectionState::Rejoining && !attemptOpen_;
  state_ = ConnectionState::Disconnecting;
  ClearRoom();
  if (between) {
    // No connection is open to close: the end is told at the next pump.
    RoomInbox::Entry ended;
    ended.type = RoomInbox::Entry::Type::Closed;
    ended.connection = connection_;
    ended.cause = DisconnectCause::ClientDisconnect;
    ended.reason = "disconnected";
    inbox_->Push(std::move(ended));
    return;
  }
  transport_->Close();
}

// ---- a kept seat ----

bool RoomClient::MayRejoin(DisconnectCause cause) const {
  return InRoom() && seat_ &&
         (cause == DisconnectCause::ConnectionLost || cause == DisconnectCause::ServerClosed);
}

void RoomClient::StartRejoining(std::int64_t seatEndMicros, std::int64_t firstTryMicros) {
  state_ = ConnectionState::Rejoining;
  ++connection_;  // nothing more of the lost connection
  seatEnd_ = seatEndMicros;
  retryAt_ = firstTryMicros;
  backoff_ = kFirstRetryMicros * 2;
  attemptOpen_ = rejoinAsked_ = false;
  gathering_.reset();
  timeRequest_.reset();
}

void RoomClient::TryRejoin() {
  if (nowMicros_ >= seatEnd_) {
    return Ended(DisconnectCause::ConnectionLost,
                 "the seat's time is over before the service could be reached again");
  }
  attemptOpen_ = true;
  gathering_.reset();
  ++connection_;
  transport_->Open(url_, std::make_shared<RoomInbox::Sink>(inbox_, connection_));
}

bool RoomClient::Rejoin(protocol::Seat seat, double secondsLeft, std::vector<RoomPlayer> players) {
  if (state_ != ConnectionState::Disconnected) {
    return Refuse("rejoin", "already connected or connecting");
  }
  auto local = std::ranges::find(players, true, &RoomPlayer::isLocal);
  if (!protocol::Validation::IsToken(seat.token) || local == players.end() || secondsLeft <= 0) {
    return Refuse("rejoin", "no seat token, no local player or no time left");
  }
  ClearRoom();
  localActor_ = local->actor;
  std::ranges::sort(players, {}, &RoomPlayer::actor);
  masterActor_ = players.front().actor;  // the lowest stays master
  players_ = std::move(players);
  seat_ = std::move(seat);
  StartRejoining(nowMicros_ + static_cast<std::int64_t>(secondsLeft * 1e6), nowMicros_);
  return true;
}

void RoomClient::HandleRejoining(const protocol::ServerMessage& message) {
  using namespace protocol;
  if (const auto* m = std::get_if<Welcome>(&message)) {
    if (rejoinAsked_) {
      Log::Warning("room client: a second welcome from the service; ignored");
    } else if (m->version != static_cast<std::uint32_t>(kProtocolVersion)) {
      GiveUp(DisconnectCause::ProtocolError,
             "the service speaks protocol version " + std::to_string(m->version));
    } else {
      clock_.ObserveAtMost(m->serverTime, nowMicros_);
      rejoinAsked_ = true;
      SendNow(protocol::Rejoin{seat_->token});
    }
    return;
  }
  if (!rejoinAsked_) {
    return GiveUp(DisconnectCause::ProtocolError, "the service did not start with a welcome");
  }
  // A long match's moves come in several messages: all of them first.
  if (const auto* m = std::get_if<Rejoined>(&message)) {
    gathering_ = *m;
  } else if (const auto* more = std::get_if<MoreMoves>(&message); more && gathering_) {
    gathering_->moves.insert(gathering_->moves.end(), more->moves.begin(), more->moves.end());
  }
  if (gathering_ && gathering_->moves.size() >= gathering_->total) {
    const Rejoined all = std::move(*gathering_);
    gathering_.reset();
    return OnRejoined(all);
  }
  if (const auto* m = std::get_if<Error>(&message);
      m && m->requestKind == static_cast<std::uint8_t>(Kind::Rejoin)) {
    return GiveUp(DisconnectCause::ConnectionLost,
                  "the service no longer keeps the seat (" + std::string(ErrorName(m->code)) + ")");
  }
  if (const auto* m = std::get_if<Time>(&message)) {
    clock_.ObserveAtMost(m->serverTime, nowMicros_);
  }
}

void RoomClient::OnRejoined(const protocol::Rejoined& m) {
  state_ = ConnectionState::InRoom;
  attemptOpen_ = rejoinAsked_ = false;
  room_.name = m.room;
  localActor_ = m.actor;
  for (RoomPlayer& p : players_) {
    p.isLocal = p.actor == localActor_;
  }
  // Ours that the service has not taken go again, under their numbers, then
  // the calls made meanwhile; a game started again numbers on from the
  // service's count.
  lastSeq_ = std::max(lastSeq_, m.acked);
  std::erase_if(moves_, [&m](const protocol::Call& c) { return c.seq && *c.seq <= m.acked; });
  Log::Info("room client: took the seat back after " + std::to_string(m.moves.size()) + " moves");
  std::vector<protocol::Call> again = std::exchange(moves_, {});
  again.insert(again.end(), unsent_.begin(), unsent_.end());
  unsent_.clear();
  for (protocol::Call& call : again) {
    SendCall(std::move(call));
  }
  RequestTime();
  Notify([&](RoomListener& l) { l.OnRejoined(m); });
}

void RoomClient::GiveUp(DisconnectCause cause, const std::string& reason) {
  transport_->Close();
  Ended(cause, reason);
}

void RoomClient::Ended(DisconnectCause cause, const std::string& reason) {
  // Nothing more of this connection reaches the game.
  ++connection_;
  state_ = ConnectionState::Disconnected;
  ClearRoom();
  timeRequest_.reset();
  Log::Info(std::string("room client: ") + DisconnectCauseName(cause) + ": " + reason);
  Notify([&](RoomListener& l) { l.OnDisconnected(cause, reason); });
}

void RoomClient::SendNow(const protocol::ClientMessage& message) {
  transport_->Send(protocol::Encode(message));
}

bool RoomClient::Send(const protocol::ClientMessage& message) {
  if (!IsConnected()) {
    return Refuse("message", "not connected");
  }
  SendNow(message);
  return true;
}

bool RoomClient::SendFrame(protocol::Bytes frame) {
  if (!IsConnected()) {
    return Refuse("message", "not connected");
  }
  if (frame.empty() || frame.size() > protocol::Limits::kMaxFrameBytes) {
    return Refuse("message",
                  "empty or over " + std::to_string(protocol::Limits::kMaxFrameBytes) + " bytes");
  }
  transport_->Send(std::move(frame));
  return true;
}

void RoomClient::RequestTime() {
  const std::uint32_t token = nextToken_++;
  timeRequest_ = {token, nowMicros_};
  nextTimeRequest_ = nowMicros_ + kTimeRequestMicros;
  SendNow(protocol::GetTime{token});
}

// ---- the local player ----

bool RoomClient::SetNickName(std::string nick) {
  if (!protocol::Validation::IsCleanName(nick)) {
    return Refuse("nick name",
                  "not 1-" + std::to_string(protocol::Limits::kMaxNameBytes) +
                      " bytes of UTF-8 without control characters: " + Log::Escape(nick));
  }
  nick_ = std::move(nick);
  if (RoomPlayer* me = MutablePlayer(localActor_); me && InRoom()) {
    me->nick = nick_;
  }
  SendPlayer();
  return true;
}

bool RoomClient::SetCustomProperties(const protocol::Properties& properties) {
  protocol::Properties merged = properties_;
  for (const protocol::Property& p : properties) {
    auto same = std::ranges::find(merged, p.key, &protocol::Property::key);
    if (same != merged.end()) {
      same->value = p.value;
    } else {
      merged.push_back(p);
    }
  }
  // The nick is checked on its own; a stand-in lets the properties be checked now.
  if (protocol::Validation::Check(protocol::SetPlayer{"-", merged})) {
    return Refuse("properties", "the service would not take them");
  }
  properties_ = std::move(merged);
  if (RoomPlayer* me = MutablePlayer(localActor_); me && InRoom()) {
    me->properties = properties_;
  }
  SendPlayer();
  return true;
}

void RoomClient::SendPlayer() {
  if (IsConnected() && !nick_.empty()) {
    SendNow(protocol::SetPlayer{nick_, properties_});
  }
}

// ---- matchmaking ----

bool RoomClient::JoinRandomRoom() {
  if (state_ != ConnectionState::Connected) {
    return Refuse("random join", "not connected, or already in or joining a room");
  }
  state_ = ConnectionState::Joining;
  pendingJoin_ = protocol::Kind::JoinRandom;
  SendNow(protocol::JoinRandom{});
  return true;
}

bool RoomClient::CreateRoom(std::string name, RoomOptions options) {
  protocol::CreateRoom m{std::move(name), options.maxPlayers, options.open, options.visible};
  if (state_ != ConnectionState::Connected) {
    return Refuse("create room", "not connected, or already in or joining a room");
  }
  if (protocol::Validation::Check(m)) {
    return Refuse("create room", "a bad room name or number of places");
  }
  state_ = ConnectionState::Joining;
  pendingJoin_ = protocol::Kind::CreateRoom;
  SendNow(m);
  return true;
}

bool RoomClient::JoinOrCreateRoom(std::string name, RoomOptions options) {
  protocol::CreateRoom m{std::move(name), options.maxPlayers, options.open, options.visible};
  if (state_ != ConnectionState::Connected) {
    return Refuse("join or create", "not connected, or already in or joining a room");
  }
  if (protocol::Validation::Check(m)) {
    return Refuse("join or create", "a bad room name or number of places");
  }
  state_ = ConnectionState::Joining;
  pendingJoin_ = protocol::Kind::JoinOrCreate;
  SendNow(protocol::JoinOrCreate{std::move(m)});
  return true;
}

bool RoomClient::CreatePrivateRoom(std::string name) {
  protocol::CreatePrivate m{std::move(name)};
  if (state_ != ConnectionState::Connected) {
    return Refuse("create private room", "not connected, or already in or joining a room");
  }
  if (protocol::Validation::Check(m)) {
    return Refuse("create private room", "a bad room name");
  }
  state_ = ConnectionState::Joining;
  pendingJoin_ = protocol::Kind::CreatePrivate;
  SendNow(m);
  return true;
}

bool RoomClient::JoinPrivateRoom(std::string code) {
  protocol::JoinPrivate m{std::move(code)};
  if (state_ != ConnectionState::Connected) {
    return Refuse("join private room", "not connected, or already in or joining a room");
  }
  if (protocol::Validation::Check(m)) {
    return Refuse("join private room", "not a room code");
  }
  state_ = ConnectionState::Joining;
  pendingJoin_ = protocol::Kind::JoinPrivate;
  SendNow(m);
  return true;
}

bool RoomClient::LeaveRoom() {
  if (!InRoom()) {
    return Refuse("leave", "not in a room");
  }
  state_ = ConnectionState::Leaving;
  ClearRoom();
  SendNow(protocol::LeaveRoom{});
  return true;
}

bool RoomClient::SetRoomState(bool open, bool visible) {
  if (!IsMasterClient()) {
    return Refuse("room state", "not the room's master");
  }
  SendNow(protocol::SetRoomState{open, visible});
  return true;
}

// ---- the room ----

const RoomPlayer* RoomClient::Player(std::uint32_t actor) const {
  if (!InRoom() || actor == 0) {
    return nullptr;
  }
  auto it = std::ranges::find(players_, actor, &RoomPlayer::actor);
  return it == players_.end() ? nullptr : &*it;
}

RoomPlayer* RoomClient::MutablePlayer(std::uint32_t actor) {
  auto it = std::ranges::find(players_, actor, &RoomPlayer::actor);
  return actor == 0 || it == players_.end() ? nullptr : &*it;
}

void RoomClient::ClearRoom() {
  room_ = {};
  players_.clear();
  localActor_ = 0;
  masterActor_ = 0;
  seat_.reset();
  moves_.clear();
  unsent_.clear();
  lastSeq_ = 0;
}

// ---- calls ----

bool RoomClient::Call(std::string method, protocol::Value::Array args, CallTarget target) {
  if (!InRoom() && !Rejoining()) {
    return Refuse("call", "not in a room");
  }
  protocol::Call m{target == CallTarget::AllViaServer ? protocol::Target::AllViaServer
                                                      : protocol::Target::Others,
                   std::move(method), std::move(args)};
  if (auto error = protocol::Validation::Check(m)) {
    return Refuse("call",
                  std::string(protocol::ErrorName(*error)) + " for " + Log::Escape(m.method));
  }
  if (Rejoining()) {
    unsent_.push_back(std::move(m));
    return true;
  }
  if (target == CallTarget::All) {
    RoomInbox::Entry local;
    local.type = RoomInbox::Entry::Type::LocalCall;
    local.connection = connection_;
    local.call = RoomCall{localActor_, serverNow_, m.method, m.args};
    inbox_->Push(std::move(local));
  }
  SendCall(std::move(m));
  return true;
}

void RoomClient::SendCall(protocol::Call call) {
  // In a match with a seat, each of our moves is numbered 1, 2, 3 … so that
  // the service takes a move sent again only once.
  if (IsMove(call) && seat_) {
    if (!call.seq) {
      call.seq = ++lastSeq_;
    }
    moves_.push_back(call);
  }
  SendNow(call);
}

// ---- what the service says ----

void RoomClient::Handle(std::span<const std::uint8_t> frame) {
  protocol::Decoded<protocol::ServerMessage> d = protocol::DecodeServer(frame);
  if (!d.message) {
    if (d.error == protocol::ErrorCode::UnknownKind && state_ != ConnectionState::Connecting) {
      // A kind of a later version: others may know it.
      Notify([&](RoomListener& l) { l.OnOtherMessage(frame, nullptr); });
      return;
    }
    return GiveUp(
        DisconnectCause::ProtocolError,
        "the service sent a message that does not decode (kind " + std::to_string(d.kind) + ")");
  }
  HandleMessage(frame, *d.message);
  UpdateClock();
}

void RoomClient::HandleMessage(std::span<const std::uint8_t> frame,
                               const protocol::ServerMessage& message) {
  using namespace protocol;
  if (state_ == ConnectionState::Rejoining) {
    return HandleRejoining(message);
  }
  if (const auto* m = std::get_if<Welcome>(&message)) {
    return OnWelcome(*m);
  }
  if (state_ == ConnectionState::Connecting) {
    return GiveUp(DisconnectCause::ProtocolError, "the service did not start with a welcome");
  }
  if (const auto* m = std::get_if<Error>(&message)) {
    return OnError(*m);
  }
  if (const auto* m = std::get_if<Joined>(&message)) {
    return OnJoined(*m);
  }
  if (const auto* m = std::get_if<Relayed>(&message)) {
    clock_.ObserveAtMost(m->serverTime, nowMicros_);
    UpdateClock();
    if (!InRoom()) {
      return;  // sent before this client left
    }
    if (m->sender != localActor_ && !Player(m->sender)) {
      Log::Warning("room client: a call from actor " + std::to_string(m->sender) +
                   ", who is not in the room, is dropped");
      return;
    }
    const RoomCall call{m->sender, m->serverTime, m->method, m->args};
    return Notify([&](RoomListener& l) { l.OnCall(call); });
  }
  if (const auto* m = std::get_if<Time>(&message)) {
    if (timeRequest_ && timeRequest_->first == m->token) {
      clock_.ObserveRoundTrip(m->serverTime, timeRequest_->second, nowMicros_);
      timeRequest_.reset();
    } else {
      clock_.ObserveAtMost(m->serverTime, nowMicros_);
    }
    return;
  }
  if (const auto* m = std::get_if<LeftRoom>(&message)) {
    (void)m;
    if (state_ != ConnectionState::Leaving) {
      return;
    }
    state_ = ConnectionState::Connected;
    return Notify([](RoomListener& l) { l.OnLeftRoom(); });
  }
  const bool roomNews = std::holds_alternative<PlayerEntered>(message) ||
                        std::holds_alternative<PlayerLeft>(message) ||
                        std::holds_alternative<MasterChanged>(message) ||
                        std::holds_alternative<RoomState>(message) ||
                        std::holds_alternative<PlayerUpdated>(message);
  if (roomNews) {
    // News of a room this client has left (or never joined) is stale.
    if (InRoom()) {
      HandleRoomNews(message);
    }
    return;
  }
  if (const auto* m = std::get_if<Seat>(&message); m && InRoom()) {
    seat_ = *m;  // and the game may keep it for a start after a kill
  }
  // Kinds the room logic has no use for.
  Notify([&](RoomListener& l) { l.OnOtherMessage(frame, &message); });
}

void RoomClient::HandleRoomNews(const protocol::ServerMessage& message) {
  using namespace protocol;
  if (const auto* m = std::get_if<PlayerEntered>(&message)) {
    if (m->player.actor == 0 || m->player.actor == localActor_ || Player(m->player.actor)) {
      Log::Warning("room client: actor " + std::to_string(m->player.actor) +
                   " entered again, or is this client; ignored");
      return;
    }
    RoomPlayer p = ToPlayer(m->player, localActor_);
    players_.insert(std::ranges::upper_bound(players_, p.actor, {}, &RoomPlayer::actor), p);
    return Notify([&](RoomListener& l) { l.OnPlayerEntered(p); });
  }
  if (const auto* m = std::get_if<PlayerLeft>(&message)) {
    auto it = std::ranges::find(players_, m->actor, &RoomPlayer::actor);
    if (it == players_.end() || m->actor == localActor_) {
      return;
    }
    const RoomPlayer gone = *it;
    players_.erase(it);
    const bool dropped = m->cause == LeaveCause::Disconnected;
    return Notify([&](RoomListener& l) { l.OnPlayerLeft(gone, dropped); });
  }
  if (const auto* m = std::get_if<MasterChanged>(&message)) {
    const RoomPlayer* master = Player(m->actor);
    if (!master) {
      Log::Warning("room client: actor " + std::to_string(m->actor) +
                   " is not in the room and cannot become its master; ignored");
      return;
    }
    masterActor_ = m->actor;
    const RoomPlayer copy = *master;
    return Notify([&](RoomListener& l) { l.OnMasterChanged(copy); });
  }
  if (const auto* m = std::get_if<RoomState>(&message)) {
    room_.open = m->open;
    room_.visible = m->visible;
    const RoomInfo copy = room_;
    return Notify([&](RoomListener& l) { l.OnRoomStateChanged(copy); });
  }
  if (const auto* m = std::get_if<PlayerUpdated>(&message)) {
    RoomPlayer* p = MutablePlayer(m->player.actor);
    if (!p) {
      return;
    }
    p->nick = m->player.nick;
    p->properties = m->player.properties;
    const RoomPlayer copy = *p;
    return Notify([&](RoomListener& l) { l.OnPlayerUpdated(copy); });
  }
}

void RoomClient::OnWelcome(const protocol::Welcome& m) {
  if (state_ != ConnectionState::Connecting) {
    Log::Warning("room client: a second welcome from the service; ignored");
    return;
  }
  if (m.version != static_cast<std::uint32_t>(protocol::kProtocolVersion)) {
    return GiveUp(DisconnectCause::ProtocolError, "the service speaks protocol version " +
                                                      std::to_string(m.version) + ", not " +
                                                      std::to_string(protocol::kProtocolVersion));
  }
  state_ = ConnectionState::Connected;
  clock_.ObserveAtMost(m.serverTime, nowMicros_);
  UpdateClock();
  SendPlayer();
  RequestTime();
  Notify([](RoomListener& l) { l.OnConnectedToMaster(); });
}

void RoomClient::OnError(const protocol::Error& m) {
  const auto kind = static_cast<protocol::Kind>(m.requestKind);
  const bool joinAnswer = state_ == ConnectionState::Joining && kind == pendingJoin_;
  if (joinAnswer) {
    state_ = ConnectionState::Connected;
    if (kind == protocol::Kind::JoinRandom) {
      return Notify([&](RoomListener& l) { l.OnJoinRandomFailed(m.code); });
    }
    if (kind == protocol::Kind::JoinPrivate) {
      return Notify([&](RoomListener& l) { l.OnJoinPrivateFailed(m.code); });
    }
    return Notify([&](RoomListener& l) { l.OnCreateRoomFailed(m.code); });
  }
  Log::Info(std::string("room client: the service refused a request: ") +
            std::string(protocol::ErrorName(m.code)) + " (kind " + std::to_string(m.requestKind) +
            ")");
  Notify([&](RoomListener& l) { l.OnRequestRefused(m.code, m.requestKind); });
}

void RoomClient::OnJoined(const protocol::Joined& m) {
  if (state_ != ConnectionState::Joining) {
    Log::Warning("room client: joined a room without asking; ignored");
    return;
  }
  if (m.actor == 0) {
    return GiveUp(DisconnectCause::ProtocolError, "the service gave this client no actor number");
  }
  room_ = RoomInfo{m.room, m.maxPlayers, m.open, m.visible};
  localActor_ = m.actor;
  masterActor_ = m.master;
  players_.clear();
  for (const protocol::PlayerInfo& info : m.players) {
    if (info.actor != 0 && !MutablePlayer(info.actor)) {
      players_.push_back(ToPlayer(info, localActor_));
    }
  }
  if (!MutablePlayer(localActor_)) {
    players_.push_back(RoomPlayer{localActor_, nick_, properties_, true});
  }
  std::ranges::sort(players_, {}, &RoomPlayer::actor);
  state_ = ConnectionState::InRoom;
  RequestTime();  // a fresh reading for the match about to start
  const bool created = pendingJoin_ == protocol::Kind::CreateRoom ||
                       pendingJoin_ == protocol::Kind::CreatePrivate ||
                       (pendingJoin_ == protocol::Kind::JoinOrCreate && players_.size() == 1 &&
                        localActor_ == masterActor_);
  if (created) {
    Notify([](RoomListener& l) { l.OnCreatedRoom(); });
  }
  if (InRoom()) {
    Notify([](RoomListener& l) { l.OnJoinedRoom(); });
  }
}

}  // namespace engine
