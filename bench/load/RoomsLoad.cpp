// cornerchess-rooms-load: matches of two players against a running room
// service, and optionally idle connections, with relay latency figures.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <charconv>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LoadConnection.h"
#include "LoadMatch.h"

namespace net = boost::asio;

namespace {

struct Config {
  std::string url;
  int matches = 0;
  int seconds = 10;
  int threads = 2;
  int idle = 0;
  int serverPid = 0;
  std::chrono::milliseconds pace{2000};
};

const char* kUsage =
    "usage: cornerchess-rooms-load --url ws://HOST:PORT/rooms --matches N --seconds S\n"
    "         [--move-ms M | --burst] [--idle N] [--server-pid PID] [--threads T]\n"
    "Plays N matches of two players (a move every M ms on average, default 2000;\n"
    "--burst moves as soon as the turn comes back) for S seconds and prints\n"
    "matches=N relayed=... p50_us=... p99_us=... max_us=... errors=...\n"
    "--idle N also holds N idle connections; with --server-pid the line adds the\n"
    "server's resident memory per idle connection.\n";

bool Int(const char* text, int& out) {
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end && out >= 0;
}

long ServerRssKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

void RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
      std::cerr << "open files limit raised from " << before << " to " << limit.rlim_cur << "\n";
    }
  }
}

// Runs the I/O threads for the time `until` returns false, checking every 10 ms.
template <class Until>
void Wait(Until until, int maxMs) {
  for (int waited = 0; until() && waited < maxMs; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    bool ok = true;
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--url") {
      const char* v = value();
      ok = v != nullptr;
      cfg.url = v ? v : "";
    } else if (arg == "--burst") {
      cfg.pace = std::chrono::milliseconds(0);
    } else {
      int* target = arg == "--matches"      ? &cfg.matches
                    : arg == "--seconds"    ? &cfg.seconds
                    : arg == "--threads"    ? &cfg.threads
                    : arg == "--idle"       ? &cfg.idle
                    : arg == "--server-pid" ? &cfg.serverPid
                                            : nullptr;
      int paceMs = 0;
      const char* v = nullptr;
      if (arg == "--move-ms") {
        v = value();
        ok = v && Int(v, paceMs);
        cfg.pace = std::chrono::milliseconds(paceMs);
      } else if (target) {
        v = value();
        ok = v && Int(v, *target);
      } else {
        std::cerr << "cornerchess-rooms-load: unknown option " << arg << " (see --help)\n";
        return 2;
      }
    }
    if (!ok) {
      std::cerr << "cornerchess-rooms-load: bad value for " << arg << "\n";
      return 2;
    }
  }
  std::smatch m;
  static const std::regex kUrl(R"(ws://([0-9.]+|\[[0-9a-fA-F:]+\]):(\d+)(/.*))");
  if (!std::regex_match(cfg.url, m, kUrl) || cfg.threads < 1 || cfg.seconds < 1) {
    std::cerr << "cornerchess-rooms-load: needs --url ws://HOST:PORT/PATH (an IP address)\n";
    return 2;
  }
  std::string host = m[1];
  if (host.front() == '[') {
    host = host.substr(1, host.size() - 2);
  }
  LoadTarget target{{net::ip::make_address(host), static_cast<unsigned short>(std::stoi(m[2]))},
                    m[1].str() + ":" + m[2].str(),
                    m[3]};
  RaiseOpenFilesLimit();

  net::io_context io(cfg.threads);
  auto work = net::make_work_guard(io);
  std::vector<std::thread> threads;
  for (int i = 0; i < cfg.threads; ++i) {
    threads.emplace_back([&io] { io.run(); });
  }

  // Matches meet one after another, so that each second player finds its own
  // first player's room.
  std::vector<std::shared_ptr<LoadMatch>> matches;
  std::atomic<int> setUp{0};
  std::atomic<int> setupFailures{0};
  for (int i = 0; i < cfg.matches; ++i) {
    matches.push_back(std::make_shared<LoadMatch>(io, target, i, cfg.pace));
  }
  std::function<void(int)> next = [&](int i) {
    if (i >= cfg.matches) {
      return;
    }
    matches[i]->Setup([&, i](bool ok) {
      setupFailures += !ok;
      ++setUp;
      next(i + 1);
    });
  };
  next(0);
  Wait([&] { return setUp < cfg.matches; }, 120000);
  if (setUp < cfg.matches || setupFailures > 0) {
    std::cerr << "cornerchess-rooms-load: " << setUp - setupFailures << " of " << cfg.matches
              << " matches met\n";
  }

  // Idle connections: opened a few hundred at a time, then merely kept (the
  // read loop answers the server's pings).
  std::vector<std::shared_ptr<LoadConnection>> idle;
  std::atomic<int> idleOpen{0};
  std::atomic<int> idleDone{0};
  const long rssBefore = cfg.serverPid ? ServerRssKb(cfg.serverPid) : -1;
  for (int i = 0; i < cfg.idle; ++i) {
    Wait([&] { return i - idleDone > 500; }, 30000);
    auto c = std::make_shared<LoadConnection>(net::make_strand(io));
    idle.push_back(c);
    c->Connect(target.endpoint, target.host, target.path, [&, c](bool ok) {
      ++idleDone;
      if (ok) {
        ++idleOpen;
        c->Listen([](const protocol::ServerMessage&) {}, [&](bool) { --idleOpen; });
      }
    });
  }
  Wait([&] { return idleDone < cfg.idle; }, 60000);
  std::this_thread::sleep_for(std::chrono::milliseconds(cfg.idle ? 2000 : 0));
  const long rssAfter = cfg.serverPid ? ServerRssKb(cfg.serverPid) : -1;
  const int idleOpened = idleOpen;

  for (auto& match : matches) {
    match->Play();
  }
  std::this_thread::sleep_for(std::chrono::seconds(cfg.seconds));
  for (auto& match : matches) {
    match->Stop();
  }
  const int idleHeld = idleOpen;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  io.stop();
  for (std::thread& t : threads) {
    t.join();
  }

  std::vector<std::uint32_t> all;
  std::uint64_t relayed = 0;
  std::uint64_t errors = static_cast<std::uint64_t>(setupFailures);
  for (auto& match : matches) {
    all.insert(all.end(), match->latenciesUs.begin(), match->latenciesUs.end());
    relayed += match->relayed;
    errors += match->errors;
  }
  errors += static_cast<std::uint64_t>(cfg.idle - idleHeld);
  std::sort(all.begin(), all.end());
  auto at = [&all](double q) -> std::uint32_t {
    return all.empty() ? 0 : all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))];
  };
  std::cout << "matches=" << cfg.matches << " relayed=" << relayed << " p50_us=" << at(0.5)
            << " p99_us=" << at(0.99) << " max_us=" << (all.empty() ? 0 : all.back())
            << " errors=" << errors;
  if (cfg.idle) {
    std::cout << " idle=" << cfg.idle << " idle_opened=" << idleOpened << " idle_held=" << idleHeld;
    if (rssBefore >= 0 && rssAfter >= 0 && idleOpened > 0) {
      std::cout << " server_rss_kb=" << rssBefore << "->" << rssAfter
                << " bytes_per_idle=" << (rssAfter - rssBefore) * 1024 / idleOpened;
    }
  }
  std::cout << std::endl;
  return 0;
}
