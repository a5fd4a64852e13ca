#include "services/Emailer.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "services/MailSettings.h"
#include "services/SmtpMailer.h"

void Emailer::Start() {
  btnSubmit->onClick.AddListener([this] {
    if (sendDirect) {
      SendEmail();
    }
  });
}

void Emailer::SendEmail() {
  const std::string s = MyEscapeURL(subjectField->text());
  const std::string b = MyEscapeURL(textData->text());
  const MailSettings settings = MailSettings::Read(engine().settings());
  engine().OpenURL("mailto:" + settings.receiverEmailAddress + "?subject=" + s + "&body=" + b);
}

std::string Emailer::MyEscapeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Form data sends every line break as CR LF.
  std::string form;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      form += "%0D%0A";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == '*') {
      form += c;
    } else if (c == ' ') {
      form += '+';
    } else {
      const auto u = static_cast<unsigned char>(c);
      form += {'%', kHex[u >> 4], kHex[u & 15]};
    }
  }
  // Only spaces became "+": a typed "+" is %2B by now.
  std::string out;
  out.reserve(form.size());
  for (char c : form) {
    if (c == '+') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

void Emailer::sendAnEmail(const std::string& subject, const std::string& message) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  const MailSettings settings =
      e ? MailSettings::Read(e->settings()) : MailSettings::Read(engine::Settings{});
  SmtpMailer::Send(settings, e ? e->Now() : engine::WallTime{}, subject, message);
}
