#include "services/MailSettings.h"

#include "engine/Settings.h"

MailSettings MailSettings::Read(const engine::Settings& settings) {
  MailSettings mail;
  mail.senderEmailAddress = settings.Get("mail_sender");
  mail.senderPassword = settings.Get("mail_password");
  mail.receiverEmailAddress = settings.Get("mail_receiver");
  mail.server = settings.Get("mail_server");
  mail.port = settings.GetNumber("mail_port", kSubmissionPort, 1, 65535);
  mail.caFile = settings.Get("mail_ca_file");
  return mail;
}
