#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The games account's sign-in token in the data directory: the only key to
// the player's account, so the file is the player's alone (mode 0600). Its
// text never goes to the log.
class AccountToken {
 public:
  static constexpr const char* kFileName = "games_account";

  struct ReadResult {
    std::optional<std::string> token;
    // One line for the log when the file was not simply absent or fine.
    std::string note;
  };
  // The stored token. A file open to others is narrowed to 0600 first, and
  // refused when that fails; a file that holds no token is moved aside to
  // "games_account.unreadable", never thrown away.
  static ReadResult Read(const std::filesystem::path& dir);
  // Replaces the stored token at once (a new file of mode 0600, renamed over
  // the old one). False, with the reason in `error`, when it could not.
  static bool Write(const std::filesystem::path& dir, const std::string& token, std::string& error);
  // Moves the stored token aside to "games_account.unknown" (the service no
  // longer knows it), keeping it should the service's data come back.
  static void SetAside(const std::filesystem::path& dir);
};
