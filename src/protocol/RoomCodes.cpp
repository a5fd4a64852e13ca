#include "protocol/RoomCodes.h"

namespace protocol {

bool RoomCodes::IsCode(std::string_view text) {
  return text.size() == kLength && text.find_first_not_of(kAlphabet) == std::string_view::npos;
}

std::optional<char> RoomCodes::Read(char typed) {
  char c = typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
  switch (c) {
    case 'Z':
      c = '2';
      break;
    case 'S':
      c = '5';
      break;
    case 'G':
      c = '6';
      break;
    case 'B':
      c = '8';
      break;
    case 'V':
      c = 'U';
      break;
    default:
      break;
  }
  if (c == '\0' || kAlphabet.find(c) == std::string_view::npos) {
    return std::nullopt;
  }
  return c;
}

}  // namespace protocol
