#include "server/Server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <csignal>
#include <thread>

namespace server {

namespace net = boost::asio;

namespace {

std::vector<std::unique_ptr<EventLoop>> MakeLoops(const ServerSettings& settings,
                                                  SessionHost& host) {
  std::vector<std::unique_ptr<EventLoop>> loops;
  const int n = std::max(settings.threads, 1);
  for (int i = 0; i < n; ++i) {
    loops.push_back(std::make_unique<EventLoop>(static_cast<std::size_t>(i), host, settings.session,
                                                settings.shed, settings.pollGap));
  }
  return loops;
}

ServiceSettings WithProcess(ServiceSettings settings, const redis::RedisPeers* peers) {
  settings.process = peers != nullptr ? peers->Number() : 0;
  return settings;
}

using Kind = BridgeMessage::Kind;

// Ticks between two renewals of this process's liveness in Redis.
constexpr int kTicksPerBeat = 10;

}  // namespace

Server::Server(ServerSettings settings, Clock clock, Logger log,
               std::unique_ptr<AccountStore> accounts, std::unique_ptr<redis::RedisPeers> peers)
    : settings_(std::move(settings)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      loops_(MakeLoops(settings_, *this)),
      signals_(loops_.front()->Io(), SIGINT, SIGTERM),
      tickTimer_(loops_.front()->Io()),
      listener_(std::make_shared<Listener>(loops_, *this)),
      accounts_(std::move(accounts)),
      peers_(std::move(peers)),
      service_(peers_ ? peers_->GetMatchmaker() : localMatchmaker_,
               WithProcess(settings_.service, peers_.get()), log_, accounts_.get()) {}

Server::~Server() = default;

std::optional<std::string> Server::Bind(std::string& error) {
  boost::system::error_code ec;
  const net::ip::address address = net::ip::make_address(settings_.host, ec);
  if (ec) {
    error = "not an IP address: " + settings_.host;
    return std::nullopt;
  }
  if (!listener_->Open({address, settings_.port}, ec)) {
    error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " +
            ec.message();
    return std::nullopt;
  }
  const net::ip::tcp::endpoint bound = listener_->LocalEndpoint();
  const std::string host = bound.address().to_string();
  return (bound.address().is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(bound.port());
}

void Server::Run() {
  signals_.async_wait([this](boost::system::error_code ec, int signal) {
    if (!ec) {
      log_(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
      Stop();
    }
  });
  ScheduleTick();
  if (peers_) {
    peers_->Start([this](std::string_view payload) { FromPeer(payload); },
                  [this](std::uint32_t process) {
                    std::lock_guard lock(mutex_);
                    DropPeer(process, "the room's process did not hear us");
                  },
                  [this](bool up) {
                    if (!up) {
                      std::lock_guard lock(mutex_);
                      for (std::uint32_t process : bridge_.Processes()) {
                        DropPeer(process, "shared state lost");
                      }
                    }
                  });
  }
  std::vector<std::thread> threads;
  threads.emplace_back([this] { listener_->Run(); });
  for (std::size_t i = 1; i < loops_.size(); ++i) {
    threads.emplace_back([loop = loops_[i].get()] { loop->Run(); });
  }
  loops_.front()->Run();
  for (std::thread& t : threads) {
    t.join();
  }
  if (peers_) {
    peers_->Stop();  // what is queued for other processes goes first
  }
}

void Server::Stop() {
  net::post(loops_.front()->Io(), [this] {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    stopping_ = true;
    boost::system::error_code ignored;
    signals_.cancel(ignored);
    listener_->Stop();
    tickTimer_.cancel();
    Actions proxied;
    for (ConnId id : bridge_.Proxied()) {
      proxied.closes.push_back({id, protocol::CloseCode::GoingAway, "server stopping"});
    }
    Apply(proxied);
    Apply(service_.Shutdown());
    // Peers get a moment to answer the close; then the rest is cut off.
    const std::int64_t deadline = clock_() + 2000;
    for (auto& loop : loops_) {
      loop->StopWhenEmpty(deadline);
    }
  });
}

std::size_t Server::RoomCount() {
  std::lock_guard lock(mutex_);
  return service_.RoomCount();
}

bool Server::HasRoomForOneMore() {
  return !stopping_ && connections_.load() < settings_.maxConnections;
}

std::size_t Server::RoomsAcrossLoops() {
  std::lock_guard lock(mutex_);
  std::unordered_map<RoomId, std::size_t> loopOfRoom;
  std::size_t across = 0;
  for (const auto& [id, loop] : loopOf_) {
    if (const Room* room = service_.RoomOf(id)) {
      const auto [it, first] = loopOfRoom.emplace(room->Id(), loop);
      across += !first && it->second != loop;
    }
  }
  return across;
}

EventLoop& Server::LoopOf(ConnId id) {
  auto it = loopOf_.find(id);
  return *loops_[it != loopOf_.end() ? it->second : id % loops_.size()];
}

void Server::Opened(ConnId id, const std::string& peer) {
  EventLoop& here = *EventLoop::Current();
  std::lock_guard lock(mutex_);
  ++connections_;
  loopOf_[id] = here.Index();
  if (stopping_) {
    here.Close(id, protocol::CloseCode::GoingAway, "server stopping");
    return;
  }
  Apply(service_.Connect(id, peer, clock_()));
}

void Server::Received(ConnId id, std::span<const std::uint8_t> bytes, bool binary) {
  EventLoop& here = *EventLoop::Current();
  const bool behind = here.Level() != LoadShedder::Level::Serve;
  std::lock_guard lock(mutex_);
  if (peers_ && Forward(id, Kind::Frame, std::string(bytes.begin(), bytes.end()), binary)) {
    return;
  }
  service_.SetRefusingMatches(behind);
  if (Apply(service_.Receive(id, bytes, binary, clock_()))) {
    FollowRoom(id, here);
  }
}

void Server::FollowRoom(ConnId id, EventLoop& here) {
  // A room's loop follows from its number, so that rooms spread evenly over
  // the loops whoever made them, and no player is moved back and forth.
  const Room* room = service_.RoomOf(id);
  if (room == nullptr) {
    return;
  }
  const std::size_t there = room->Id() % loops_.size();
  if (there != here.Index()) {
    here.MoveAfterRead(id, there);
  }
}

void Server::Move(ConnId id, std::size_t from, std::size_t to) {
  std::lock_guard lock(mutex_);
  EventLoop& here = *loops_[from];
  auto it = loopOf_.find(id);
  std::shared_ptr<Session> session;
  if (!stopping_ && it != loopOf_.end() && it->second == from) {
    // What other loops handed over for it goes with it, ahead of what they
    // hand over from now on.
    here.DrainInbox();
    session = here.Detach(id);
  }
  if (!session) {
    here.ResumeReading(id);
    return;
  }
  it->second = to;
  loops_[to]->Receive(std::move(session));
}

void Server::Oversized(ConnId id) {
  std::lock_guard lock(mutex_);
  service_.NoteViolation(id, "frame over the limit");
}

void Server::Closing(ConnId id, bool byPeer) {
  std::lock_guard lock(mutex_);
  if (peers_ && Forward(id, Kind::Closing, "", true, byPeer ? 1 : 0)) {
    return;
  }
  Apply(service_.Closing(id, clock_(), byPeer));
}

void Server::Shed(ConnId id) {
  std::lock_guard lock(mutex_);
  Actions shed;
  if (const Room* room = service_.RoomOf(id)) {
    for (const Room::Member& m : room->Members()) {
      shed.closes.push_back({m.conn, protocol::CloseCode::Overloaded, "overloaded"});
    }
  } else {
    shed.closes.push_back({id, protocol::CloseCode::Overloaded, "overloaded"});
  }
  Apply(shed);
}

void Server::ScheduleTick() {
  tickTimer_.expires_after(kTickInterval);
  tickTimer_.async_wait([this](boost::system::error_code ec) {
    if (ec || stopping_) {
      return;
    }
    {
      std::lock_guard lock(mutex_);
      Apply(service_.Tick(clock_()));
      if (peers_ && ++ticks_ % kTicksPerBeat == 0) {
        for (std::uint32_t process : peers_->Beat(bridge_.Processes())) {
          DropPeer(process, "the room's process stopped");
        }
      }
    }
    ScheduleTick();
  });
}

void Server::Closed(ConnId id) {
  std::lock_guard lock(mutex_);
  --connections_;
  loopOf_.erase(id);
  if (peers_ && Forward(id, Kind::Closed, "")) {
    bridge_.Unproxy(id);
    log_("connection " + std::to_string(id) + " closed");
    return;
  }
  const std::size_t known = service_.ConnectionCount();
  Apply(service_.Disconnect(id, clock_()));
  // The room logic lets every connection go at a stop; each still gets its
  // line when it actually closes.
  if (service_.ConnectionCount() == known) {
    log_("connection " + std::to_string(id) + " closed");
  }
}

bool Server::Apply(const Actions& actions) {
  EventLoop* here = EventLoop::Current();
  if (here != nullptr) {
    here->DrainInbox();  // what other loops handed over comes first
  }
  // Most go to this loop's own sessions, found without the table.
  bool crossed = false;
  for (const Actions::Send& send : actions.sends) {
    if (here != nullptr && here->Deliver(send.to, send.bytes)) {
      continue;
    }
    if (ProcessBridge::IsRemote(send.to)) {
      ToRemote(send.to, Kind::Deliver, std::string(send.bytes->begin(), send.bytes->end()));
      continue;
    }
    EventLoop& to = LoopOf(send.to);
    if (&to != here) {
      to.Post(send.to, send.bytes);
      crossed = true;
    }
  }
  for (const Actions::Close& close : actions.closes) {
    if (here != nullptr && here->Close(close.who, close.code, close.reason)) {
      continue;
    }
    if (ProcessBridge::IsRemote(close.who)) {
      ToRemote(close.who, Kind::Close, close.reason, static_cast<std::uint16_t>(close.code));
      continue;
    }
    EventLoop& to = LoopOf(close.who);
    if (&to != here) {
      to.PostClose(close.who, close.code, close.reason);
    }
  }
  for (const Handover& handover : actions.handovers) {
    bridge_.Proxy(handover.conn, handover.process);
    Forward(handover.conn, Kind::Adopt, handover.Encode());
  }
  return crossed;
}

bool Server::Forward(ConnId id, Kind kind, std::string bytes, bool binary, std::uint16_t code) {
  const std::optional<std::uint32_t> to = bridge_.ProxiedTo(id);
  if (!to) {
    return false;
  }
  peers_->Send(*to,
               BridgeMessage{kind, peers_->Number(), id, binary, code, std::move(bytes)}.Encode());
  return true;
}

void Server::ToRemote(ConnId remote, Kind kind, std::string bytes, std::uint16_t code) {
  if (const std::optional<ProcessBridge::Far> far = bridge_.Where(remote)) {
    peers_->Send(
        far->process,
        BridgeMessage{kind, peers_->Number(), far->conn, true, code, std::move(bytes)}.Encode());
  }
}

void Server::FromPeer(std::string_view payload) {
  const std::optional<BridgeMessage> m = BridgeMessage::Decode(payload);
  std::lock_guard lock(mutex_);
  if (stopping_) {
    return;
  }
  if (!m) {
    log_("dropped a message from another process that is not one");
    return;
  }
  const std::int64_t now = clock_();
  const std::optional<ConnId> remote = bridge_.RemoteId(m->from, m->conn);
  const auto bytes =
      std::span(reinterpret_cast<const std::uint8_t*>(m->bytes.data()), m->bytes.size());
  switch (m->kind) {
    case Kind::Adopt: {
      const std::optional<Handover> handover = Handover::Decode(m->bytes);
      if (!handover || remote) {
        log_("dropped a hand-over from process " + std::to_string(m->from) + " that is not one");
        return;
      }
      const ConnId id = bridge_.AddRemote(m->from, m->conn);
      Apply(service_.Adopt(id, *handover, now));
      return;
    }
    case Kind::Frame:
      if (remote) {
        Apply(service_.Receive(*remote, bytes, m->binary, now));
      }
      return;
    case Kind::Closing:
      if (remote) {
        Apply(service_.Closing(*remote, now, m->code == 1));
      }
      return;
    case Kind::Closed:
      if (remote) {
        Apply(service_.Disconnect(*remote, now));
        bridge_.RemoveRemote(*remote);
      }
      return;
    case Kind::Deliver:
      if (bridge_.ProxiedTo(m->conn) == m->from) {
        LoopOf(m->conn).Post(m->conn,
                             std::make_shared<const protocol::Bytes>(bytes.begin(), bytes.end()));
      }
      return;
    case Kind::Close:
      if (bridge_.ProxiedTo(m->conn) == m->from) {
        LoopOf(m->conn).PostClose(m->conn, static_cast<protocol::CloseCode>(m->code), m->bytes);
      }
      return;
  }
}

void Server::DropPeer(std::uint32_t process, const std::string& why) {
  const std::vector<ConnId> proxied = bridge_.ProxiedToProcess(process);
  const std::vector<ConnId> remotes = bridge_.RemotesOf(process);
  if (proxied.empty() && remotes.empty()) {
    return;
  }
  log_("process " + std::to_string(process) + ": " + why + "; " + std::to_string(proxied.size()) +
       " players bridged there and " + std::to_string(remotes.size()) + " from there let go");
  for (ConnId id : proxied) {
    bridge_.Unproxy(id);
    LoopOf(id).PostClose(id, protocol::CloseCode::GoingAway, why);
  }
  const std::int64_t now = clock_();
  for (ConnId id : remotes) {
    bridge_.RemoveRemote(id);
    Apply(service_.Closing(id, now, false));
    Apply(service_.Disconnect(id, now));
  }
}

}  // namespace server
