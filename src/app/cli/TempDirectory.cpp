#include "app/cli/TempDirectory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

TempDirectory::Created TempDirectory::Create(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    return {nullptr, "no temporary folder: " + ec.message()};
  }
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return {nullptr,
            "cannot make a directory under " + base.string() + ": " + std::strerror(errno)};
  }
  return {std::unique_ptr<TempDirectory>(new TempDirectory(pattern)), ""};
}

TempDirectory::~TempDirectory() {
  std::error_code ec;  // nothing more to do if it is already gone
  std::filesystem::remove_all(path_, ec);
}
