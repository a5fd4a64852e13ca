#pragma once

#include <string_view>

#include "engine/Engine.h"
#include "services/MailSettings.h"

// Sends one mail through the mail server of the settings: SMTP with STARTTLS
// required, the server's certificate and host name verified, and the sender's
// credentials only over that encrypted connection.
class SmtpMailer {
 public:
  // How long the server may take to accept the connection, and the whole send.
  static constexpr long kConnectSeconds = 30;
  static constexpr long kSendSeconds = 120;

  // Blocks until the server has taken the mail or refused it, so call it off
  // the main thread. Logs "email sent" after a send that succeeded and the
  // reason otherwise; the password appears in no line. Returns whether it was sent.
  static bool Send(const MailSettings& settings, const engine::WallTime& when,
                   std::string_view subject, std::string_view body);
};
