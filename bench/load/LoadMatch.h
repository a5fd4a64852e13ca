#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LoadConnection.h"
#include "rules/Position.h"

struct LoadTarget {
  boost::asio::ip::tcp::endpoint endpoint;
  std::string host;
  std::string path;
};

// One match of two players. Played as the game plays it, the mover sends the
// sounds to both and a random legal move to the other, who answers with the
// turn change through the server and then moves itself; the service judges
// every move and runs both clocks. At a fixed call rate instead, each player
// sends a sounds call to the other that many times a second: the relay alone,
// since moves out of turn would end the match. Latency is from a call's
// sending to its arrival at the other player.
//
// With chaos, moves are numbered and a player's connection may be cut once
// (the socket closed without a closing handshake): the player connects again
// with backoff, takes its seat back with its token, checks the service's
// moves against its own, sends again what the service has not taken and
// plays on. At the end each match compares the two players' move lists with
// the service's (from one more rejoin) and counts what never arrived.
class LoadMatch : public std::enable_shared_from_this<LoadMatch> {
 public:
  struct Stats {
    std::vector<std::uint32_t> latenciesUs;
    // Of fixed-rate calls sent from the settling time on.
    std::vector<std::uint32_t> settledUs;
    std::uint64_t relayed = 0;
    std::uint64_t sent = 0;
    std::uint64_t errors = 0;
    // With chaos: connections cut, seats taken back after a cut, matches whose
    // move lists differ, moves a player made that its partner never received.
    std::uint64_t cuts = 0;
    std::uint64_t rejoins = 0;
    std::uint64_t desyncs = 0;
    std::uint64_t lostMoves = 0;
  };

  // The first player connects to `first`, the second to `second` (the same
  // service process or another one of the same service).
  LoadMatch(boost::asio::io_context& io, const LoadTarget& first, const LoadTarget& second,
            int index, std::chrono::milliseconds movePace, bool chaos = false);

  // Meets in a room of its own and closes it; `done` gets false on a failure.
  void Setup(std::function<void(bool)> done);
  // Plays as the game does, or with `callsPerSecond` > 0 at that rate; the
  // calls sent from `settledFromNs` (steady clock) on are also counted apart.
  void Play(int callsPerSecond = 0, std::int64_t settledFromNs = 0);
  void Stop();
  // With chaos, before Play: cut `side`'s connection `after` Play starts.
  void CutAfter(int side, std::chrono::milliseconds after);
  // Whether both players have their seats' tokens (the service keeps seats).
  bool HasSeats() const { return seated_; }
  // With chaos, once stopped: nobody away, every move taken and received.
  bool Settled() const { return settled_; }
  // With chaos, once settled: fetches the service's moves by one more rejoin
  // and counts desyncs and lost moves; `done` runs on the match's strand.
  void Audit(std::function<void()> done);
  // What came in since the last call; any thread.
  Stats Take();
  // The size of one move call on the wire at a fixed rate.
  static std::size_t RateCallBytes();

 private:
  struct Side {
    std::shared_ptr<LoadConnection> conn;
    std::uint32_t actor = 0;
    // Only the messages of the side's newest connection count.
    int generation = 0;
    std::string seat;
    // Cut and not yet back in its seat.
    bool away = false;
    std::chrono::milliseconds backoff{500};
    int attempts = 0;
    // The match's moves as this player knows them, and its own moves in the
    // order made (numbered from 1); the service has taken `acked` of them.
    protocol::Value::Array log;
    std::vector<protocol::Value::Array> mine;
    std::uint32_t acked = 0;
    // A rejoin's moves, while they come in.
    protocol::Value::Array rejoinMoves;
    std::uint32_t rejoinTotal = 0;
    std::uint32_t rejoinAcked = 0;
    bool rejoining = false;
  };
  void Listen(int side);
  void OnMessage(int side, const protocol::ServerMessage& message);
  // Chaos: the cut, the way back and what the service says on its return.
  void Cut(int side);
  void Reconnect(int side);
  void Connect(int side);
  void Rejoined(int side);
  void Finish();
  void SendMove(int side, std::uint32_t seq);
  void UpdateSettled();
  void OnRelayed(int side, const protocol::Relayed& call);
  void Move(int side);
  void MoveAfter(int side, std::chrono::milliseconds delay);
  void CallAfter(int side);
  std::chrono::milliseconds Pace();

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  const LoadTarget* targets_[2];
  int index_;
  std::chrono::milliseconds pace_;
  bool chaos_;
  Side sides_[2];
  std::optional<std::chrono::milliseconds> cutAfter_[2];
  boost::asio::steady_timer cutTimers_[2];
  boost::asio::steady_timer reconnectTimers_[2];
  bool desync_ = false;
  bool auditing_ = false;
  std::function<void()> audited_;
  std::atomic<bool> seated_{false};
  std::atomic<bool> settled_{false};
  boost::asio::steady_timer timer_;
  boost::asio::steady_timer callTimers_[2];
  std::chrono::steady_clock::time_point nextCall_[2];
  std::chrono::nanoseconds callPeriod_{0};
  std::int64_t settledFromNs_ = 0;
  std::mutex statsMutex_;
  Stats stats_;
  std::function<void(bool)> setupDone_;
  std::mt19937 random_;
  bool roomClosed_ = false;
  bool playing_ = false;
  bool stopped_ = false;
  // The match as both players see it; a judged match plays no more.
  rules::Position position_ = rules::Position::Initial();
  bool over_ = false;
  std::int64_t moveSentNs_ = 0;
  // When each side's fixed-rate calls went, oldest first.
  std::deque<std::int64_t> rateSent_[2];
};
