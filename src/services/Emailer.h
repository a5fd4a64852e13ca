#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

// The contact panel: the player's subject and text go to the support address
// as a prepared mail in the system's mail application. The support address,
// the mail server and the sender's account are settings (MailSettings).
class Emailer : public engine::Behaviour {
 public:
  engine::InputField* subjectField = nullptr;
  engine::InputField* textData = nullptr;
  engine::Button* btnSubmit = nullptr;
  // The submit button acts only when this is set.
  bool sendDirect = false;
  // Read by nothing.
  static inline const std::string url;

  void Start() override;

  // Opens "mailto:" + the support address + "?subject=...&body=..." with the system.
  void SendEmail();
  // Form escaping of UTF-8 text, with spaces as %20 rather than "+" (mail
  // applications take "+" literally) and line breaks as %0D%0A.
  static std::string MyEscapeURL(std::string_view text);
  // Sends straight through the mail server of the settings; no control calls
  // it. It blocks until the server answers (SmtpMailer::Send), so call it off
  // the main thread, while the engine that holds the settings lives.
  static void sendAnEmail(const std::string& subject, const std::string& message);
};
