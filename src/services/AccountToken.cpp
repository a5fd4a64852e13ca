#include "services/AccountToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "protocol/Validation.h"

namespace {

namespace fs = std::filesystem;

std::string Reason() {
  return std::strerror(errno);
}

// Reads at most a token's length and a line break more.
std::optional<std::string> Slurp(int fd) {
  std::string text;
  char buf[128];
  while (text.size() < 80) {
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
  return text;
}

void MoveAside(const fs::path& file, const char* suffix) {
  std::error_code ec;
  fs::rename(file, fs::path(file.string() + suffix), ec);
}

}  // namespace

AccountToken::ReadResult AccountToken::Read(const fs::path& dir) {
  const fs::path file = dir / kFileName;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) {
      return {};
    }
    return {std::nullopt, "games account: cannot read " + file.string() + ": " + Reason()};
  }
  ReadResult result;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {std::nullopt, "games account: " + file.string() + " is not a plain file"};
  }
  if ((st.st_mode & 077) != 0) {
    if (fchmod(fd, 0600) != 0) {
      const std::string why = Reason();
      ::close(fd);
      return {std::nullopt, "games account: " + file.string() +
                                " is open to others and cannot be narrowed (" + why +
                                "); it is not used"};
    }
    result.note = "games account: " + file.string() + " was open to others; narrowed to 0600";
  }
  std::optional<std::string> text = Slurp(fd);
  ::close(fd);
  if (!text) {
    return {std::nullopt, "games account: cannot read " + file.string()};
  }
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) {
    text->pop_back();
  }
  if (!protocol::Validation::IsToken(*text)) {
    MoveAside(file, ".unreadable");
    return {std::nullopt, "games account: " + file.string() +
                              " holds no token; moved aside as games_account.unreadable"};
  }
  result.token = std::move(*text);
  return result;
}

bool AccountToken::Write(const fs::path& dir, const std::string& token, std::string& error) {
  const fs::path file = dir / kFileName;
  const fs::path temp = dir / (std::string(kFileName) + ".new");
  std::error_code ec;
  fs::remove(temp, ec);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + Reason();
    return false;
  }
  const std::string line = token + "\n";
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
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
    fs::remove(temp, ec);
  }
  return ok;
}

void AccountToken::SetAside(const fs::path& dir) {
  MoveAside(dir / kFileName, ".unknown");
}
