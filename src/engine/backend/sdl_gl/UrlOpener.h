#pragma once

#include <string>

namespace engine {

// Hands a web or mail address to the desktop's opener, `xdg-open` on the PATH,
// started with an argument list and never through a shell, so the address is
// one argument whatever it holds. Returns the opener's process id for the
// caller to reap, or 0 when it did not start, which it says in one log line.
int OpenWithSystem(const std::string& url);

}  // namespace engine
