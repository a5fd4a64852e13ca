// What the kernel alone charges the room service for one relayed call over
// loopback TCP: the call read from its sender's socket and the copy sent on
// the receiver's, whose own TCP stack runs inside that send and wakes it.
// Against these, the server's measured processor time per relayed call shows
// how much is ours. Figures are the calling thread's processor time.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kCall = 30;  // a sounds call's frame on the wire

// Connected pairs of loopback sockets: `ours` is the server's end.
struct Pairs {
  explicit Pairs(int n) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 1024) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      close(listener);
      return;
    }
    for (int i = 0; i < n; ++i) {
      const int peer = socket(AF_INET, SOCK_STREAM, 0);
      if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(peer);
        break;
      }
      const int our = accept(listener, nullptr, nullptr);
      const int on = 1;
      setsockopt(our, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ours.push_back(our);
      peers.push_back(peer);
    }
    close(listener);
  }
  ~Pairs() {
    for (int fd : ours) {
      close(fd);
    }
    for (int fd : peers) {
      close(fd);
    }
  }
  bool Ok(std::size_t n) const { return ours.size() == n; }

  std::vector<int> ours;
  std::vector<int> peers;
};

// The clients: a thread that sleeps in epoll until their sockets have data,
// then reads it all, as a phone or the load tool does.
class Drain {
 public:
  explicit Drain(const std::vector<int>& sockets) : epoll_(epoll_create1(0)) {
    for (int fd : sockets) {
      epoll_event event{EPOLLIN | EPOLLET, {}};
      event.data.fd = fd;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~Drain() {
    stop_ = true;
    thread_.join();
    close(epoll_);
  }

 private:
  void Run() {
    std::array<epoll_event, 128> events{};
    std::array<char, 65536> buffer{};
    while (!stop_) {
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 20);
      for (int i = 0; i < n; ++i) {
        while (recv(events[i].data.fd, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
        }
      }
    }
  }

  int epoll_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One relayed copy sent, to each of `range(0)` receivers in turn (a loop
// turn's sends go to many sockets).
void BM_LoopbackSendToASleepingReader(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Pairs pairs(static_cast<int>(n));
  if (!pairs.Ok(n)) {
    state.SkipWithError("no loopback sockets");
    return;
  }
  Drain drain(pairs.peers);
  const std::array<char, kCall> call{};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(send(pairs.ours[next], call.data(), call.size(), 0));
    next = next + 1 == n ? 0 : next + 1;
    if (next == 0) {
      // Let the reader fall asleep again, as between a real loop's turns.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LoopbackSendToASleepingReader)->Arg(1)->Arg(64);

// One call read from its sender's socket, with the next waiting behind it.
void BM_LoopbackReceiveOneCall(benchmark::State& state) {
  Pairs pairs(1);
  if (!pairs.Ok(1)) {
    state.SkipWithError("no loopback sockets");
    return;
  }
  const std::array<char, kCall> call{};
  std::array<char, kCall> got{};
  constexpr int kAhead = 256;
  int waiting = 0;
  for (auto _ : state) {
    if (waiting == 0) {
      state.PauseTiming();
      for (int i = 0; i < kAhead; ++i) {
        send(pairs.peers[0], call.data(), call.size(), 0);
      }
      waiting = kAhead;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(recv(pairs.ours[0], got.data(), got.size(), 0));
    --waiting;
  }
}
BENCHMARK(BM_LoopbackReceiveOneCall);

}  // namespace
