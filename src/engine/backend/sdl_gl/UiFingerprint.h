#pragma once

#include <cstddef>
#include <vector>

struct ImDrawData;

namespace engine {

// Everything the interface's picture depends on, as ImGui's draw data hands
// it to the driver: the display's size, every list's vertices and indices,
// and every command's clip, texture and range. Two frames with the same
// record draw the same pixels, as long as no texture they name changed in
// between. Reuses its buffers, so a steady frame allocates nothing.
class UiFingerprint {
 public:
  // Records `data` and says whether it differs from the last record (true
  // the first time and after Forget).
  bool Update(const ImDrawData& data);
  void Forget() { known_ = false; }

 private:
  void Add(const void* bytes, std::size_t size);

  std::vector<unsigned char> now_, last_;
  bool known_ = false;
};

}  // namespace engine
