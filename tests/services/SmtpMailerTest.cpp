// The direct send against a real mail submission server (aiosmtpd, run by
// smtp_server.py) on a free port of this machine, with STARTTLS and
// certificates made for the run by an authority of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/Emailer.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using nlohmann::json;

constexpr const char* kSender = "player@cornerchess.example";
constexpr const char* kReceiver = "help@cornerchess.example";
constexpr const char* kPassword = "s3cret-Pa55word";

// Runs argv to its end; true when it exited with 0.
bool RunToEnd(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One server process, ready to take connections once constructed; it stops
// when its standard input closes.
class MailServer {
 public:
  MailServer(const std::filesystem::path& certs, const std::string& cert, bool starttls,
             const std::filesystem::path& log)
      : log_(log) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Its own warnings and the handshakes it saw fail, for a look after a failure.
    posix_spawn_file_actions_addopen(&actions, 2, (log.string() + ".stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {CC_PYTHON3,
                                     CC_SMTP_SERVER,
                                     "serve",
                                     "--cert",
                                     (certs / (cert + ".pem")).string(),
                                     "--key",
                                     (certs / (cert + ".key")).string(),
                                     "--user",
                                     kSender,
                                     "--password",
                                     kPassword,
                                     "--log",
                                     log.string()};
    if (!starttls) {
      args.push_back("--no-starttls");
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    if (failed != 0) {
      pid_ = 0;
      ::close(out[0]);
      return;
    }
    // Python starts slowly on a loaded machine: wait for its word, generously.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) {
        continue;
      }
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) {
        break;
      }
      said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (said.rfind("ready ", 0) == 0) {
      port_ = std::stoi(said.substr(6));
    }
  }
  ~MailServer() {
    if (stdin_ >= 0) {
      ::close(stdin_);
    }
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i == 199) {
          ::kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
        }
      }
    }
  }
  MailServer(const MailServer&) = delete;
  MailServer& operator=(const MailServer&) = delete;

  int port() const { return port_; }

  // What the server noted so far: logins and mails, in order.
  std::vector<json> Events() const {
    std::vector<json> events;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      events.push_back(json::parse(line, nullptr, false));
    }
    return events;
  }
  std::vector<json> Events(const std::string& kind) const {
    std::vector<json> all = Events(), some;
    for (json& e : all) {
      if (e.is_object() && e.value("event", "") == kind) {
        some.push_back(std::move(e));
      }
    }
    return some;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = 0;
  int stdin_ = -1;
  int port_ = 0;
};

class SmtpMailerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certs_ = new TempDir;
    certsMade_ = RunToEnd({CC_PYTHON3, CC_SMTP_SERVER, "certs", certs_->path().string()});
  }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(certsMade_) << "the test's certificates could not be made (openssl)";
    // Tuesday 10 March 2026, 14:00 where the player is, two hours east.
    const auto when =
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12};
    engine.SetWallClock([when] { return engine::WallTime{when, std::chrono::hours{2}}; });
    engine.SetSettings(&settings);
    settings.Set("mail_sender", kSender);
    settings.Set("mail_password", kPassword);
    settings.Set("mail_receiver", kReceiver);
    settings.Set("mail_server", "localhost");
    settings.Set("mail_ca_file", (certs_->path() / "ca.pem").string());
  }
  void TearDown() override { engine.SetSettings(nullptr); }

  std::unique_ptr<MailServer> Start(const std::string& cert, bool starttls = true) {
    auto server = std::make_unique<MailServer>(certs_->path(), cert, starttls,
                                               work.path() / ("server" + std::to_string(++n_)));
    EXPECT_NE(server->port(), 0) << "the mail server did not start";
    settings.Set("mail_port", std::to_string(server->port()));
    return server;
  }

  // No line of the log holds the password, whole or in part.
  void ExpectNoPasswordInLog() const {
    for (const std::string& line : log.Lines()) {
      EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
      EXPECT_EQ(line.find("Pa55"), std::string::npos) << line;
    }
  }

  static inline TempDir* certs_ = nullptr;
  static inline bool certsMade_ = false;
  TempDir work;
  int n_ = 0;
  engine::Settings settings;
  engine::Engine engine;
  engine::LogCapture log;
};

TEST_F(SmtpMailerTest, TheMailArrivesOverTlsWithItsFieldsAndNoTypedHeaderOfItsOwn) {
  auto server = Start("server");
  ASSERT_NE(server->port(), 0);
  Emailer::sendAnEmail("Pawn question\r\nBcc: intruder@elsewhere.example",
                       "Hello,\n.\n..two dots\n.leading dot\r\nCaf\xc3\xa9 \xe2\x99\x9e\rend");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"email sent"});
  ExpectNoPasswordInLog();

  const auto logins = server->Events("auth");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["login"], kSender);
  EXPECT_TRUE(logins[0]["ok"]);
  EXPECT_TRUE(logins[0]["tls"]) << "the password went over the encrypted connection only";

  const auto mails = server->Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  const json& mail = mails[0];
  EXPECT_EQ(mail["from"], kSender);
  EXPECT_EQ(mail["to"], json::array({kReceiver}));
  EXPECT_TRUE(mail["tls"]);
  const std::string content = mail["content"];
  const std::string head = content.substr(0, content.find("\r\n\r\n") + 2);
  EXPECT_NE(head.find("Date: Tue, 10 Mar 2026 14:00:00 +0200\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("From: <player@cornerchess.example>\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("To: <help@cornerchess.example>\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Subject: Pawn questionBcc: intruder@elsewhere.example\r\n"),
            std::string::npos)
      << head;
  EXPECT_EQ(head.find("\r\nBcc"), std::string::npos) << head;
  const json& parsed = mail["parsed"];
  EXPECT_EQ(parsed["headers"], json::array({"Date", "From", "To", "Subject", "MIME-Version",
                                            "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_EQ(parsed["defects"], json::array());
  EXPECT_EQ(parsed["body"],
            "Hello,\r\n.\r\n..two dots\r\n.leading dot\r\nCaf\xc3\xa9 \xe2\x99\x9e\r\nend\r\n")
      << "every line ends in CR LF, and lines of dots arrive as typed";
}

TEST_F(SmtpMailerTest, ALongLineAndALongForeignSubjectArriveWhole) {
  auto server = Start("server");
  ASSERT_NE(server->port(), 0);
  std::string subject;
  for (int i = 0; i < 30; ++i) {
    subject += "\xc3\xa9\xe2\x99\x9e ";  // two letters of two and three bytes, and a space
  }
  std::string paragraph;
  while (paragraph.size() < 3000) {
    paragraph += "A knight on f3 = a knight well placed. ";
  }
  Emailer::sendAnEmail(subject, paragraph + "\nsecond line");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"email sent"});
  const auto mails = server->Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["parsed"]["subject"], subject);
  EXPECT_EQ(mails[0]["parsed"]["body"], paragraph + "\r\nsecond line\r\n");
  std::istringstream raw(mails[0]["content"].get<std::string>());
  for (std::string line; std::getline(raw, line);) {
    EXPECT_LE(line.size(), 999u) << "no line past the 998 a server must take";
  }
}

TEST_F(SmtpMailerTest, AServerThatCannotProveItselfOrOffersNoTlsIsRefusedBeforeTheLogin) {
  struct Case {
    const char* name;
    const char* cert;
    bool starttls;
    const char* caFile;  // in the certificates' folder; "" for the system's store
    const char* host;
    const char* reason;
  };
  const Case cases[] = {
      {"no STARTTLS offered", "server", false, "ca.pem", "localhost", "SSL"},
      {"self-signed", "selfsigned", true, "ca.pem", "localhost", "certificate"},
      {"another host's certificate", "elsewhere", true, "ca.pem", "localhost", "certificate"},
      {"address not in the certificate", "elsewhere", true, "ca.pem", "127.0.0.1", "certificate"},
      {"authority not in the system's store", "server", true, "", "127.0.0.1", "certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    auto server = Start(c.cert, c.starttls);
    ASSERT_NE(server->port(), 0);
    settings.Set("mail_ca_file", *c.caFile ? (certs_->path() / c.caFile).string() : std::string());
    settings.Set("mail_server", c.host);
    Emailer::sendAnEmail("Subject", "Body");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("email not sent: ", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(log.Contains("email sent"));
    ExpectNoPasswordInLog();
    EXPECT_TRUE(server->Events("auth").empty()) << "no login reached the server";
    EXPECT_TRUE(server->Events("mail").empty());
  }
}

TEST_F(SmtpMailerTest, AWrongPasswordIsRefusedByTheServerAndNamedWithoutIt) {
  auto server = Start("server");
  ASSERT_NE(server->port(), 0);
  settings.Set("mail_password", "Pa55-but-wrong");
  Emailer::sendAnEmail("Subject", "Body");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("email not sent: Login denied"), std::string::npos)
      << log.Lines()[0];
  ExpectNoPasswordInLog();
  const auto logins = server->Events("auth");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_FALSE(logins[0]["ok"]);
  EXPECT_TRUE(server->Events("mail").empty());
}

TEST_F(SmtpMailerTest, SettingsThatCannotMakeASafeSendAreRefusedWithoutConnecting) {
  auto server = Start("server");
  ASSERT_NE(server->port(), 0);
  struct Case {
    const char* key;
    const char* value;
    const char* reason;
  };
  const Case cases[] = {
      {"mail_password", "", "no mail password is set (mail_password)"},
      {"mail_server", "", "no mail server is set (mail_server)"},
      {"mail_server", "localhost/evil?", "the mail server (mail_server) is not a host name"},
      {"mail_server", "-localhost", "the mail server (mail_server) is not a host name"},
      {"mail_sender", "", "the sender (mail_sender) is not a plain mail address"},
      {"mail_sender", "player@x.example>\r\nRCPT TO:<intruder@x.example",
       "the sender (mail_sender) is not a plain mail address"},
      {"mail_receiver", "help@x.example, intruder@x.example",
       "the receiver (mail_receiver) is not a plain mail address"},
      {"mail_receiver", "no-at-sign", "the receiver (mail_receiver) is not a plain mail address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    log.Clear();
    engine::Settings kept = settings;
    settings.Set(c.key, c.value);
    Emailer::sendAnEmail("Subject", "Body");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], std::string("email not sent: ") + c.reason);
    ExpectNoPasswordInLog();
    settings = kept;
  }
  EXPECT_TRUE(server->Events().empty()) << "none of them reached the server";
}

}  // namespace
