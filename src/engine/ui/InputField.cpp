#include "engine/ui/InputField.h"

#include <algorithm>
#include <cstddef>

#include "engine/Engine.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The byte length of the code point starting at `at`. Malformed input counts a
// byte at a time, so any byte string splits somewhere sane.
std::size_t CodePointLength(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + len > s.size()) {
    return 1;
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[at + i]))) {
      return 1;
    }
  }
  return len;
}

// The first `limit` code points of `s`.
std::string_view Prefix(std::string_view s, int limit) {
  std::size_t at = 0;
  for (int n = 0; n < limit && at < s.size(); ++n) {
    at += CodePointLength(s, at);
  }
  return s.substr(0, at);
}

int CountCodePoints(std::string_view s) {
  int n = 0;
  for (std::size_t at = 0; at < s.size(); at += CodePointLength(s, at)) {
    ++n;
  }
  return n;
}

}  // namespace

void InputField::Set(std::string value, bool notify) {
  if (characterLimit_ > 0) {
    value.resize(Prefix(value, characterLimit_).size());
  }
  if (value == text_) {
    return;
  }
  text_ = std::move(value);
  if (notify) {
    onValueChanged.Invoke(text_);
  }
}

void InputField::characterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  Set(text_, true);
}

bool InputField::Type(std::string_view typed) {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  std::string kept;
  for (char c : typed) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      kept.push_back(c);
    }
  }
  if (characterLimit_ > 0) {
    const int room = std::max(0, characterLimit_ - CountCodePoints(text_));
    kept.resize(Prefix(kept, room).size());
  }
  Set(text_ + kept, true);
  return true;
}

bool InputField::Backspace() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  std::string shorter = text_;
  const int count = CountCodePoints(shorter);
  if (count > 0) {
    shorter.resize(Prefix(shorter, count - 1).size());
  }
  Set(std::move(shorter), true);
  return true;
}

bool InputField::NewLine() {
  if (!IsInteractive() || !multiLine ||
      (characterLimit_ > 0 && CountCodePoints(text_) >= characterLimit_)) {
    return false;
  }
  Select();
  Set(text_ + "\n", true);
  return true;
}

bool InputField::EndEdit() {
  if (!IsInteractive()) {
    return false;
  }
  onEndEdit.Invoke(text_);
  return true;
}

}  // namespace engine

namespace engine {

bool InputField::isFocused() const {
  return engine().eventSystem().focusedInputField() == this;
}

bool InputField::ActivateInputField() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  engine().eventSystem().SetFocus(this);
  return true;
}

void InputField::DeactivateInputField() {
  if (!isFocused()) {
    return;
  }
  engine().eventSystem().SetFocus(nullptr);
  EndEdit();
}

}  // namespace engine
