#include "server/EventLoop.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <exception>

namespace server {

namespace net = boost::asio;

namespace {

thread_local EventLoop* current = nullptr;

// The calling thread's processor time.
std::int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The real-time clock the kernel stamps received data with.
std::int64_t RealNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The keep-alives' slots: fine, so that a busy loop, which sweeps each slot,
// sends a few pings at a time between its other work.
std::chrono::milliseconds SlotFor(std::chrono::milliseconds pingInterval) {
  return std::clamp(pingInterval / 16, std::chrono::milliseconds(1), std::chrono::milliseconds(20));
}

// An idle loop wakes for its keep-alives about once a second, or finer for
// short periods, and sends every slot due since, together.
std::chrono::milliseconds SweepFor(std::chrono::milliseconds pingInterval) {
  return std::clamp(pingInterval / 15, std::chrono::milliseconds(1),
                    std::chrono::milliseconds(1000));
}

// How often a busy or shedding loop looks at how late it runs: often enough
// to shed within a few tens of milliseconds.
constexpr std::int64_t kLookMs = 10;

// Handlers run between two looks at the clock, bounding a batch.
constexpr int kBatch = 64;

// A loop busy this share of the time sweeps its keep-alives a slot at a time.
constexpr double kBusyToSweepFinely = 0.2;

// Reads between two looks that measure how long their data waited.
constexpr int kAgeSamples = 16;

}  // namespace

EventLoop::EventLoop(std::size_t index, SessionHost& host, const SessionSettings& session,
                     ShedSettings shed, std::chrono::microseconds pollGap)
    : index_(index),
      pollGap_(pollGap),
      host_(host),
      settings_(session),
      io_(1),
      timer_(io_),
      wheel_(session.pingInterval, SlotFor(session.pingInterval)),
      scratch_(4096),
      shedder_(shed),
      sweepMs_(SweepFor(session.pingInterval).count()),
      slotMs_(SlotFor(session.pingInterval).count()),
      lookMs_(std::min(kLookMs, sweepMs_)) {}

EventLoop::~EventLoop() = default;

EventLoop* EventLoop::Current() {
  return current;
}

void EventLoop::Run() {
  current = this;
  dueMs_ = windowStartMs_ = lastLookMs_ = nextLookMs_ = host_.NowMs();
  lastCpuNs_ = ThreadCpuNs();
  Schedule();
  auto work = net::make_work_guard(io_);
  // A handler that throws is a fault of ours, not of the peer: it is logged
  // and the loop goes on serving everyone else.
  while (!io_.stopped()) {
    try {
      Serve();
    } catch (const std::exception& e) {
      host_.Log(std::string("internal error: ") + e.what());
    }
  }
  current = nullptr;
}

void EventLoop::Serve() {
  // While work keeps coming the loop takes it in batches, a short nap apart,
  // instead of sleeping and being woken for each message; once a look finds
  // nothing, it waits for the next event. Between batches it looks at how
  // late it runs.
  const timespec nap{0, static_cast<long>(pollGap_.count()) * 1000};
  while (!io_.stopped()) {
    int ran = 0;
    while (ran < kBatch && io_.poll_one() > 0) {
      ++ran;
    }
    if (ran > 0) {
      Look(host_.NowMs(), 0);
    }
    if (ran == kBatch) {
      continue;  // more is ready
    }
    if (ran > 0 && pollGap_.count() > 0) {
      nanosleep(&nap, nullptr);
    } else if (ran == 0) {
      io_.run_one();
    }
  }
}

void EventLoop::Adopt(net::ip::tcp::socket socket, ConnId id) {
  net::post(io_, [this, id, s = std::move(socket)]() mutable {
    std::make_shared<Session>(std::move(s), *this, id)->Start();
  });
}

void EventLoop::StopWhenEmpty(std::int64_t deadlineMs) {
  net::post(io_, [this, deadlineMs] {
    stopping_ = true;
    stopDeadlineMs_ = deadlineMs;
    if (sessions_.empty()) {
      io_.stop();
    }
  });
}

bool EventLoop::Deliver(ConnId to, const SharedBytes& bytes) {
  auto it = sessions_.find(to);
  if (it == sessions_.end()) {
    return false;
  }
  it->second->Deliver(*bytes);
  return true;
}

bool EventLoop::Close(ConnId who, protocol::CloseCode code, const std::string& reason) {
  auto it = sessions_.find(who);
  if (it == sessions_.end()) {
    return false;
  }
  it->second->Close(code, reason);
  return true;
}

void EventLoop::Post(ConnId to, SharedBytes bytes) {
  Push({to, std::move(bytes), protocol::CloseCode::GoingAway, {}, nullptr});
}

void EventLoop::PostClose(ConnId who, protocol::CloseCode code, std::string reason) {
  Push({who, nullptr, code, std::move(reason), nullptr});
}

void EventLoop::Push(Handover item) {
  bool wake = false;
  {
    std::lock_guard lock(inboxMutex_);
    wake = inbox_.empty();
    inbox_.push_back(std::move(item));
  }
  inboxWaiting_.store(true, std::memory_order_release);
  if (wake) {
    net::post(io_, [this] { DrainInbox(); });
  }
}

void EventLoop::DrainInbox() {
  if (!inboxWaiting_.load(std::memory_order_acquire)) {
    return;
  }
  {
    std::lock_guard lock(inboxMutex_);
    draining_.swap(inbox_);
    inboxWaiting_.store(false, std::memory_order_relaxed);
  }
  for (Handover& item : draining_) {
    if (item.bytes) {
      Deliver(item.id, item.bytes);
    } else if (item.session) {
      item.session->Rebind(*this);
    } else {
      Close(item.id, item.code, item.reason);
    }
  }
  draining_.clear();
  if (draining_.capacity() > 4096) {
    std::vector<Handover>().swap(draining_);
  }
}

void EventLoop::MoveAfterRead(ConnId id, std::size_t to) {
  if (auto it = sessions_.find(id); it != sessions_.end()) {
    it->second->MoveAfterRead(to);
  }
}

void EventLoop::ResumeReading(ConnId id) {
  if (auto it = sessions_.find(id); it != sessions_.end()) {
    it->second->ResumeReading();
  }
}

std::shared_ptr<Session> EventLoop::Detach(ConnId id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) {
    return nullptr;
  }
  std::shared_ptr<Session> session = it->second;
  session->Flush();
  if (!session->Movable() || !session->Unbind()) {
    return nullptr;
  }
  std::erase(dirty_, session);
  wheel_.Remove(id);
  sessions_.erase(it);
  return session;
}

void EventLoop::Receive(std::shared_ptr<Session> session) {
  const ConnId id = session->Id();
  Push({id, nullptr, protocol::CloseCode::GoingAway, {}, std::move(session)});
}

void EventLoop::Opened(const std::shared_ptr<Session>& session) {
  sessions_.emplace(session->Id(), session);
  wheel_.Add(session->Id());
}

void EventLoop::Ended(ConnId id) {
  wheel_.Remove(id);
  std::erase_if(closing_, [id](const auto& c) { return c.first == id; });
  sessions_.erase(id);
  ++endedSinceTrim_;
  lastEndedMs_ = host_.NowMs();
  if (stopping_ && sessions_.empty()) {
    io_.stop();
  }
}

void EventLoop::StartedClosing(ConnId id, bool byPeer) {
  closing_.emplace_back(id, host_.NowMs());
  // The player leaves its room now, not when the closing handshake ends. Posted:
  // a close may start inside the room logic's own answer.
  net::post(io_, [this, id, byPeer] { host_.Closing(id, byPeer); });
}

void EventLoop::NoteReceived(std::int64_t receivedNs) {
  ageSumUs_ += std::max<std::int64_t>((RealNs() - receivedNs) / 1000, 0);
  ++ageCount_;
}

void EventLoop::MarkDirty(std::shared_ptr<Session> session) {
  // The first of a turn asks for one flush after everything that is ready.
  if (dirty_.empty()) {
    net::post(io_, [this] { FlushDirty(); });
  }
  dirty_.push_back(std::move(session));
}

void EventLoop::FlushDirty() {
  flushing_.swap(dirty_);
  for (const std::shared_ptr<Session>& s : flushing_) {
    s->Flush();
  }
  flushing_.clear();
}

void EventLoop::Schedule() {
  const std::int64_t now = host_.NowMs();
  // An idle loop wakes for the sweep alone; one that sheds looks often, busy
  // or not, and one with closings under way watches their deadlines.
  std::int64_t next = sweepMs_;
  if (level_.load(std::memory_order_relaxed) != LoadShedder::Level::Serve) {
    next = lookMs_;
  } else if (busy_ >= kBusyToSweepFinely) {
    next = slotMs_;  // awake anyway: a few pings at a time between the work
  } else if (!closing_.empty() || stopping_) {
    next = std::min<std::int64_t>(next, 100);
  }
  dueMs_ = now + next;
  timer_.expires_after(std::chrono::milliseconds(dueMs_ - now));
  timer_.async_wait([this](boost::system::error_code ec) {
    if (!ec) {
      OnTick();
    }
  });
}

void EventLoop::Look(std::int64_t now, std::int64_t timerLagMs) {
  if (now < nextLookMs_) {
    return;
  }
  nextLookMs_ = now + lookMs_;
  // How long the data read since the last look waited in the kernel, or how
  // late the timer ran, whichever is more: a loop that falls behind leaves
  // its sockets' data waiting ever longer.
  const std::int64_t cpu = ThreadCpuNs();
  const double busy = static_cast<double>(cpu - lastCpuNs_) / 1e6 /
                      static_cast<double>(std::max<std::int64_t>(now - lastLookMs_, 1));
  lastCpuNs_ = cpu;
  lastLookMs_ = now;
  busy_ = busy;
  // A busy loop that measured no read since the last look is as late as it
  // was; an idle one has nothing waiting.
  if (ageCount_ > 0) {
    ageMs_ = ageSumUs_ / ageCount_ / 1000;
  } else if (busy < 0.5) {
    ageMs_ = 0;
  }
  const std::int64_t lag = std::max<std::int64_t>({ageMs_, timerLagMs, 0});
  ageSumUs_ = ageCount_ = 0;
  ageSamples_ = kAgeSamples;
  const LoadShedder::Level before = shedder_.Current();
  const LoadShedder::Level level = shedder_.Tick(now, lag, busy);
  if (level != before) {
    static constexpr const char* kNames[] = {"serving again", "behind: refusing new matches",
                                             "overloaded: closing the noisiest connections"};
    host_.Log("thread " + std::to_string(index_) + " " + kNames[static_cast<int>(level)] + " (" +
              std::to_string(lag) + " ms late)");
  }
  level_.store(level, std::memory_order_relaxed);
  if (shedder_.CloseDue()) {
    CloseNoisiest();
  }
  if (now - windowStartMs_ >= 1000) {
    ++window_;
    windowStartMs_ = now;
  }
}

void EventLoop::Sweep(std::int64_t now) {
  wheel_.Advance(now, [this, now](ConnId id) {
    auto it = sessions_.find(id);
    if (it != sessions_.end()) {
      it->second->KeepAlive(now);
    }
  });
}

void EventLoop::OnTick() {
  const std::int64_t now = host_.NowMs();
  Look(now, now - dueMs_);
  Sweep(now);
  // A peer that does not finish the closing handshake is cut off.
  const std::int64_t limit = settings_.handshakeTimeout.count();
  std::vector<ConnId> late;
  for (const auto& [id, since] : closing_) {
    if (now - since >= limit || (stopping_ && now >= stopDeadlineMs_)) {
      late.push_back(id);
    }
  }
  if (stopping_ && now >= stopDeadlineMs_) {
    for (const auto& [id, session] : sessions_) {
      late.push_back(id);
    }
  }
  for (ConnId id : late) {
    auto it = sessions_.find(id);
    if (it != sessions_.end()) {
      std::shared_ptr<Session> keep = it->second;
      keep->Cut();
    }
  }

  // Connections that left gave their memory to the allocator; once the
  // leaving calms down it goes back to the system. Giving it back can take
  // a while on a large heap, so a loop with much to do keeps it for later,
  // and the time it takes is not taken for a backlog.
  if (endedSinceTrim_ >= 256 && now - lastEndedMs_ >= 1000 &&
      shedder_.Current() == LoadShedder::Level::Serve && busy_ < 0.5) {
    endedSinceTrim_ = 0;
    if (sessions_.empty()) {
      sessions_ = {};
    }
    malloc_trim(0);
  }
  Schedule();
}

void EventLoop::CloseNoisiest() {
  std::vector<std::pair<std::uint32_t, ConnId>> noisy;
  for (auto& [id, session] : sessions_) {
    const std::uint32_t n = session->RecentMessages(window_);
    if (n > 0 && !session->Closing()) {
      noisy.emplace_back(n, id);
    }
  }
  std::sort(noisy.begin(), noisy.end(), std::greater<>());
  // The share is of connections: a room closed with its player counts its
  // other players too.
  const std::size_t target = shedder_.ToClose(noisy.size());
  const std::size_t before = closing_.size();
  std::size_t rooms = 0;
  for (const auto& [n, id] : noisy) {
    if (closing_.size() - before >= target) {
      break;
    }
    // A room-mate of one shed before it on this look is already closing.
    if (!sessions_.at(id)->Closing()) {
      host_.Shed(id);
      ++rooms;
    }
  }
  char slope[16];
  std::snprintf(slope, sizeof slope, "%.2f", shedder_.Slope());
  host_.Log("thread " + std::to_string(index_) + ": " + std::to_string(closing_.size() - before) +
            " of its " + std::to_string(noisy.size()) + " noisy connections (" +
            std::to_string(rooms) + " rooms) closed to shed load (falling behind " + slope +
            " ms a ms)");
}

}  // namespace server
