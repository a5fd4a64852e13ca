// The room service for online play.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include "app/rooms/RoomsOptions.h"
#include "server/PostgresAccountStore.h"
#include "server/Server.h"
#include "server/redis/RedisPeers.h"

namespace {

// Thousands of connections need thousands of descriptors: take all the hard
// limit allows, and say so.
rlim_t RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return 1024;
  }
  if (limit.rlim_cur < limit.rlim_max) {
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
      std::cerr << "open files limit raised from " << before << " to " << limit.rlim_cur << "\n";
    } else {
      getrlimit(RLIMIT_NOFILE, &limit);
    }
  }
  return limit.rlim_cur;
}

}  // namespace

int main(int argc, char** argv) {
  const RoomsOptionsResult parsed =
      ParseRoomsOptions({argv + 1, static_cast<std::size_t>(argc - 1)});
  if (!parsed.error.empty()) {
    std::cerr << "cornerchess-rooms: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << RoomsUsage();
    return 0;
  }
  std::mutex logMutex;
  auto log = [&logMutex](std::string_view line) {
    // One write a line: the standard error stream writes each piece at once.
    std::string text(line);
    text += '\n';
    std::lock_guard lock(logMutex);
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  // Before anything else is said, so that a refused store is the only line.
  std::unique_ptr<server::AccountStore> accounts;
  std::string where = "memory until the service stops";
  if (!parsed.options.database.empty()) {
    server::AccountStore::OpenResult opened =
        server::PostgresAccountStore::Open(parsed.options.database, log);
    if (!opened) {
      std::cerr << "cornerchess-rooms: " << opened.error << "\n";
      return 1;
    }
    where = "PostgreSQL at " + static_cast<server::PostgresAccountStore&>(*opened.store).Where();
    accounts = std::move(opened.store);
  } else if (!parsed.options.dataDir.empty()) {
    const std::filesystem::path dir = parsed.options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "cornerchess-rooms: cannot make " << dir.string() << ": " << ec.message()
                << "\n";
      return 1;
    }
    server::AccountStore::OpenResult opened =
        server::AccountStore::Open(dir / server::AccountStore::kFileName);
    if (!opened) {
      std::cerr << "cornerchess-rooms: " << opened.error << "\n";
      return 1;
    }
    accounts = std::move(opened.store);
    where = (dir / server::AccountStore::kFileName).string();
  }
  server::ServerSettings settings = parsed.options.settings;
  const rlim_t files = RaiseOpenFilesLimit();
  // Descriptors beyond the connections: the listener, the event loop, the log.
  constexpr rlim_t kReserve = 64;
  const std::size_t fit = files > kReserve ? static_cast<std::size_t>(files - kReserve) : 1;
  if (!parsed.options.maxConnectionsGiven || settings.maxConnections > fit) {
    settings.maxConnections = fit;
  }

  auto clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // Which process this is, what it shares and where: the first thing an
  // operator of many looks for.
  char host[256] = "?";
  gethostname(host, sizeof host - 1);
  const std::string self = "pid " + std::to_string(getpid()) + " on " + host;
  std::unique_ptr<server::redis::RedisPeers> peers;
  if (!parsed.options.redis.empty()) {
    std::string error;
    const std::optional<server::redis::RedisUrl> url =
        server::redis::RedisUrl::Parse(parsed.options.redis, error);
    if (url) {
      peers = server::redis::RedisPeers::Join(*url, clock, log, self, error);
    }
    if (!peers) {
      std::cerr << "cornerchess-rooms: " << error << "\n";
      return 1;
    }
    log("process " + std::to_string(peers->Number()) + " (" + self +
        "): matchmaking and rooms shared through Redis at " + url->Where());
    if (parsed.options.database.empty()) {
      log("accounts are this process's own: give every process the same --database, or "
          "players and leaderboards differ by process");
    }
  } else {
    log(self + ": matchmaking and rooms are this process's own");
  }
  log("accounts kept in " + where);
  server::Server rooms(settings, clock, log, std::move(accounts), std::move(peers));
  std::string error;
  const std::optional<std::string> bound = rooms.Bind(error);
  if (!bound) {
    std::cerr << "cornerchess-rooms: " << error << "\n";
    return 1;
  }
  log("at most " + std::to_string(settings.maxConnections) + " connections, ping every " +
      std::to_string(settings.session.pingInterval.count()) + " ms, " +
      std::to_string(settings.threads) + " threads");
  std::cout << "listening on " << *bound << std::endl;
  rooms.Run();
  log("stopped");
  return 0;
}
