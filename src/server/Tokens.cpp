#include "server/Tokens.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>

namespace server {

bool Tokens::RandomBytes(std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = getrandom(out.data() + got, out.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> Tokens::Generate() {
  std::array<std::uint8_t, 32> raw{};
  if (!RandomBytes(raw)) {
    return std::nullopt;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(raw.size() * 2);
  for (std::uint8_t b : raw) {
    token += kDigits[b >> 4];
    token += kDigits[b & 15];
  }
  return token;
}

std::optional<Tokens::Hash> Tokens::HashOf(std::string_view token) {
  Hash hash{};
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), hash.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != hash.size()) {
    return std::nullopt;
  }
  return hash;
}

}  // namespace server
