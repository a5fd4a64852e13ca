#pragma once

#include <string>
#include <string_view>

#include "engine/Engine.h"

// The text of one plain mail as it goes to the server: Date, From, To and
// Subject headers, then the body with every line ending in CR LF. Nothing a
// player types can start a header of its own: the subject loses its line
// breaks, and addresses must be plain ones.
class MailMessage {
 public:
  // Longest line a server must accept, without its CR LF.
  static constexpr std::size_t kMaxLine = 998;

  // A plain address: local@domain in printable ASCII, without spaces, angle
  // brackets, quotes or anything else that could end an SMTP command.
  static bool IsPlainAddress(std::string_view address);
  // The subject as typed, less its control characters (CR and LF among them).
  static std::string CleanSubject(std::string_view subject);
  // "Thu, 24 Dec 2026 07:04:25 +0100", the player's local time.
  static std::string DateHeader(const engine::WallTime& when);

  // The whole message; both addresses must be plain ones.
  static std::string Build(std::string_view from, std::string_view to, std::string_view subject,
                           std::string_view body, const engine::WallTime& when);
};
