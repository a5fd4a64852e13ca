#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the built tool with an argument list (no shell), its temporary folder
// set to `tmp`, and collects its output.
Outcome RunTool(const std::vector<std::string>& args, const std::filesystem::path& tmp) {
  TempDir outputs;
  const std::string outFile = (outputs.path() / "out").string();
  const std::string errFile = (outputs.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT, 0600);

  std::vector<std::string> words = {CORNERCHESS_CLI_BIN};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env = {"TMPDIR=" + tmp.string()};
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) {
      env.emplace_back(*e);
    }
  }
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);

  Outcome o;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return o;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = Slurp(outFile);
  o.err = Slurp(errFile);
  return o;
}

TEST(CliBinaryTest, TheBuiltToolAnswersAndCleansUpAfterItself) {
  TempDir tmp;
  const Outcome moves = RunTool({"moves", "d4e5"}, tmp.path());
  EXPECT_EQ(moves.code, 0);
  EXPECT_EQ(moves.err, "") << "the match's own log stays out of the tool's output";
  EXPECT_EQ(moves.out.substr(0, 10), "d8b8\nd8c8\n");

  const Outcome perft = RunTool({"perft", "2"}, tmp.path());
  EXPECT_EQ(perft.code, 0);
  EXPECT_EQ(perft.out, "perft 2: 513\n");
  const Outcome throughMatch = RunTool({"perft", "--through-match", "2"}, tmp.path());
  EXPECT_EQ(throughMatch.code, 0);
  EXPECT_EQ(throughMatch.err, "");
  EXPECT_EQ(throughMatch.out, "perft 2: 513\n");

  const Outcome illegal = RunTool({"moves", "d4d7"}, tmp.path());
  EXPECT_EQ(illegal.code, 2);
  EXPECT_EQ(illegal.out, "");
  EXPECT_EQ(illegal.err,
            "cornerchess-cli: illegal move 'd4d7': d7 is not a legal square for the piece on d4 "
            "(move 1)\n");

  const Outcome unknown = RunTool({"selfplay-all-night"}, tmp.path());
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err.rfind("cornerchess-cli: unknown command 'selfplay-all-night'", 0), 0u)
      << unknown.err;

  // Each run's store lived in a directory of its own, gone when the run ended.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(CliBinaryTest, ThroughTheMatchWithoutATemporaryFolderItSaysSoAndExitsOne) {
  TempDir tmp;
  const Outcome o = RunTool({"moves", "--through-match"}, tmp.path() / "missing");
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("cornerchess-cli: cannot open the match: ", 0), 0u) << o.err;
  EXPECT_EQ(o.out, "");
  // The compact position needs no store at all.
  const Outcome compact = RunTool({"perft", "1"}, tmp.path() / "missing");
  EXPECT_EQ(compact.code, 0) << compact.err;
  EXPECT_EQ(compact.out, "perft 1: 23\n");
}

}  // namespace

namespace {

// A long perft interrupted by the user leaves no store behind.
TEST(CliBinaryInterruptTest, AnInterruptedRunRemovesItsTemporaryStore) {
  for (int sig : {SIGINT, SIGTERM}) {
    TempDir tmp;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TMPDIR", tmp.path().c_str(), 1);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      // The deepest count through the match runs for many seconds.
      execl(CORNERCHESS_CLI_BIN, CORNERCHESS_CLI_BIN, "perft", "--through-match", "6",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait (a bounded while) for the tool to make its store, then interrupt it.
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
        started |= std::filesystem::exists(entry.path() / "prefs.sqlite3");
      }
      if (!started) {
        usleep(20000);
      }
    }
    ASSERT_TRUE(started);
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ends as the signal would";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "signal " << sig;
  }
}

}  // namespace
