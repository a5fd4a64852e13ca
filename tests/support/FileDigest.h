#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

// What a file holds, in a form that is cheap to compare and readable when a
// comparison fails: whether it exists, its size and an FNV-1a hash of its bytes.
struct FileDigest {
  bool exists = false;
  std::uintmax_t size = 0;
  std::uint64_t hash = 0;

  static FileDigest Of(const std::filesystem::path& file) {
    FileDigest d;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      return d;
    }
    d.exists = true;
    d.hash = 14695981039346656037ull;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
      for (std::streamsize i = 0; i < in.gcount(); ++i) {
        d.hash = (d.hash ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
      }
      d.size += static_cast<std::uintmax_t>(in.gcount());
    }
    return d;
  }

  bool operator==(const FileDigest&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const FileDigest& d) {
    if (!d.exists) {
      return os << "(no file)";
    }
    return os << d.size << " bytes, hash " << std::hex << d.hash << std::dec;
  }
};
