#include "LoadMatch.h"

#include <boost/asio/post.hpp>
#include <cstring>

#include "rules/MoveGenerator.h"
#include "support/MoveCallArgs.h"

namespace net = boost::asio;
using namespace protocol;

namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const std::shared_ptr<const Bytes>& RateFrame() {
  static const auto frame = std::make_shared<const Bytes>(Encode(
      ClientMessage{Call{Target::Others, "RPC_PlaySounds", {true, false, false, false, false}}}));
  return frame;
}

const std::shared_ptr<const Bytes>& SoundsFrame() {
  static const auto frame = std::make_shared<const Bytes>(Encode(ClientMessage{
      Call{Target::AllViaServer, "RPC_PlaySounds", {true, false, false, false, false}}}));
  return frame;
}

const std::shared_ptr<const Bytes>& TurnFrame() {
  static const auto frame = std::make_shared<const Bytes>(
      Encode(ClientMessage{Call{Target::AllViaServer, "RPC_ChangeTurnData", {}}}));
  return frame;
}

// Well-mixed seeds: a linear generator's first draw grows with its seed, which
// would start every match within the first few milliseconds.
std::mt19937::result_type Seed(int index) {
  std::seed_seq seq{index, 0x5eed};
  std::mt19937::result_type out;
  seq.generate(&out, &out + 1);
  return out;
}

}  // namespace

LoadMatch::LoadMatch(net::io_context& io, const LoadTarget& first, const LoadTarget& second,
                     int index, std::chrono::milliseconds movePace, bool chaos)
    : strand_(net::make_strand(io)),
      targets_{&first, &second},
      index_(index),
      pace_(movePace),
      chaos_(chaos),
      cutTimers_{net::steady_timer(strand_), net::steady_timer(strand_)},
      reconnectTimers_{net::steady_timer(strand_), net::steady_timer(strand_)},
      timer_(strand_),
      callTimers_{boost::asio::steady_timer(strand_), boost::asio::steady_timer(strand_)},
      random_(Seed(index)) {
  for (Side& s : sides_) {
    s.conn = std::make_shared<LoadConnection>(strand_);
  }
}

void LoadMatch::Setup(std::function<void(bool)> done) {
  setupDone_ = std::move(done);
  net::post(strand_, [self = shared_from_this()] {
    self->sides_[0].conn->Connect(
        self->targets_[0]->endpoint, self->targets_[0]->host, self->targets_[0]->path,
        [self](bool ok) {
          if (!ok) {
            return self->setupDone_(false);
          }
          self->Listen(0);
          self->sides_[0].conn->Send(SetPlayer{"LoadA", {{"AX", 1}}});
          self->sides_[0].conn->Send(
              CreateRoom{"Load" + std::to_string(self->index_) + "." + std::to_string(NowNs()), 2,
                         true, true});
        });
  });
}

void LoadMatch::Listen(int side) {
  // Weakly held: the connection belongs to the match.
  const int generation = sides_[side].generation;
  std::weak_ptr<LoadMatch> weak = weak_from_this();
  sides_[side].conn->Listen(
      [weak, side, generation](const ServerMessage& m) {
        if (auto self = weak.lock(); self && self->sides_[side].generation == generation) {
          self->OnMessage(side, m);
        }
      },
      [weak](bool) {
        if (auto self = weak.lock()) {
          std::lock_guard lock(self->statsMutex_);
          self->stats_.errors += !self->stopped_;
        }
      });
}

void LoadMatch::OnMessage(int side, const ServerMessage& message) {
  Side& me = sides_[side];
  if (const auto* seat = std::get_if<Seat>(&message)) {
    me.seat = seat->token;
    seated_ = !sides_[0].seat.empty() && !sides_[1].seat.empty();
  } else if (const auto* ack = std::get_if<Ack>(&message)) {
    me.acked = std::max(me.acked, ack->seq);
  } else if (const auto* rejoined = std::get_if<protocol::Rejoined>(&message)) {
    me.rejoining = true;
    me.rejoinMoves = rejoined->moves;
    me.rejoinTotal = rejoined->total;
    me.rejoinAcked = rejoined->acked;
    if (me.rejoinMoves.size() >= me.rejoinTotal) {
      Rejoined(side);
    }
  } else if (const auto* more = std::get_if<MoreMoves>(&message)) {
    if (me.rejoining) {
      me.rejoinMoves.insert(me.rejoinMoves.end(), more->moves.begin(), more->moves.end());
      if (me.rejoinMoves.size() >= me.rejoinTotal) {
        Rejoined(side);
      }
    }
  } else if (const auto* error = std::get_if<Error>(&message);
             error && error->code == ErrorCode::NoSeat && me.away) {
    // The service has not yet seen the old connection go: try again.
    Reconnect(side);
  } else if (const auto* joined = std::get_if<Joined>(&message)) {
    me.actor = joined->actor;
    if (side == 0) {
      auto self = shared_from_this();
      const LoadTarget& to = *targets_[1];
      sides_[1].conn->Connect(to.endpoint, to.host, to.path, [self](bool ok) {
        if (!ok) {
          return self->setupDone_(false);
        }
        self->Listen(1);
        self->sides_[1].conn->Send(SetPlayer{"LoadB", {{"AX", 4}}});
        self->sides_[1].conn->Send(JoinRandom{});
      });
    }
  } else if (std::holds_alternative<PlayerEntered>(message) && side == 0) {
    me.conn->Send(SetRoomState{false, false});
  } else if (std::holds_alternative<RoomState>(message) && side == 0) {
    roomClosed_ = true;
  } else if (const auto* call = std::get_if<Relayed>(&message)) {
    OnRelayed(side, *call);
  } else if (const auto* verdict = std::get_if<MatchEnded>(&message)) {
    // An honest line ends only by the rules (a refused move is a fault);
    // each player hears the verdict, the match counts it once.
    if (!over_ && verdict->reason >= Verdict::Left) {
      std::lock_guard lock(statsMutex_);
      ++stats_.errors;
    }
    over_ = true;
  } else if (std::holds_alternative<Error>(message)) {
    {
      std::lock_guard lock(statsMutex_);
      ++stats_.errors;
    }
    if (setupDone_) {
      auto done = std::move(setupDone_);
      setupDone_ = nullptr;
      done(false);
    }
  }
  // Met once the second player is in and the first has seen the room closed,
  // in whichever order the two connections deliver that.
  if (setupDone_ && roomClosed_ && sides_[1].actor != 0) {
    auto done = std::move(setupDone_);
    setupDone_ = nullptr;
    done(sides_[1].actor == 2);
  }
  UpdateSettled();
}

void LoadMatch::OnRelayed(int side, const Relayed& call) {
  if (!playing_) {
    return;
  }
  const bool fromOther = call.sender != sides_[side].actor;
  {
    std::lock_guard lock(statsMutex_);
    ++stats_.relayed;
    if (fromOther && callPeriod_.count() > 0 && call.method == "RPC_PlaySounds") {
      std::deque<std::int64_t>& sent = rateSent_[1 - side];
      if (sent.empty()) {
        ++stats_.errors;
      } else {
        const auto us = static_cast<std::uint32_t>((NowNs() - sent.front()) / 1000);
        stats_.latenciesUs.push_back(us);
        if (sent.front() >= settledFromNs_) {
          stats_.settledUs.push_back(us);
        }
        sent.pop_front();
      }
    } else if (fromOther && call.method == "RPC_MoveOpponentpiece" && moveSentNs_ != 0) {
      stats_.latenciesUs.push_back(static_cast<std::uint32_t>((NowNs() - moveSentNs_) / 1000));
    }
  }
  if (chaos_ && fromOther && call.method == "RPC_MoveOpponentpiece") {
    sides_[side].log.push_back(call.args);
  }
  // The receiver answers the move at once and then takes its turn.
  if (callPeriod_.count() == 0 && call.method == "RPC_MoveOpponentpiece" && fromOther) {
    sides_[side].conn->Send(TurnFrame());
    MoveAfter(side, Pace());
  }
}

LoadMatch::Stats LoadMatch::Take() {
  std::lock_guard lock(statsMutex_);
  Stats out = std::move(stats_);
  stats_ = {};
  return out;
}

std::chrono::milliseconds LoadMatch::Pace() {
  if (pace_.count() == 0) {
    return pace_;
  }
  // Half to one and a half of the pace, so that matches never fall into step.
  std::uniform_int_distribution<std::int64_t> spread(pace_.count() / 2, pace_.count() * 3 / 2);
  return std::chrono::milliseconds(spread(random_));
}

void LoadMatch::MoveAfter(int side, std::chrono::milliseconds delay) {
  if (stopped_) {
    return;
  }
  if (delay.count() == 0) {
    return Move(side);
  }
  timer_.expires_after(delay);
  timer_.async_wait([self = shared_from_this(), side](boost::system::error_code ec) {
    if (!ec) {
      self->Move(side);
    }
  });
}

void LoadMatch::Move(int side) {
  if (stopped_) {
    return;
  }
  if (callPeriod_.count() > 0) {
    {
      std::lock_guard lock(statsMutex_);
      ++stats_.sent;
      rateSent_[side].push_back(NowNs());
    }
    sides_[side].conn->Send(RateFrame());
    return;
  }
  if (over_ || static_cast<int>(position_.SideToMove()) != side) {
    return;
  }
  // A random legal move, one that does not end the match where there is one,
  // so that matches go on for the whole run.
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(position_, moves);
  std::vector<rules::Move> goingOn;
  for (const rules::Move& m : moves) {
    rules::Position after = position_;
    after.Apply(m);
    if (after.Outcome() == rules::Ending::None) {
      goingOn.push_back(m);
    }
  }
  if (moves.empty()) {
    return;
  }
  const auto pick = [&](const auto& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  };
  const rules::Move move = goingOn.empty() ? pick(moves) : pick(goingOn);
  Value::Array args = MoveCallArgs(position_, move);
  {
    std::lock_guard lock(statsMutex_);
    ++stats_.sent;
  }
  Side& me = sides_[side];
  if (!chaos_) {
    moveSentNs_ = NowNs();
    me.conn->Send(SoundsFrame());
    me.conn->Send(Call{Target::Others, "RPC_MoveOpponentpiece", std::move(args)});
    return;
  }
  me.log.push_back(args);
  me.mine.push_back(std::move(args));
  // A move made while away goes once the seat is taken back.
  moveSentNs_ = me.away ? 0 : NowNs();
  if (!me.away) {
    me.conn->Send(SoundsFrame());
    SendMove(side, static_cast<std::uint32_t>(me.mine.size()));
  }
  UpdateSettled();
}

void LoadMatch::SendMove(int side, std::uint32_t seq) {
  Side& me = sides_[side];
  me.conn->Send(Call{Target::Others, "RPC_MoveOpponentpiece", me.mine[seq - 1], seq});
}

void LoadMatch::CutAfter(int side, std::chrono::milliseconds after) {
  cutAfter_[side] = after;
}

void LoadMatch::Cut(int side) {
  Side& me = sides_[side];
  if (me.away || (over_ && !auditing_)) {
    return;
  }
  me.away = true;
  me.attempts = 0;
  me.backoff = std::chrono::milliseconds(500);
  if (!auditing_) {
    std::lock_guard lock(statsMutex_);
    ++stats_.cuts;
  }
  ++me.generation;
  me.conn->Cut();
  UpdateSettled();
  reconnectTimers_[side].expires_after(me.backoff);
  reconnectTimers_[side].async_wait(
      [self = shared_from_this(), side](boost::system::error_code ec) {
        if (!ec) {
          self->Reconnect(side);
        }
      });
}

// Connects again and presents the seat's token; a later attempt waits twice
// as long as the one before, up to 4 s, as the game does.
void LoadMatch::Reconnect(int side) {
  Side& me = sides_[side];
  if (me.attempts > 0) {
    ++me.generation;
    me.conn->Cut();
    if (me.attempts >= 8) {
      {
        std::lock_guard lock(statsMutex_);
        ++stats_.errors;
      }
      if (auditing_ && audited_) {
        Finish();
      }
      return;
    }
    me.backoff = std::min(me.backoff * 2, std::chrono::milliseconds(4000));
    ++me.attempts;
    reconnectTimers_[side].expires_after(me.backoff);
    reconnectTimers_[side].async_wait(
        [self = shared_from_this(), side](boost::system::error_code ec) {
          if (!ec) {
            self->Connect(side);
          }
        });
    return;
  }
  ++me.attempts;
  Connect(side);
}

void LoadMatch::Connect(int side) {
  Side& me = sides_[side];
  ++me.generation;
  me.conn = std::make_shared<LoadConnection>(strand_);
  const int generation = me.generation;
  me.conn->Connect(targets_[side]->endpoint, targets_[side]->host, targets_[side]->path,
                   [self = shared_from_this(), side, generation](bool ok) {
                     Side& s = self->sides_[side];
                     if (s.generation != generation) {
                       return;
                     }
                     if (!ok) {
                       return self->Reconnect(side);
                     }
                     self->Listen(side);
                     s.conn->Send(Rejoin{s.seat});
                   });
}

namespace {

// How many of `log`'s moves are the side's: white moves first.
std::size_t MovesOf(const Value::Array& log, int side) {
  return (log.size() + (side == 0 ? 1 : 0)) / 2;
}

}  // namespace

// Back in its seat with the service's moves: they must be this player's own
// list but for its moves the service never took (sent again now) and the
// other's it missed while away (answered now, as the game answers a move).
void LoadMatch::Rejoined(int side) {
  Side& me = sides_[side];
  Value::Array service = std::move(me.rejoinMoves);
  me.rejoinMoves.clear();
  me.rejoining = false;
  me.away = false;
  if (auditing_) {
    desync_ |= service != sides_[0].log || service != sides_[1].log;
    return Finish();
  }
  {
    std::lock_guard lock(statsMutex_);
    ++stats_.rejoins;
  }
  const std::size_t common = std::min(service.size(), me.log.size());
  bool agree = std::equal(service.begin(), service.begin() + static_cast<std::ptrdiff_t>(common),
                          me.log.begin()) &&
               me.rejoinAcked <= me.mine.size() && MovesOf(service, side) == me.rejoinAcked;
  if (agree && me.log.size() > service.size()) {
    // What the service lacks is this player's own moves after the last it took.
    agree = me.log.size() - service.size() == me.mine.size() - me.rejoinAcked &&
            std::equal(me.log.begin() + static_cast<std::ptrdiff_t>(service.size()), me.log.end(),
                       me.mine.begin() + me.rejoinAcked);
  }
  desync_ |= !agree;
  const bool missed = service.size() > me.log.size();
  me.log = std::move(service);
  me.acked = me.rejoinAcked;
  for (auto seq = me.acked + 1; seq <= me.mine.size(); ++seq) {
    me.log.push_back(me.mine[seq - 1]);
    SendMove(side, seq);
  }
  if (missed && !stopped_ && !over_ && me.log.size() % 2 == static_cast<std::size_t>(side)) {
    me.conn->Send(TurnFrame());
    MoveAfter(side, Pace());
  }
  UpdateSettled();
}

void LoadMatch::UpdateSettled() {
  if (!chaos_) {
    return;
  }
  bool settled = sides_[0].log.size() == sides_[1].log.size();
  for (const Side& s : sides_) {
    settled = settled && !s.away && s.acked == s.mine.size();
  }
  settled_ = settled;
}

void LoadMatch::Audit(std::function<void()> done) {
  net::post(strand_, [self = shared_from_this(), done = std::move(done)]() mutable {
    self->auditing_ = true;
    self->audited_ = std::move(done);
    if (!self->seated_ || self->over_ || self->sides_[0].away || self->sides_[1].away) {
      return self->Finish();
    }
    self->Cut(1);
  });
}

// Counts the match: a desync when any two of its move lists differed, and
// every move a player made that its partner does not have.
void LoadMatch::Finish() {
  desync_ |= sides_[0].log != sides_[1].log;
  std::uint64_t lost = 0;
  for (int side = 0; side < 2; ++side) {
    const std::size_t made = sides_[side].mine.size();
    const std::size_t received = MovesOf(sides_[1 - side].log, side);
    lost += made > received ? made - received : 0;
  }
  {
    std::lock_guard lock(statsMutex_);
    stats_.desyncs += desync_ ? 1 : 0;
    stats_.lostMoves += lost;
  }
  if (auto done = std::move(audited_)) {
    audited_ = nullptr;
    done();
  }
}

void LoadMatch::Play(int callsPerSecond, std::int64_t settledFromNs) {
  net::post(strand_, [self = shared_from_this(), callsPerSecond, settledFromNs] {
    self->playing_ = true;
    self->settledFromNs_ = settledFromNs;
    self->stopped_ = false;
    if (callsPerSecond > 0) {
      self->callPeriod_ = std::chrono::nanoseconds(1000000000 / callsPerSecond);
      std::uniform_int_distribution<std::int64_t> phase(0, self->callPeriod_.count() - 1);
      for (int side = 0; side < 2; ++side) {
        self->nextCall_[side] =
            std::chrono::steady_clock::now() + std::chrono::nanoseconds(phase(self->random_));
        self->CallAfter(side);
      }
      return;
    }
    self->callPeriod_ = std::chrono::nanoseconds(0);
    for (int side = 0; side < 2; ++side) {
      if (const auto after = self->cutAfter_[side]) {
        self->cutTimers_[side].expires_after(*after);
        self->cutTimers_[side].async_wait([self, side](boost::system::error_code ec) {
          if (!ec && !self->stopped_) {
            self->Cut(side);
          }
        });
      }
    }
    std::uniform_int_distribution<std::int64_t> start(
        0, std::max<std::int64_t>(self->pace_.count(), 1));
    self->MoveAfter(0, std::chrono::milliseconds(start(self->random_)));
  });
}

void LoadMatch::CallAfter(int side) {
  callTimers_[side].expires_at(nextCall_[side]);
  callTimers_[side].async_wait([self = shared_from_this(), side](boost::system::error_code ec) {
    if (ec || self->stopped_) {
      return;
    }
    self->Move(side);
    // On a fixed schedule, so that a late tick does not lower the rate.
    self->nextCall_[side] += self->callPeriod_;
    self->CallAfter(side);
  });
}

std::size_t LoadMatch::RateCallBytes() {
  return RateFrame()->size() + 6;  // a client frame's header with its mask
}

void LoadMatch::Stop() {
  net::post(strand_, [self = shared_from_this()] {
    self->stopped_ = true;
    self->timer_.cancel();
    for (auto& t : self->callTimers_) {
      t.cancel();
    }
    for (auto& t : self->cutTimers_) {
      t.cancel();
    }
  });
}
