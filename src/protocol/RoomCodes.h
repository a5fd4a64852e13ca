#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace protocol {

// The code of a private room: six characters a friend reads off a screen and
// types. The alphabet has no look-alikes: no 0, O or Q, no 1, I or L, and of
// the pairs 2/Z, 5/S, 6/G, 8/B and U/V only the first.
class RoomCodes {
 public:
  static constexpr std::size_t kLength = 6;
  static constexpr std::string_view kAlphabet = "23456789ACDEFHJKMNPRTUWXY";

  // Exactly kLength characters of kAlphabet.
  static bool IsCode(std::string_view text);
  // A typed character as a code's: upper-cased, and the second of a pair
  // mapped to the first (Z to 2, S to 5, G to 6, B to 8, V to U). None for a
  // character no code holds (0, O, Q, 1, I, L, and anything not a letter or digit).
  static std::optional<char> Read(char typed);
};

}  // namespace protocol
