#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void Write(const std::string& text, mode_t mode = 0600) {
    const auto file = dir.path() / Settings::kFileName;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
  }
  Settings Load() {
    return Settings::Load(dir.path(), [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) {
        return std::nullopt;
      }
      return it->second;
    });
  }
  bool LogMentions(const std::string& text) const {
    for (const std::string& line : log.Lines()) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  TempDir dir;
  std::map<std::string, std::string> env;
  LogCapture log;
};

TEST_F(SettingsTest, ReadsKeyValueLinesAndSkipsCommentsWhileBrokenLinesAreNamedByNumberOnly) {
  Write(
      "# support mail\r\n"
      "mail_receiver = help@example.org\r\n"
      "; a comment too\n"
      "\n"
      "mail_server=smtp.example.org\n"
      "   mail_sender   =   me@example.org   \n"
      "mail_password = \"  spaced s3cret  \"\n"
      "mail_password_hint\n"
      "Mail-Port = 25 hunter2\n"
      "mail_ca_file =\n");
  const Settings s = Load();
  EXPECT_EQ(s.Get("mail_receiver"), "help@example.org");
  EXPECT_EQ(s.Get("mail_server"), "smtp.example.org");
  EXPECT_EQ(s.Get("mail_sender"), "me@example.org");
  EXPECT_EQ(s.Get("mail_password"), "  spaced s3cret  ");
  EXPECT_EQ(s.Get("mail_ca_file"), "");
  EXPECT_EQ(s.Get("mail_port"), "");
  EXPECT_EQ(s.Get("never_written"), "");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(LogMentions("line 8, 9 not of the form key = value"));
  EXPECT_FALSE(LogMentions("hunter2"));
  EXPECT_FALSE(LogMentions("s3cret"));
}

TEST_F(SettingsTest, TheEnvironmentWinsOverTheFileAndNothingSetReadsEmpty) {
  EXPECT_EQ(Load().Get("mail_server"), "");
  EXPECT_TRUE(log.Lines().empty()) << "no file is no fault";
  Write("mail_server = file.example.org\nmail_sender = me@example.org\n");
  env["CORNERCHESS_MAIL_SERVER"] = "env.example.org";
  env["CORNERCHESS_MAIL_PASSWORD"] = "from env";
  const Settings s = Load();
  EXPECT_EQ(s.Get("mail_server"), "env.example.org");
  EXPECT_EQ(s.Get("mail_sender"), "me@example.org");
  EXPECT_EQ(s.Get("mail_password"), "from env");
}

TEST_F(SettingsTest, AFileWithAPasswordThatOthersMayReadIsRefusedWhole) {
  struct Case {
    const char* text;
    mode_t mode;
    bool read;
  };
  const Case cases[] = {
      {"mail_server = s\nmail_password = pw-1\n", 0600, true},
      {"mail_server = s\nmail_password = pw-2\n", 0400, true},
      {"mail_server = s\nmail_password = pw-3\n", 0640, false},
      {"mail_server = s\nmail_password = pw-4\n", 0604, false},
      {"mail_server = s\nmail_password = pw-5\n", 0666, false},
      {"mail_server = s\n", 0644, true},
      {"mail_server = s\nmail_password =\n", 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.mode);
    log.Clear();
    Write(c.text, c.mode);
    const Settings s = Load();
    EXPECT_EQ(s.Get("mail_server"), c.read ? "s" : "");
    EXPECT_EQ(s.Get("mail_password") != "",
              c.read && std::string(c.text).find("pw-") != std::string::npos);
    if (c.read) {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_TRUE(LogMentions("mode 0" + std::to_string(c.mode / 64) +
                              std::to_string(c.mode / 8 % 8) + std::to_string(c.mode % 8)));
      EXPECT_TRUE(LogMentions("not read until its mode is 0600"));
      EXPECT_FALSE(LogMentions("pw-"));
    }
  }
}

TEST_F(SettingsTest, AFileThatCannotBeSettingsIsNamedInOneLineAndNothingIsTaken) {
  std::filesystem::create_directory(dir.path() / Settings::kFileName);
  EXPECT_EQ(Load().Get("mail_server"), "");
  EXPECT_TRUE(LogMentions("is not a regular file"));
  std::filesystem::remove(dir.path() / Settings::kFileName);

  log.Clear();
  Write("mail_server = s\n" + std::string(Settings::kMaxFileBytes, '#'));
  EXPECT_EQ(Load().Get("mail_server"), "");
  EXPECT_TRUE(LogMentions("is larger than"));

  log.Clear();
  Write(std::string("mail_server = s\n\xff\xfe\x00\x01 = 2\n", 22));
  EXPECT_EQ(Load().Get("mail_server"), "s");
  EXPECT_TRUE(LogMentions("line 2 not of the form"));
}

TEST_F(SettingsTest, NumbersOutsideTheirRangeOrNotNumbersGiveTheFallback) {
  struct Case {
    const char* text;
    long expected;
    bool logged;
  };
  const Case cases[] = {
      {"", 587, false},
      {"2525", 2525, false},
      {"1", 1, false},
      {"65535", 65535, false},
      {"0", 587, true},
      {"65536", 587, true},
      {"-25", 587, true},
      {"25x", 587, true},
      {"0x19", 587, true},
      {" 25", 587, true},
      {"99999999999999999999", 587, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    Settings s;
    s.Set("mail_port", c.text);
    EXPECT_EQ(s.GetNumber("mail_port", 587, 1, 65535), c.expected);
    EXPECT_EQ(!log.Lines().empty(), c.logged);
  }
}

}  // namespace
}  // namespace engine
