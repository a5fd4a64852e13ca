#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A small file that is the player's alone (mode 0600): a sign-in token, a
// match seat. Its text never goes to the log.
class PrivateFile {
 public:
  struct ReadResult {
    // The text; none when the file is absent or could not be used.
    std::optional<std::string> text;
    // One line for the log when the file was not simply absent or fine.
    std::string note;
  };
  // At most `maxBytes` of `file`. One open to others is narrowed to 0600
  // first, and refused when that fails; a link or a directory is refused.
  static ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes);
  // Replaces `file` at once with `text`: a new file of mode 0600, written
  // through and renamed over the old one. False, with the reason in `error`.
  static bool Write(const std::filesystem::path& file, const std::string& text, std::string& error);
};

}  // namespace engine
