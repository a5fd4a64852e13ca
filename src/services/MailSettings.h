#pragma once

#include <string>

namespace engine {
class Settings;
}

// Where the direct send goes and as whom: the player's own account, so every
// value is a setting and empty until set.
struct MailSettings {
  static constexpr long kSubmissionPort = 587;

  std::string senderEmailAddress;    // mail_sender
  std::string senderPassword;        // mail_password
  std::string receiverEmailAddress;  // mail_receiver, the support address
  std::string server;                // mail_server, a host name or address
  long port = kSubmissionPort;       // mail_port
  // A file of trusted certificates in place of the system's (mail_ca_file).
  std::string caFile;

  static MailSettings Read(const engine::Settings& settings);
};
