#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/RoomTypes.h"
#include "engine/net/Transport.h"
#include "protocol/Value.h"

namespace engine {

// What the transport's thread hands to the main thread: a queue under a lock,
// filled by one sink per connection and emptied by the client's pump. Each
// entry carries its connection's number, so that the pump can drop what a
// connection it has given up still reports.
class RoomInbox {
 public:
  // More entries than this waiting means nobody pumps: the connection is
  // given up rather than memory.
  static constexpr std::size_t kMaxWaiting = 4096;

  struct Entry {
    // EndedEarlier: the end of a connection given up for a new one, told
    // in the new one's turn.
    enum class Type { Opened, Frame, Closed, LocalCall, EndedEarlier };
    Type type = Type::Frame;
    std::uint64_t connection = 0;
    protocol::Bytes frame;
    DisconnectCause cause = DisconnectCause::ConnectionLost;
    std::string reason;
    RoomCall call;  // LocalCall
  };

  // The transport's view of one connection.
  class Sink : public Transport::Sink {
   public:
    Sink(std::shared_ptr<RoomInbox> inbox, std::uint64_t connection)
        : inbox_(std::move(inbox)), connection_(connection) {}
    void Opened() override;
    void Frame(protocol::Bytes frame) override;
    void Closed(DisconnectCause cause, std::string reason) override;

   private:
    std::shared_ptr<RoomInbox> inbox_;
    std::uint64_t connection_;
  };

  // Any thread. Past kMaxWaiting the connection's later entries are dropped
  // and a Closed(Overloaded) stands in for them.
  void Push(Entry entry);
  // The main thread: everything waiting, oldest first.
  std::vector<Entry> Take();

 private:
  std::mutex mutex_;
  std::deque<Entry> waiting_;
  std::uint64_t overloaded_ = 0;  // the connection that was cut off, if any
};

}  // namespace engine
