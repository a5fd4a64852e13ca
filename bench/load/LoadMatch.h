#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LoadConnection.h"

struct LoadTarget {
  boost::asio::ip::tcp::endpoint endpoint;
  std::string host;
  std::string path;
};

// One match of two players, played as the game plays it: the mover sends the
// sounds to both and the move to the other, who answers with the turn change
// through the server; then the other moves. Latency is from a move's sending
// to its arrival at the other player.
class LoadMatch : public std::enable_shared_from_this<LoadMatch> {
 public:
  LoadMatch(boost::asio::io_context& io, const LoadTarget& target, int index,
            std::chrono::milliseconds movePace);

  // Meets in a room of its own and closes it; `done` gets false on a failure.
  void Setup(std::function<void(bool)> done);
  void Play();
  void Stop();

  // Read once the I/O threads have stopped.
  std::vector<std::uint32_t> latenciesUs;
  std::uint64_t relayed = 0;
  std::uint64_t errors = 0;

 private:
  struct Side {
    std::shared_ptr<LoadConnection> conn;
    std::uint32_t actor = 0;
  };
  void OnMessage(int side, const protocol::ServerMessage& message);
  void OnRelayed(int side, const protocol::Relayed& call);
  void Move(int side);
  void MoveAfter(int side, std::chrono::milliseconds delay);
  std::chrono::milliseconds Pace();

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  const LoadTarget& target_;
  int index_;
  std::chrono::milliseconds pace_;
  Side sides_[2];
  boost::asio::steady_timer timer_;
  std::function<void(bool)> setupDone_;
  std::mt19937 random_;
  bool roomClosed_ = false;
  bool playing_ = false;
  bool stopped_ = false;
};
