#include "engine/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string Reason() {
  return std::strerror(errno);
}

std::optional<std::string> Slurp(int fd, std::size_t maxBytes) {
  std::string text;
  char buf[512];
  while (text.size() < maxBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  if (text.size() > maxBytes) {
    text.resize(maxBytes);
  }
  return text;
}

}  // namespace

PrivateFile::ReadResult PrivateFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) {
      return {};
    }
    return {std::nullopt, "cannot read " + file.string() + ": " + Reason()};
  }
  ReadResult result;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {std::nullopt, file.string() + " is not a plain file"};
  }
  if ((st.st_mode & 077) != 0) {
    if (fchmod(fd, 0600) != 0) {
      const std::string why = Reason();
      ::close(fd);
      return {std::nullopt, file.string() + " is open to others and cannot be narrowed (" + why +
                                "); it is not used"};
    }
    result.note = file.string() + " was open to others; narrowed to 0600";
  }
  result.text = Slurp(fd, maxBytes);
  ::close(fd);
  if (!result.text) {
    return {std::nullopt, "cannot read " + file.string()};
  }
  return result;
}

bool PrivateFile::Write(const std::filesystem::path& file, const std::string& text,
                        std::string& error) {
  const std::filesystem::path temp = file.string() + ".new";
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + Reason();
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    ok = n > 0;
    done += ok ? static_cast<std::size_t>(n) : 0;
  }
  // The umask may have narrowed the mode further; never wider than 0600.
  ok = ok && fchmod(fd, 0600) == 0 && fsync(fd) == 0;
  if (!ok) {
    error = "cannot write " + temp.string() + ": " + Reason();
  }
  ::close(fd);
  if (ok && std::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + Reason();
    ok = false;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
  }
  return ok;
}

}  // namespace engine
