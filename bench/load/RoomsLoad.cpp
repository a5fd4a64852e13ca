// cornerchess-rooms-load: matches of two players against a running room
// service, and optionally idle connections, with relay latency, the server's
// processor time per relayed call and the rate at which it breaks.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoadConnection.h"
#include "LoadMatch.h"

namespace net = boost::asio;

namespace {

struct Config {
  std::vector<std::string> urls;
  // A match's second player on the next URL's process instead of its first's.
  bool across = false;
  std::vector<int> serverPids;
  int matches = 0;
  int seconds = 10;
  int threads = 2;
  int idle = 0;
  int cycles = 0;
  int calls = 0;
  int rampTo = 0;
  int rampStep = 1;
  int p99LimitMs = 5;
  std::chrono::milliseconds pace{2000};
  // The share of players' connections cut once during the run; below 0, none
  // and no chaos.
  double dropRate = -1;
};

const char* kUsage =
    "usage: cornerchess-rooms-load --url ws://HOST:PORT/rooms [--url ...] [--across]\n"
    "         --matches N --seconds S\n"
    "         [--move-ms M | --burst | --calls C [--ramp-to C2 [--ramp-step D]]]\n"
    "         [--idle N [--cycles K]] [--server-pid PID ...] [--threads T] [--p99-ms L]\n"
    "         [--drop-rate P]\n"
    "Plays N matches of two players for S seconds and prints\n"
    "matches=N relayed=... p50_us=... p99_us=... max_us=... errors=...\n"
    "Several --url spread the matches over the processes of one service, round\n"
    "robin; with --across each match's second player goes to the next URL's\n"
    "process, so that every call crosses between processes. Each --server-pid\n"
    "counts the figures of one more process of the service.\n"
    "As the game plays (a random legal move every M ms on average, default 2000,\n"
    "judged and timed by the service; --burst moves as soon as the turn comes),\n"
    "or with --calls C each player sends C sounds calls a second to the other (the\n"
    "relay alone: moves out of turn would end the match); then sent= and lost=\n"
    "say what was never delivered and p99_second_half_us is the p99 of the calls sent in\n"
    "the second half of the run, once any shedding has settled. --ramp-to steps C up by D (default "
    "1) for S seconds each,\n"
    "one line a step, and prints the break point: the highest relayed calls a\n"
    "second with p99 at most L ms (default 5) and nothing lost.\n"
    "With --server-pid the lines add the server's processor time per relayed call\n"
    "(cpu_us_per_relay), its share of one core and its context switches per relay.\n"
    "--idle N also holds N idle connections and reports the server's processor\n"
    "share while only they are held; --cycles K opens and closes them K times and\n"
    "prints the server's resident memory before, while held and after each.\n"
    "--drop-rate P (0 to 1) plays as the game does with chaos: the players number\n"
    "their moves, and P of all players' connections (P times twice the matches,\n"
    "rounded), chosen at random, are each cut once at a random moment of the run:\n"
    "the socket is closed without a WebSocket close. A cut player connects again\n"
    "after 0.5 s (then 1, 2, 4 s), takes its seat back with its token, sends again\n"
    "the moves the service has not taken and plays on. After the run every match\n"
    "fetches the service's moves by one more rejoin, and the line adds\n"
    "desyncs= (matches whose two players' or the service's move lists differ),\n"
    "lost_moves= (moves a player made that its partner never received), rejoins=\n"
    "and cut=. The service must keep seats (cornerchess-rooms --rejoin-seconds S).\n";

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

// The server's processor time and context switches (all its threads).
struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

Usage ServerUsage(int pid) {
  Usage u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close != std::string::npos) {
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) {
        utime = std::stoull(field);
      } else if (i == 15) {
        stime = std::stoull(field);
      }
    }
    u.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') {
        continue;
      }
      std::ifstream status(tasks + "/" + e->d_name + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
          u.switches += std::stol(line.substr(line.find(':') + 1));
        }
      }
    }
    closedir(dir);
  }
  return u;
}

// Of every process of the service named; -1 for none.
long RssKb(const std::vector<int>& pids) {
  long sum = pids.empty() ? -1 : 0;
  for (int pid : pids) {
    sum += ServerRssKb(pid);
  }
  return sum;
}

Usage UsageOf(const std::vector<int>& pids) {
  Usage sum;
  for (int pid : pids) {
    const Usage u = ServerUsage(pid);
    sum.cpuSeconds += u.cpuSeconds;
    sum.switches += u.switches;
  }
  return sum;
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

// Sleeps while `until` holds, checking every 10 ms, for at most `maxMs`.
template <class Until>
void Wait(Until until, int maxMs) {
  for (int waited = 0; until() && waited < maxMs; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// One event loop per thread, as the server has: matches and connections are
// spread over them and never handed between threads.
class Loops {
 public:
  explicit Loops(int n) {
    for (int i = 0; i < n; ++i) {
      ios_.push_back(std::make_unique<net::io_context>(1));
      guards_.emplace_back(net::make_work_guard(*ios_.back()));
    }
    for (auto& io : ios_) {
      threads_.emplace_back([&io] { io->run(); });
    }
  }
  net::io_context& Next() { return *ios_[next_++ % ios_.size()]; }
  void Stop() {
    for (auto& io : ios_) {
      io->stop();
    }
    for (std::thread& t : threads_) {
      t.join();
    }
  }

 private:
  std::vector<std::unique_ptr<net::io_context>> ios_;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards_;
  std::vector<std::thread> threads_;
  std::size_t next_ = 0;
};

struct Step {
  int calls = 0;
  double seconds = 0;
  LoadMatch::Stats stats;
  Usage before;
  Usage after;
};

void PrintStep(const Config& cfg, Step& step) {
  LoadMatch::Stats& s = step.stats;
  std::sort(s.latenciesUs.begin(), s.latenciesUs.end());
  std::sort(s.settledUs.begin(), s.settledUs.end());
  auto quantile = [](const std::vector<std::uint32_t>& v, double q) -> std::uint32_t {
    return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  };
  auto at = [&](double q) { return quantile(s.latenciesUs, q); };
  std::cout << "matches=" << cfg.matches;
  if (step.calls > 0) {
    std::cout << " calls_per_player_s=" << step.calls << " relays_per_s="
              << static_cast<long>(static_cast<double>(s.relayed) / step.seconds)
              << " sent=" << s.sent << " lost=" << (s.sent > s.relayed ? s.sent - s.relayed : 0);
  }
  std::cout << " relayed=" << s.relayed << " p50_us=" << at(0.5) << " p99_us=" << at(0.99)
            << " max_us=" << (s.latenciesUs.empty() ? 0 : s.latenciesUs.back());
  if (step.calls > 0) {
    std::cout << " p99_second_half_us=" << quantile(s.settledUs, 0.99);
  }
  std::cout << " errors=" << s.errors;
  if (cfg.dropRate >= 0) {
    std::cout << " desyncs=" << s.desyncs << " lost_moves=" << s.lostMoves
              << " rejoins=" << s.rejoins << " cut=" << s.cuts;
  }
  if (!cfg.serverPids.empty() && s.relayed > 0) {
    const double cpu = step.after.cpuSeconds - step.before.cpuSeconds;
    std::cout << " server_cpu_pct=" << static_cast<int>(cpu / step.seconds * 100 + 0.5)
              << " cpu_us_per_relay=" << cpu * 1e6 / static_cast<double>(s.relayed)
              << " ctx_per_relay="
              << static_cast<double>(step.after.switches - step.before.switches) /
                     static_cast<double>(s.relayed);
  }
  std::cout << std::endl;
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
      cfg.urls.emplace_back(v ? v : "");
    } else if (arg == "--across") {
      cfg.across = true;
    } else if (arg == "--server-pid") {
      const char* v = value();
      int pid = 0;
      ok = v && Int(v, pid);
      cfg.serverPids.push_back(pid);
    } else if (arg == "--drop-rate") {
      const char* v = value();
      char* end = nullptr;
      cfg.dropRate = v ? std::strtod(v, &end) : -1;
      ok = v && *v && end && *end == '\0' && cfg.dropRate >= 0 && cfg.dropRate <= 1;
    } else if (arg == "--burst") {
      cfg.pace = std::chrono::milliseconds(0);
    } else {
      int* target = arg == "--matches"     ? &cfg.matches
                    : arg == "--seconds"   ? &cfg.seconds
                    : arg == "--threads"   ? &cfg.threads
                    : arg == "--idle"      ? &cfg.idle
                    : arg == "--cycles"    ? &cfg.cycles
                    : arg == "--calls"     ? &cfg.calls
                    : arg == "--ramp-to"   ? &cfg.rampTo
                    : arg == "--ramp-step" ? &cfg.rampStep
                    : arg == "--p99-ms"    ? &cfg.p99LimitMs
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
  static const std::regex kUrl(R"(ws://([0-9.]+|\[[0-9a-fA-F:]+\]):(\d{1,5})(/.*))");
  std::vector<LoadTarget> targets;
  for (const std::string& url : cfg.urls) {
    std::smatch m;
    boost::system::error_code ec;
    std::string host = std::regex_match(url, m, kUrl) ? m[1].str() : "";
    if (host.starts_with('[')) {
      host = host.substr(1, host.size() - 2);
    }
    const net::ip::address address = net::ip::make_address(host, ec);
    if (host.empty() || ec || std::stoi(m[2]) > 65535) {
      targets.clear();
      break;
    }
    targets.push_back({{address, static_cast<unsigned short>(std::stoi(m[2]))},
                       m[1].str() + ":" + m[2].str(),
                       m[3]});
  }
  if (targets.empty() || cfg.threads < 1 || cfg.seconds < 1 || cfg.rampStep < 1 ||
      cfg.calls > 1000) {
    std::cerr << "cornerchess-rooms-load: needs --url ws://HOST:PORT/PATH (an IP address)\n";
    return 2;
  }
  if (cfg.dropRate >= 0 && (cfg.calls > 0 || cfg.rampTo > 0 || cfg.matches == 0)) {
    std::cerr << "cornerchess-rooms-load: --drop-rate needs --matches and plays as the game "
                 "does (not with --calls or --ramp-to)\n";
    return 2;
  }
  if (cfg.rampTo > 0 && cfg.calls == 0) {
    cfg.calls = cfg.rampStep;
  }
  RaiseOpenFilesLimit();
  if (cfg.calls > 0) {
    std::cerr << "each call is " << LoadMatch::RateCallBytes() << " bytes on the wire\n";
  }

  Loops loops(cfg.threads);

  // Matches meet one after another, so that each second player finds its own
  // first player's room.
  std::vector<std::shared_ptr<LoadMatch>> matches;
  std::atomic<int> setUp{0};
  std::atomic<int> setupFailures{0};
  for (int i = 0; i < cfg.matches; ++i) {
    const LoadTarget& first = targets[i % targets.size()];
    const LoadTarget& second = targets[(i + cfg.across) % targets.size()];
    matches.push_back(
        std::make_shared<LoadMatch>(loops.Next(), first, second, i, cfg.pace, cfg.dropRate >= 0));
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
  Wait([&] { return setUp < cfg.matches; }, 300000);
  if (setUp < cfg.matches || setupFailures > 0) {
    std::cerr << "cornerchess-rooms-load: " << setUp - setupFailures << " of " << cfg.matches
              << " matches met\n";
  }
  for (auto& match : matches) {
    match->Take();  // what setting up counted
  }
  if (cfg.dropRate >= 0) {
    const auto unseated = [&] {
      return std::any_of(matches.begin(), matches.end(),
                         [](auto& match) { return !match->HasSeats(); });
    };
    Wait(unseated, 2000);
    if (unseated()) {
      std::cerr << "cornerchess-rooms-load: the service keeps no seats; start it with "
                   "--rejoin-seconds S\n";
      loops.Stop();
      return 2;
    }
    // Which connections are cut, and when: the same for a given run's size.
    std::mt19937 random(26);
    std::vector<int> players(static_cast<std::size_t>(cfg.matches) * 2);
    for (std::size_t i = 0; i < players.size(); ++i) {
      players[i] = static_cast<int>(i);
    }
    std::shuffle(players.begin(), players.end(), random);
    const auto cuts =
        static_cast<std::size_t>(std::llround(cfg.dropRate * static_cast<double>(players.size())));
    std::uniform_int_distribution<int> moment(0, cfg.seconds * 1000 - 1);
    for (std::size_t i = 0; i < cuts; ++i) {
      matches[static_cast<std::size_t>(players[i] / 2)]->CutAfter(
          players[i] % 2, std::chrono::milliseconds(moment(random)));
    }
  }

  // Idle connections: opened a few hundred at a time, then merely kept (the
  // read loop answers the server's pings).
  std::vector<std::shared_ptr<LoadConnection>> idle;
  std::atomic<int> idleOpen{0};
  std::atomic<int> idleDone{0};
  auto openIdle = [&] {
    idle.clear();
    idleDone = 0;
    for (int i = 0; i < cfg.idle; ++i) {
      Wait([&] { return i - idleDone > 500; }, 30000);
      auto c = std::make_shared<LoadConnection>(net::make_strand(loops.Next()));
      idle.push_back(c);
      const LoadTarget& target = targets[i % targets.size()];
      c->Connect(target.endpoint, target.host, target.path, [&, c](bool ok) {
        ++idleDone;
        if (ok) {
          ++idleOpen;
          c->Listen([](const protocol::ServerMessage&) {}, [&](bool) { --idleOpen; });
        }
      });
    }
    Wait([&] { return idleDone < cfg.idle; }, 120000);
  };
  const long rssBefore = RssKb(cfg.serverPids);
  if (cfg.idle) {
    openIdle();
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  const long rssAfter = RssKb(cfg.serverPids);
  const int idleOpened = idleOpen;

  if (cfg.idle && cfg.matches == 0) {
    // Only idle connections: what keeping them costs the server.
    const Usage before = UsageOf(cfg.serverPids);
    std::this_thread::sleep_for(std::chrono::seconds(cfg.seconds));
    const Usage after = UsageOf(cfg.serverPids);
    std::cout << "idle=" << cfg.idle << " idle_opened=" << idleOpened
              << " idle_held=" << idleOpen.load();
    if (!cfg.serverPids.empty()) {
      std::cout << " server_rss_kb=" << rssBefore << "->" << rssAfter << " bytes_per_idle="
                << (idleOpened > 0 ? (rssAfter - rssBefore) * 1024 / idleOpened : 0)
                << " server_cpu_pct_of_core="
                << (after.cpuSeconds - before.cpuSeconds) / cfg.seconds * 100 << " switches_per_s="
                << static_cast<double>(after.switches - before.switches) / cfg.seconds;
    }
    std::cout << std::endl;
    for (int cycle = 1; cycle <= cfg.cycles; ++cycle) {
      for (auto& c : idle) {
        c->Cut();
      }
      idleOpen = 0;
      std::this_thread::sleep_for(std::chrono::seconds(4));
      const long left = RssKb(cfg.serverPids);
      if (cycle == cfg.cycles) {
        std::cout << "cycle=" << cycle << " server_rss_kb_after_leaving=" << left << std::endl;
        break;
      }
      openIdle();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      std::cout << "cycle=" << cycle << " server_rss_kb_after_leaving=" << left
                << " held_again=" << idleOpen.load()
                << " server_rss_kb_held=" << (RssKb(cfg.serverPids)) << std::endl;
    }
    loops.Stop();
    return 0;
  }

  int breakPoint = 0;
  const int lastCalls = cfg.rampTo > 0 ? cfg.rampTo : cfg.calls;
  for (int calls = cfg.calls;; calls += cfg.rampStep) {
    Step step;
    step.calls = calls;
    step.before = UsageOf(cfg.serverPids);
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t secondHalf =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            (start + std::chrono::milliseconds(cfg.seconds * 500)).time_since_epoch())
            .count();
    for (auto& match : matches) {
      match->Play(calls, secondHalf);
    }
    std::this_thread::sleep_for(std::chrono::seconds(cfg.seconds));
    for (auto& match : matches) {
      match->Stop();
    }
    step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // What is still on its way counts; what has not come after a second is lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(calls > 0 ? 1000 : 100));
    if (cfg.dropRate >= 0) {
      // Cut players finish coming back; then each match checks its moves
      // against the service's.
      const auto unsettled = [&] {
        return std::count_if(matches.begin(), matches.end(),
                             [](auto& match) { return !match->Settled(); });
      };
      Wait([&] { return unsettled() > 0; }, 30000);
      if (const auto n = unsettled()) {
        std::cerr << "cornerchess-rooms-load: " << n << " matches never settled\n";
      }
      std::atomic<int> audited{0};
      for (auto& match : matches) {
        match->Audit([&audited] { ++audited; });
      }
      Wait([&] { return audited < cfg.matches; }, 60000);
      if (audited < cfg.matches) {
        std::cerr << "cornerchess-rooms-load: " << cfg.matches - audited
                  << " matches were not audited\n";
      }
    }
    step.after = UsageOf(cfg.serverPids);
    for (auto& match : matches) {
      LoadMatch::Stats s = match->Take();
      step.stats.latenciesUs.insert(step.stats.latenciesUs.end(), s.latenciesUs.begin(),
                                    s.latenciesUs.end());
      step.stats.settledUs.insert(step.stats.settledUs.end(), s.settledUs.begin(),
                                  s.settledUs.end());
      step.stats.relayed += s.relayed;
      step.stats.sent += s.sent;
      step.stats.errors += s.errors;
      step.stats.cuts += s.cuts;
      step.stats.rejoins += s.rejoins;
      step.stats.desyncs += s.desyncs;
      step.stats.lostMoves += s.lostMoves;
    }
    step.stats.errors += static_cast<std::uint64_t>(setupFailures);
    if (cfg.idle) {
      std::cout << "idle=" << cfg.idle << " idle_opened=" << idleOpened
                << " idle_held=" << idleOpen.load();
      if (rssBefore >= 0 && rssAfter >= 0 && idleOpened > 0) {
        std::cout << " server_rss_kb=" << rssBefore << "->" << rssAfter
                  << " bytes_per_idle=" << (rssAfter - rssBefore) * 1024 / idleOpened;
      }
      std::cout << " ";
    }
    const std::uint64_t relayed = step.stats.relayed;
    const std::uint64_t sent = step.stats.sent;
    PrintStep(cfg, step);
    if (cfg.rampTo == 0) {
      break;
    }
    const std::uint32_t p99 =
        step.stats.latenciesUs.empty()
            ? 0
            : step.stats.latenciesUs[static_cast<std::size_t>(
                  0.99 * static_cast<double>(step.stats.latenciesUs.size() - 1))];
    if (p99 > static_cast<std::uint32_t>(cfg.p99LimitMs) * 1000 || relayed < sent ||
        step.stats.errors > 0) {
      std::cout << "break_point_relays_per_s=" << breakPoint << " (p99 <= " << cfg.p99LimitMs
                << " ms, nothing lost)" << std::endl;
      breakPoint = -1;
      break;
    }
    breakPoint = static_cast<int>(static_cast<double>(relayed) / step.seconds);
    if (calls + cfg.rampStep > lastCalls) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (cfg.rampTo > 0 && breakPoint >= 0) {
    std::cout << "break_point_relays_per_s>=" << breakPoint << " (never broke up to " << lastCalls
              << " calls per player a second)" << std::endl;
  }
  loops.Stop();
  return 0;
}
