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

 private:
  explicit TempDirectory(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};
