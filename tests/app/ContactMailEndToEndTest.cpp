// The contact form in the real game under Xvfb: SEND hands the mail link to
// the desktop's opener, here one of the test's own on the PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ContactMailEndToEndTest, SendOpensTheMailApplicationWithTheLink) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
  }
  TempDir dir;
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directory(bin);
  const auto heard = dir.path() / "opened";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                         heard.string() + ".part' && mv '" + heard.string() +
                                         ".part' '" + heard.string() + "'\n";
  ASSERT_EQ(::chmod((bin / "xdg-open").c_str(), 0700), 0);
  const auto settings = dir.path() / "settings.ini";
  std::ofstream(settings) << "mail_receiver = help@cornerchess.example\n"
                             "mail_password = never-shown\n";
  ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
  std::ofstream(dir.path() / "contact.txt") << "wait 200\n"  // the intro
                                               "press LoginNameField\n"
                                               "type Ann\n"
                                               "press LoginConfirm\n"
                                               "press ContactButton\n"
                                               "press ContactSubject\n"
                                               "type Rook + king\n"
                                               "press ContactMessage\n"
                                               "type Hi & thanks,\n"
                                               "key Return\n"
                                               "type Ann\n"
                                               "press ContactSubmit\n"
                                               "wait 10\n"
                                               "quit\n";
  const std::string command =
      "cd '" + dir.path().string() +
      "' && xvfb-run -a -s '-screen 0 1280x720x24' env ASAN_OPTIONS=detect_leaks=0 "
      "LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 PATH='" +
      bin.string() + ":" + std::getenv("PATH") + "' CORNERCHESS_DATA_DIR='" + dir.path().string() +
      "' '" CORNERCHESS_BIN
      "' --scene _Main --virtual-time --seed 3 --script contact.txt > run.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir.path() / "run.log");
  // The opener runs on beside the game: give it time on a busy machine.
  for (int i = 0; i < 600 && !std::filesystem::exists(heard); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Slurp(heard),
            "1\nmailto:help@cornerchess.example?subject=Rook%20%2B%20king"
            "&body=Hi%20%26%20thanks%2C%0D%0AAnn\n");
  EXPECT_EQ(Slurp(dir.path() / "run.log").find("never-shown"), std::string::npos);
}

}  // namespace
