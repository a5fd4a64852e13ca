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

LoadMatch::LoadMatch(net::io_context& io, const LoadTarget& target, int index,
                     std::chrono::milliseconds movePace)
    : strand_(net::make_strand(io)),
      target_(target),
      index_(index),
      pace_(movePace),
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
        self->target_.endpoint, self->target_.host, self->target_.path, [self](bool ok) {
          if (!ok) {
            return self->setupDone_(false);
          }
          self->sides_[0].conn->Listen([self](const ServerMessage& m) { self->OnMessage(0, m); },
                                       [self](bool) {
                                         std::lock_guard lock(self->statsMutex_);
                                         self->stats_.errors += !self->stopped_;
                                       });
          self->sides_[0].conn->Send(SetPlayer{"LoadA", {{"AX", 1}}});
          self->sides_[0].conn->Send(
              CreateRoom{"Load" + std::to_string(self->index_) + "." + std::to_string(NowNs()), 2,
                         true, true});
        });
  });
}

void LoadMatch::OnMessage(int side, const ServerMessage& message) {
  Side& me = sides_[side];
  if (const auto* joined = std::get_if<Joined>(&message)) {
    me.actor = joined->actor;
    if (side == 0) {
      auto self = shared_from_this();
      sides_[1].conn->Connect(target_.endpoint, target_.host, target_.path, [self](bool ok) {
        if (!ok) {
          return self->setupDone_(false);
        }
        self->sides_[1].conn->Listen([self](const ServerMessage& m) { self->OnMessage(1, m); },
                                     [self](bool) {
                                       std::lock_guard lock(self->statsMutex_);
                                       self->stats_.errors += !self->stopped_;
                                     });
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
    } else if (fromOther && call.method == "RPC_MoveOpponentpiece") {
      stats_.latenciesUs.push_back(static_cast<std::uint32_t>((NowNs() - moveSentNs_) / 1000));
    }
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
  moveSentNs_ = NowNs();
  sides_[side].conn->Send(SoundsFrame());
  sides_[side].conn->Send(Call{Target::Others, "RPC_MoveOpponentpiece", std::move(args)});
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
  });
}
