// The desktop's opener gets the address as one argument, whatever it holds,
// and a desktop without one is named in a single log line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"
#include "engine/backend/sdl_gl/UrlOpener.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// PATH holds only a folder of ours while it lives.
class OnlyOnPath {
 public:
  explicit OnlyOnPath(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("PATH")) {
      saved_ = old;
    }
    setenv("PATH", dir.c_str(), 1);
  }
  ~OnlyOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(UrlOpenerTest, TheAddressIsOneArgumentThatNoShellReads) {
  TempDir dir;
  const auto opener = dir.path() / "xdg-open";
  const auto heard = dir.path() / "heard";
  const auto pwned = dir.path() / "pwned";
  // An opener of our own that writes down its arguments, one a line.
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                               heard.string() + "\n";
  ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);
  const std::string url = "mailto:help@x.example?subject=a%20b&body=$(touch " + pwned.string() +
                          ");`touch " + pwned.string() + "` 'q\" x";
  LogCapture log;
  int pid = 0;
  {
    OnlyOnPath path(dir.path());
    pid = OpenWithSystem(url);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::stringstream got;
  got << std::ifstream(heard).rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(UrlOpenerTest, NoOpenerOrNoAddressGivesOneLineAndNoProcess) {
  TempDir empty;
  struct Case {
    std::string url;
    std::string line;
  };
  const Case cases[] = {
      {"mailto:help@x.example",
       "cannot open links: xdg-open did not start (No such file or directory)"},
      {"", "not opening a link that is not a URL"},
      {"--help", "not opening a link that is not a URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    OnlyOnPath path(empty.path());
    EXPECT_EQ(OpenWithSystem(c.url), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.line);
  }
}

}  // namespace
}  // namespace engine
