#include "engine/net/RoomInbox.h"

#include "engine/Log.h"

namespace engine {

void RoomInbox::Sink::Opened() {
  Entry e;
  e.type = Entry::Type::Opened;
  e.connection = connection_;
  inbox_->Push(std::move(e));
}

void RoomInbox::Sink::Frame(protocol::Bytes frame) {
  Entry e;
  e.type = Entry::Type::Frame;
  e.connection = connection_;
  e.frame = std::move(frame);
  inbox_->Push(std::move(e));
}

void RoomInbox::Sink::Closed(DisconnectCause cause, std::string reason) {
  Entry e;
  e.type = Entry::Type::Closed;
  e.connection = connection_;
  e.cause = cause;
  e.reason = std::move(reason);
  inbox_->Push(std::move(e));
}

void RoomInbox::Push(Entry entry) {
  std::lock_guard lock(mutex_);
  if (entry.connection != 0 && entry.connection == overloaded_) {
    return;
  }
  if (waiting_.size() >= kMaxWaiting) {
    overloaded_ = entry.connection;
    Entry closed;
    closed.type = Entry::Type::Closed;
    closed.connection = entry.connection;
    closed.cause = DisconnectCause::Overloaded;
    closed.reason = "more than " + std::to_string(kMaxWaiting) + " events waiting to be delivered";
    waiting_.push_back(std::move(closed));
    // Said at once, from the I/O thread: the main thread may be stuck.
    Log::Warning("room client: nobody takes the events; the connection is given up");
    return;
  }
  waiting_.push_back(std::move(entry));
}

std::vector<RoomInbox::Entry> RoomInbox::Take() {
  std::lock_guard lock(mutex_);
  std::vector<Entry> out(std::make_move_iterator(waiting_.begin()),
                         std::make_move_iterator(waiting_.end()));
  waiting_.clear();
  return out;
}

}  // namespace engine
