#include "app/rooms/RoomsOptions.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "protocol/Validation.h"
#include "server/redis/RedisUrl.h"

namespace {

// The whole text must be one number within lo and hi, both included. from_chars takes no leading
// space or plus sign, and the end check refuses a tail such as "30x"; empty or overflowing text
// comes back as an error code.
std::optional<long long> Integer(std::string_view text, long long lo, long long hi) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
    return std::nullopt;
  }
  return v;
}

// Seconds with an optional fraction, as milliseconds.
std::optional<std::chrono::milliseconds> Seconds(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan", and a NaN would slip through both comparisons, hence
  // the finite check. The lower limit keeps the result at 1 ms or more, and "2.5" gives 2500 ms.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0.001 ||
      v > 86400.0 * 365) {
    return std::nullopt;
  }
  return std::chrono::milliseconds(static_cast<long long>(std::llround(v * 1000)));
}

// "HOST:PORT", with IPv6 hosts in brackets.
bool SplitListen(std::string_view text, std::string& host, std::uint16_t& port) {
  // The last colon parts host from port, so "[::1]:7350" splits into "[::1]" and "7350". Refusing
  // a colon at the start also guarantees that h has a front character.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    return false;
  }
  std::string_view h = text.substr(0, colon);
  if (h.front() == '[') {
    if (h.size() < 3 || h.back() != ']') {
      return false;
    }
    h = h.substr(1, h.size() - 2);
  } else if (h.find(':') != std::string_view::npos) {
    return false;  // an IPv6 address needs its brackets, or its port is ambiguous
  }
  const auto p = Integer(text.substr(colon + 1), 0, 65535);
  // Only literal addresses pass, as no name is looked up: "localhost:7350" is refused. The outputs
  // are written after every check, so a failure leaves host and port as they were.
  boost::system::error_code ec;
  boost::asio::ip::make_address(std::string(h), ec);
  if (!p || ec) {
    return false;
  }
  host = std::string(h);
  port = static_cast<std::uint16_t>(*p);
  return true;
}

}  // namespace

RoomsOptionsResult ParseRoomsOptions(std::span<const char* const> args) {
  RoomsOptionsResult result;
  server::ServerSettings& s = result.options.settings;
  bool keepAliveGiven = false;
  bool boardGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('=');
        arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    if (arg == "--help" || arg == "-h") {
      result.options.help = true;
      continue;
    }
    static constexpr std::string_view kWithValue[] = {"--listen",
                                                      "--threads",
                                                      "--max-connections",
                                                      "--ping-seconds",
                                                      "--keepalive-seconds",
                                                      "--idle-seconds",
                                                      "--rate",
                                                      "--burst",
                                                      "--data",
                                                      "--database",
                                                      "--redis",
                                                      "--board",
                                                      "--poll-us",
                                                      "--clock-seconds",
                                                      "--rejoin-seconds"};
    bool known = false;
    for (std::string_view k : kWithValue) {
      known = known || arg == k;
    }
    if (!known) {
      result.error = "unknown option " + std::string(arg) + " (see --help)";
      return result;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        result.error = std::string(arg) + " needs a value";
        return result;
      }
      value = args[++i];
    }
    const std::string bad = "bad value for " + std::string(arg) + ": " + std::string(value);
    bool ok = true;
    if (arg == "--listen") {
      ok = SplitListen(value, s.host, s.port);
    } else if (arg == "--data") {
      ok = !value.empty();
      result.options.dataDir = std::string(value);
    } else if (arg == "--database") {
      // The value may hold a password: it is never echoed back.
      ok = value.starts_with("postgresql://") || value.starts_with("postgres://");
      result.options.database = std::string(value);
      if (!ok) {
        result.error = "bad value for --database: not a postgresql:// address";
        return result;
      }
    } else if (arg == "--redis") {
      // Like --database, it may hold a password: the reason never quotes it.
      std::string why;
      ok = server::redis::RedisUrl::Parse(value, why).has_value();
      if (!ok) {
        result.error = "bad value for --redis: " + why;
        return result;
      }
      result.options.redis = std::string(value);
    } else if (arg == "--board") {
      ok = protocol::Validation::IsBoardId(value);
      if (ok && !boardGiven) {
        s.service.boards.clear();
        boardGiven = true;
      }
      if (ok) {
        s.service.boards.emplace_back(value);
      }
    } else if (arg == "--threads") {
      auto n = Integer(value, 1, 64);
      ok = n.has_value();
      s.threads = static_cast<int>(n.value_or(1));
    } else if (arg == "--poll-us") {
      auto n = Integer(value, 0, 100'000);
      ok = n.has_value();
      s.pollGap = std::chrono::microseconds(n.value_or(0));
    } else if (arg == "--max-connections") {
      auto n = Integer(value, 1, 10'000'000);
      ok = n.has_value();
      s.maxConnections = static_cast<std::size_t>(n.value_or(1));
      result.options.maxConnectionsGiven = true;
    } else if (arg == "--rate" || arg == "--burst") {
      auto n = Integer(value, 1, 1'000'000);
      ok = n.has_value();
      (arg == "--rate" ? s.service.messagesPerSecond : s.service.burst) =
          static_cast<double>(n.value_or(1));
    } else {
      auto ms = Seconds(value);
      ok = ms.has_value();
      if (ok && arg == "--ping-seconds") {
        s.session.pingInterval = *ms;
      } else if (ok && arg == "--clock-seconds") {
        // The clocks travel as 32-bit milliseconds: a day is plenty.
        ok = ms->count() <= 86'400'000;
        s.service.match.clock.initialMs = ms->count();
      } else if (ok && arg == "--rejoin-seconds") {
        ok = ms->count() <= 86'400'000;
        s.service.rejoinMs = ms->count();
      } else if (ok && arg == "--keepalive-seconds") {
        s.session.keepAliveTimeout = *ms;
        keepAliveGiven = true;
      } else if (ok) {
        s.session.idleTimeout = *ms;
      }
    }
    if (!ok) {
      result.error = bad;
      return result;
    }
  }
  if (!result.options.dataDir.empty() && !result.options.database.empty()) {
    result.error = "--data and --database cannot both be given";
    return result;
  }
  if (!keepAliveGiven) {
    s.session.keepAliveTimeout = 3 * s.session.pingInterval;
  }
  return result;
}

const char* RoomsUsage() {
  return "usage: cornerchess-rooms [options]\n"
         "The room service for online play: WebSocket at ws://HOST:PORT/rooms.\n"
         "  --listen HOST:PORT       address to listen on (default 127.0.0.1:7350;\n"
         "                           port 0 picks a free one; IPv6 as [::1]:7350)\n"
         "  --threads N              I/O threads (default 2)\n"
         "  --poll-us U              a busy thread takes its work in batches U\n"
         "                           microseconds apart (default 200; 0: at every event)\n"
         "  --max-connections N      open connections at most (default: the open-files\n"
         "                           limit less a reserve)\n"
         "  --ping-seconds S         keep-alive ping interval (default 15)\n"
         "  --keepalive-seconds S    close a peer heard nothing from for S (default 3 pings)\n"
         "  --idle-seconds S         close a connection that sends no message for S\n"
         "                           (default 1800)\n"
         "  --rate N                 messages per second a connection may send (default 30)\n"
         "  --burst N                messages it may send at once beyond that (default 60)\n"
         "  --data DIR               keep accounts and scores in DIR/accounts.sqlite3\n"
         "                           (default: in memory, lost at exit)\n"
         "  --database postgresql://USER:PASSWORD@HOST:PORT/DB\n"
         "                           keep them in PostgreSQL instead, shared by every\n"
         "                           process given the same database\n"
         "  --redis redis://[:PASSWORD@]HOST:PORT[/DB]\n"
         "                           share matchmaking and rooms with every process\n"
         "                           given the same Redis (use --database with it)\n"
         "  --board ID               a leaderboard that takes scores; repeat for more\n"
         "                           (default cornerchess-wins01)\n"
         "  --clock-seconds S        each side's time in a match, at most a day\n"
         "                           (default 600)\n"
         "  --rejoin-seconds S       how long a dropped match player's seat is kept\n"
         "                           (default 60; 0: a drop loses the match)\n"
         "  --help                   this text\n"
         "Prints \"listening on HOST:PORT\" when ready; SIGINT or SIGTERM stop it.\n";
}
