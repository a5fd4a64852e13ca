#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/ErrorCode.h"
#include "server/Actions.h"
#include "server/LoadShedder.h"
#include "server/Session.h"
#include "server/SessionHost.h"
#include "server/TimerWheel.h"

namespace server {

// One thread's event loop and the connections that live on it from accept to
// close. Its own sessions are reached without locks; other loops hand it
// frames through an inbox, woken once per batch. Between batches of work it
// looks at how late it runs (the age of the data it reads) and sheds load.
// Its timer sends the keep-alives due: a slot at a time while the loop is
// busy, about once a second, together, while it is idle.
class EventLoop {
 public:
  // While busy, the loop looks for work every `pollGap` (0: at every event).
  EventLoop(std::size_t index, SessionHost& host, const SessionSettings& session, ShedSettings shed,
            std::chrono::microseconds pollGap = {});
  ~EventLoop();

  boost::asio::io_context& Io() { return io_; }
  std::size_t Index() const { return index_; }
  // The loop whose thread is calling, or null.
  static EventLoop* Current();
  // Serves on the calling thread until it stops (StopWhenEmpty).
  void Run();

  // Any thread: a session for a socket accepted onto Io().
  void Adopt(boost::asio::ip::tcp::socket socket, ConnId id);
  // Any thread: closes what is left at `deadlineMs` and stops once empty.
  void StopWhenEmpty(std::int64_t deadlineMs);

  // This loop's thread only; false when `to` or `who` is not on this loop.
  bool Deliver(ConnId to, const SharedBytes& bytes);
  bool Close(ConnId who, protocol::CloseCode code, const std::string& reason);
  // Any other loop's thread, in the order the room logic made them; delivered
  // after what is already waiting.
  void Post(ConnId to, SharedBytes bytes);
  void PostClose(ConnId who, protocol::CloseCode code, std::string reason);
  // Delivers what other loops handed over.
  void DrainInbox();
  // This loop's thread: `id` moves to loop `to` once its read under way is
  // handled (SessionHost::Move), and reads on if it cannot.
  void MoveAfterRead(ConnId id, std::size_t to);
  void ResumeReading(ConnId id);
  // This loop's thread: takes an open session out of this loop, after
  // writing what it has queued; null when it is closing or busy writing.
  std::shared_ptr<Session> Detach(ConnId id);
  // Any other loop's thread: a session from Detach joins this loop, in order
  // with what is posted to it.
  void Receive(std::shared_ptr<Session> session);

  // Any thread.
  LoadShedder::Level Level() const { return level_.load(std::memory_order_relaxed); }

  // For the sessions, on this loop's thread.
  SessionHost& Host() { return host_; }
  const SessionSettings& Settings() const { return settings_; }
  void Opened(const std::shared_ptr<Session>& session);
  void Ended(ConnId id);
  void StartedClosing(ConnId id, bool byPeer);
  void MarkDirty(std::shared_ptr<Session> session);
  // The window of about a second that messages are counted in for shedding.
  std::uint32_t Window() const { return window_; }
  // A read buffer shared by the loop's sessions, as large as one turn's
  // read of a connection: valid until the next read.
  std::span<std::uint8_t> Scratch() { return scratch_; }
  // Whether the next read should measure how long its data waited: a few
  // reads between two looks.
  bool TakeAgeSample() { return ageSamples_ > 0 && ageSamples_-- > 0; }
  // A read's data, stamped by the kernel at `receivedNs` (real time), is
  // being handled now.
  void NoteReceived(std::int64_t receivedNs);

 private:
  struct Handover {
    ConnId id;
    SharedBytes bytes;  // null: a close, or a session moving in
    protocol::CloseCode code;
    std::string reason;
    std::shared_ptr<Session> session;
  };

  void Serve();
  void Push(Handover item);
  void Schedule();
  void OnTick();
  // How late the loop runs, at most once a look interval; `timerLagMs` is
  // how late the timer ran, when it is the timer that looks.
  void Look(std::int64_t nowMs, std::int64_t timerLagMs);
  // The keep-alive visits due by `nowMs`.
  void Sweep(std::int64_t nowMs);
  void CloseNoisiest();
  void FlushDirty();

  std::size_t index_;
  std::chrono::microseconds pollGap_;
  SessionHost& host_;
  const SessionSettings& settings_;
  boost::asio::io_context io_;
  boost::asio::steady_timer timer_;
  std::unordered_map<ConnId, std::shared_ptr<Session>> sessions_;
  TimerWheel wheel_;
  // Closing sessions and when they began to close.
  std::vector<std::pair<ConnId, std::int64_t>> closing_;
  std::vector<std::shared_ptr<Session>> dirty_;
  std::vector<std::shared_ptr<Session>> flushing_;
  std::vector<std::uint8_t> scratch_;
  std::mutex inboxMutex_;
  std::vector<Handover> inbox_;
  std::vector<Handover> draining_;
  std::atomic<bool> inboxWaiting_{false};
  LoadShedder shedder_;
  std::atomic<LoadShedder::Level> level_{LoadShedder::Level::Serve};
  // The keep-alive sweep's interval, and the looks' while busy or shedding.
  std::int64_t sweepMs_;
  std::int64_t slotMs_;
  std::int64_t lookMs_;
  std::int64_t nextLookMs_ = 0;
  // How long the data of the measuring reads since the last look waited, in
  // all, and the measuring reads still to come before the next.
  std::int64_t ageSumUs_ = 0;
  std::int64_t ageCount_ = 0;
  std::int64_t ageMs_ = 0;
  int ageSamples_ = 0;
  std::int64_t dueMs_ = 0;
  std::int64_t windowStartMs_ = 0;
  std::uint32_t window_ = 0;
  std::int64_t lastLookMs_ = 0;
  std::int64_t lastCpuNs_ = 0;
  // The thread's busy share between the last two looks.
  double busy_ = 0;
  // Memory of connections that left, given back once the leaving calms down.
  std::size_t endedSinceTrim_ = 0;
  std::int64_t lastEndedMs_ = 0;
  bool stopping_ = false;
  std::int64_t stopDeadlineMs_ = 0;
};

}  // namespace server
