#include "services/AccountToken.h"

#include <system_error>

#include "engine/PrivateFile.h"
#include "protocol/Validation.h"

namespace {

namespace fs = std::filesystem;

// A token's length and a line break more.
constexpr std::size_t kMaxBytes = 80;

void MoveAside(const fs::path& file, const char* suffix) {
  std::error_code ec;
  fs::rename(file, fs::path(file.string() + suffix), ec);
}

}  // namespace

AccountToken::ReadResult AccountToken::Read(const fs::path& dir) {
  const fs::path file = dir / kFileName;
  engine::PrivateFile::ReadResult read = engine::PrivateFile::Read(file, kMaxBytes);
  ReadResult result;
  if (!read.note.empty()) {
    result.note = "games account: " + read.note;
  }
  if (!read.text) {
    return result;
  }
  std::string& text = *read.text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  if (!protocol::Validation::IsToken(text)) {
    MoveAside(file, ".unreadable");
    return {std::nullopt, "games account: " + file.string() +
                              " holds no token; moved aside as games_account.unreadable"};
  }
  result.token = std::move(text);
  return result;
}

bool AccountToken::Write(const fs::path& dir, const std::string& token, std::string& error) {
  return engine::PrivateFile::Write(dir / kFileName, token + "\n", error);
}

void AccountToken::SetAside(const fs::path& dir) {
  MoveAside(dir / kFileName, ".unknown");
}
