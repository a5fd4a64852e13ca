#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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
class LoadMatch : public std::enable_shared_from_this<LoadMatch> {
 public:
  struct Stats {
    std::vector<std::uint32_t> latenciesUs;
    // Of fixed-rate calls sent from the settling time on.
    std::vector<std::uint32_t> settledUs;
    std::uint64_t relayed = 0;
    std::uint64_t sent = 0;
    std::uint64_t errors = 0;
  };

  LoadMatch(boost::asio::io_context& io, const LoadTarget& target, int index,
            std::chrono::milliseconds movePace);

  // Meets in a room of its own and closes it; `done` gets false on a failure.
  void Setup(std::function<void(bool)> done);
  // Plays as the game does, or with `callsPerSecond` > 0 at that rate; the
  // calls sent from `settledFromNs` (steady clock) on are also counted apart.
  void Play(int callsPerSecond = 0, std::int64_t settledFromNs = 0);
  void Stop();
  // What came in since the last call; any thread.
  Stats Take();
  // The size of one move call on the wire at a fixed rate.
  static std::size_t RateCallBytes();

 private:
  struct Side {
    std::shared_ptr<LoadConnection> conn;
    std::uint32_t actor = 0;
  };
  void OnMessage(int side, const protocol::ServerMessage& message);
  void OnRelayed(int side, const protocol::Relayed& call);
  void Move(int side);
  void MoveAfter(int side, std::chrono::milliseconds delay);
  void CallAfter(int side);
  std::chrono::milliseconds Pace();

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  const LoadTarget& target_;
  int index_;
  std::chrono::milliseconds pace_;
  Side sides_[2];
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
