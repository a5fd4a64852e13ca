#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/AccountToken.h"

namespace {

namespace fs = std::filesystem;

const std::string kToken(64, 'c');

class AccountTokenTest : public ::testing::Test {
 protected:
  AccountTokenTest() {
    dir = fs::path(testing::TempDir()) /
          ("token-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AccountTokenTest() override { fs::remove_all(dir); }

  fs::path File() const { return dir / AccountToken::kFileName; }
  void Put(const std::string& text, mode_t mode) {
    std::ofstream(File(), std::ios::binary) << text;
    chmod(File().c_str(), mode);
  }
  mode_t Mode(const fs::path& p) const {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path dir;
};

TEST_F(AccountTokenTest, ReadsWhatWasWrittenAndNothingWhenThereIsNone) {
  const AccountToken::ReadResult none = AccountToken::Read(dir);
  EXPECT_FALSE(none.token);
  EXPECT_EQ(none.note, "");

  const mode_t old = umask(0);  // even a careless umask leaves it the player's
  std::string error;
  const bool wrote = AccountToken::Write(dir, kToken, error);
  umask(old);
  ASSERT_TRUE(wrote) << error;
  EXPECT_EQ(Mode(File()), 0600u);
  EXPECT_EQ(AccountToken::Read(dir).token, kToken);
  EXPECT_EQ(AccountToken::Read(dir).note, "");

  // A new token replaces the old whole.
  const std::string next(64, 'd');
  ASSERT_TRUE(AccountToken::Write(dir, next, error)) << error;
  EXPECT_EQ(Slurp(File()), next + "\n");
  EXPECT_FALSE(fs::exists(dir / "games_account.new"));
}

TEST_F(AccountTokenTest, AFileOpenToOthersIsNarrowedBeforeItIsUsed) {
  Put(kToken + "\n", 0644);
  const AccountToken::ReadResult r = AccountToken::Read(dir);
  EXPECT_EQ(r.token, kToken);
  EXPECT_NE(r.note.find("narrowed to 0600"), std::string::npos) << r.note;
  EXPECT_EQ(r.note.find(kToken), std::string::npos);
  EXPECT_EQ(Mode(File()), 0600u);
}

TEST_F(AccountTokenTest, WhatIsNoTokenIsMovedAsideNeverLost) {
  const std::string cases[] = {"",
                               "hello\n",
                               kToken.substr(1),
                               std::string(64, 'G'),
                               kToken + kToken,
                               std::string(4096, 'x')};
  for (const std::string& text : cases) {
    fs::remove(dir / "games_account.unreadable");
    Put(text, 0600);
    const AccountToken::ReadResult r = AccountToken::Read(dir);
    EXPECT_FALSE(r.token) << text.size();
    EXPECT_NE(r.note, "");
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(Slurp(dir / "games_account.unreadable") == text) << text.size();
  }
}

TEST_F(AccountTokenTest, ALinkOrADirectoryIsNotReadNorWrittenThrough) {
  const fs::path elsewhere = dir / "elsewhere";
  std::ofstream(elsewhere) << kToken;
  fs::create_symlink(elsewhere, File());
  const AccountToken::ReadResult r = AccountToken::Read(dir);
  EXPECT_FALSE(r.token);
  EXPECT_NE(r.note, "");
  fs::remove(File());

  fs::create_directory(dir / "games_account.new");
  fs::create_directory(dir / "games_account.new" / "busy");
  std::string error;
  EXPECT_FALSE(AccountToken::Write(dir, kToken, error));
  EXPECT_NE(error, "");
  EXPECT_EQ(error.find(kToken), std::string::npos);
}

}  // namespace
