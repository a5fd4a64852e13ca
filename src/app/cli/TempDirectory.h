#pragma once

#include <filesystem>
#include <memory>
#include <string>

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDirectory {
 public:
  struct Created {
    std::unique_ptr<TempDirectory> directory;
    std::string error;  // one line; empty when the directory was made
    explicit operator bool() const { return directory != nullptr; }
  };
  static Created Create(const std::string& prefix);

  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Makes SIGINT, SIGTERM and SIGHUP remove the live directory (holding at most
  // a preference store and its journal files) before the process ends as the
  // signal would end it, so an interrupted long run leaves nothing behind.
  static void CleanUpOnSignals();

 private:
  explicit TempDirectory(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};
