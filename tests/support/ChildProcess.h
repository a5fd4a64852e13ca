#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// A program run as a child, its standard output on a pipe (and its standard
// error too when asked); killed when dropped.
class ChildProcess {
 public:
  // `env` comes before this process's own environment, so it wins.
  explicit ChildProcess(std::vector<std::string> args, std::vector<std::string> env = {},
                        bool captureErr = false) {
    int out[2];
    int err[2] = {-1, -1};
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (captureErr) {
      EXPECT_EQ(pipe(err), 0);
      posix_spawn_file_actions_adddup2(&actions, err[1], 2);
      posix_spawn_file_actions_addclose(&actions, err[0]);
    }
    for (char** e = environ; *e; ++e) {
      env.push_back(*e);
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    if (captureErr) {
      close(err[1]);
      err_ = err[0];
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    Kill();
    close(out_);
    if (err_ >= 0) {
      close(err_);
    }
  }

  // One line of standard output, waiting at most `ms` for each character.
  std::string Line(int ms = 20000) {
    std::string line;
    char c;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0 || read(out_, &c, 1) != 1 || c == '\n') {
        return line;
      }
      line += c;
    }
  }
  // All of standard error (when captured), up to its end.
  std::string Err() {
    std::string all;
    char buf[512];
    ssize_t n;
    while (err_ >= 0 && (n = read(err_, buf, sizeof buf)) > 0) {
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }
  void Signal(int s) { kill(pid_, s); }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  // The exit code, or 128 + the signal.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};
