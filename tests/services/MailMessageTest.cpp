#include <gtest/gtest.h>

#include "services/MailMessage.h"

namespace {

using namespace std::chrono;

TEST(MailMessageTest, TheDateIsThePlayersLocalTimeWithItsOffset) {
  struct Case {
    sys_seconds utc;
    minutes offset;
    const char* header;
  };
  const Case cases[] = {
      {sys_days{2026y / 3 / 10} + 12h, 120min, "Tue, 10 Mar 2026 14:00:00 +0200"},
      {sys_days{2026y / 3 / 10} + 23h + 30min, 60min, "Wed, 11 Mar 2026 00:30:00 +0100"},
      {sys_days{2026y / 3 / 10} + 2h + 15min + 7s, -300min, "Mon, 09 Mar 2026 21:15:07 -0500"},
      {sys_days{2026y / 12 / 31} + 20h, 330min, "Fri, 01 Jan 2027 01:30:00 +0530"},
      {sys_days{2026y / 1 / 1}, -210min, "Wed, 31 Dec 2025 20:30:00 -0330"},
      {sys_seconds{}, 0min, "Thu, 01 Jan 1970 00:00:00 +0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MailMessage::DateHeader({c.utc, duration_cast<seconds>(c.offset)}), c.header);
  }
}

TEST(MailMessageTest, OnlyPlainAddressesPass) {
  for (const char* good : {"help@cornerchess.example", "a.b+c-d_e@x.example", "x@y"}) {
    EXPECT_TRUE(MailMessage::IsPlainAddress(good)) << good;
  }
  for (const char* bad :
       {"", "@x.example", "help@", "no-at", "a@b@c", "a b@c", "a@b\r\nRCPT", "<a@b>", "a@b,c@d",
        "\"a\"@b", "a@b;c", "caf\xc3\xa9@x.example", "a@b\x7f"}) {
    EXPECT_FALSE(MailMessage::IsPlainAddress(bad)) << bad;
  }
  EXPECT_FALSE(MailMessage::IsPlainAddress(std::string(250, 'a') + "@b.ex"));
}

}  // namespace
