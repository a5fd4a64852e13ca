#include "engine/net/RoomUrl.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"

namespace engine {
namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool IsIpv6Char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

// Printable ASCII without spaces, quotes, backslashes or a fragment.
bool IsPathChar(char c) {
  return c > ' ' && c < 0x7f && c != '"' && c != '#' && c != '\\';
}

}  // namespace

std::string RoomUrl::HostHeader() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string RoomUrl::ToString() const {
  return "ws://" + HostHeader() + path;
}

std::optional<RoomUrl> RoomUrl::Parse(std::string_view text, std::string& error) {
  const std::string quoted = "'" + Log::Escape(text) + "'";
  auto fail = [&](const std::string& why) {
    error = "the room service address " + quoted + " " + why + " (expected ws://HOST:PORT)";
    return std::nullopt;
  };
  constexpr std::string_view kScheme = "ws://";
  if (text.substr(0, kScheme.size()) != kScheme) {
    return fail("does not start with ws://");
  }
  std::string_view rest = text.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

  RoomUrl url;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return fail("has an unclosed [");
    }
    url.host = std::string(authority.substr(1, close - 1));
    if (url.host.empty() || !std::ranges::all_of(url.host, IsIpv6Char)) {
      return fail("has a bad IPv6 address");
    }
    std::string_view after = authority.substr(close + 1);
    if (after.empty() || after.front() != ':') {
      return fail("has no port");
    }
    portText = after.substr(1);
  } else {
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos) {
      return fail("has no port");
    }
    url.host = std::string(authority.substr(0, colon));
    portText = authority.substr(colon + 1);
    if (url.host.empty()) {
      return fail("has no host");
    }
    if (!std::ranges::all_of(url.host, IsHostChar)) {
      return fail("has a bad host name");
    }
  }
  unsigned port = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (portText.empty() || ec != std::errc{} || end != portText.data() + portText.size() ||
      port == 0 || port > 65535) {
    return fail("has a bad port");
  }
  url.port = static_cast<std::uint16_t>(port);
  if (!path.empty()) {
    if (!std::ranges::all_of(path, IsPathChar)) {
      return fail("has a bad path");
    }
    url.path = std::string(path);
  }
  return url;
}

}  // namespace engine
