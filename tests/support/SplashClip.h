#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The intro clip the build renders (see src/app/CMakeLists.txt).
inline const char* SplashClipPath() {
  return CC_SPLASH_CLIP;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}
