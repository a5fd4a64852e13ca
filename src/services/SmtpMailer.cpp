#include "services/SmtpMailer.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Log.h"
#include "services/MailMessage.h"

namespace {

void Refuse(const std::string& reason) {
  engine::Log::Error("email not sent: " + reason);
}

// A host name or an address, nothing that could change the rest of the URL.
bool IsHost(std::string_view host) {
  if (host.empty() || host.size() > 253) {
    return false;
  }
  const bool v6 = host.find(':') != std::string_view::npos;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || (v6 ? c == ':' : c == '-');
    if (!ok) {
      return false;
    }
  }
  return host.front() != '-' && host.front() != '.';
}

// What the server or the library said, with the password cut out should any
// part of it have been echoed back.
std::string Reason(CURLcode code, const char* detail, const std::string& password) {
  std::string text = curl_easy_strerror(code);
  if (detail[0] != '\0') {
    text += " (";
    text += detail;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
      text.pop_back();
    }
    text += ")";
  }
  if (!password.empty()) {
    for (std::size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at)) {
      text.replace(at, password.size(), "***");
    }
  }
  return engine::Log::Escape(text, 400);
}

struct Upload {
  std::string_view rest;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& upload = *static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload.rest.size());
  std::memcpy(buffer, upload.rest.data(), n);
  upload.rest.remove_prefix(n);
  return n;
}

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

bool SmtpMailer::Send(const MailSettings& settings, const engine::WallTime& when,
                      std::string_view subject, std::string_view body) {
  if (settings.senderPassword.empty()) {
    Refuse("no mail password is set (mail_password)");
    return false;
  }
  if (!IsHost(settings.server)) {
    Refuse(settings.server.empty() ? "no mail server is set (mail_server)"
                                   : "the mail server (mail_server) is not a host name");
    return false;
  }
  if (!MailMessage::IsPlainAddress(settings.senderEmailAddress)) {
    Refuse("the sender (mail_sender) is not a plain mail address");
    return false;
  }
  if (!MailMessage::IsPlainAddress(settings.receiverEmailAddress)) {
    Refuse("the receiver (mail_receiver) is not a plain mail address");
    return false;
  }

  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) {
    Refuse("the mail library did not start");
    return false;
  }
  const std::string host = settings.server.find(':') != std::string::npos
                               ? "[" + settings.server + "]"
                               : settings.server;
  const std::string url = "smtp://" + host + ":" + std::to_string(settings.port);
  const std::string from = "<" + settings.senderEmailAddress + ">";
  std::unique_ptr<curl_slist, CurlFree> to(
      curl_slist_append(nullptr, ("<" + settings.receiverEmailAddress + ">").c_str()));
  const std::string message = MailMessage::Build(
      settings.senderEmailAddress, settings.receiverEmailAddress, subject, body, when);
  Upload upload{message};
  char detail[CURL_ERROR_SIZE] = "";

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  // Encrypted before anything else is said, or not at all.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, settings.caFile.c_str());
  }
  curl_easy_setopt(c, CURLOPT_USERNAME, settings.senderEmailAddress.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, settings.senderPassword.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, to.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kSendSeconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    Refuse(Reason(result, detail, settings.senderPassword));
    return false;
  }
  engine::Log::Debug("email sent");
  return true;
}
