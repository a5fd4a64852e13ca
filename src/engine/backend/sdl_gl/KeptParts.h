#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace engine::gl {

// Pictures of one part of a framebuffer, each kept under the words that say
// what it showed, so that something going round the same poses again and
// again (a spinning ornament) is copied in rather than drawn once more.
// Holds as many as fit in a few megabytes; beyond that it keeps no more.
class KeptParts {
 public:
  KeptParts() = default;
  ~KeptParts();
  KeptParts(const KeptParts&) = delete;
  KeptParts& operator=(const KeptParts&) = delete;

  // Forgets every picture, as when what lies behind the part changed.
  void Clear();
  // Copies the picture kept under `key` for the part from (x0, y0) up to
  // (x1, y1) into `target` there; false when none is kept. The scissor test
  // must be off; leaves `target` bound.
  bool Restore(const std::vector<std::uint32_t>& key, int x0, int y0, int x1, int y1,
               GLuint target);
  // Keeps that part of `source` under `key`. A part of another size or place
  // than the kept ones forgets them first.
  void Keep(const std::vector<std::uint32_t>& key, int x0, int y0, int x1, int y1, GLuint source);
  int size() const { return static_cast<int>(keys_.size()); }

 private:
  void Release();
  // Where slot `i` lies in the store.
  int SlotX(int i) const { return (i % columns_) * width_; }
  int SlotY(int i) const { return (i / columns_) * height_; }

  GLuint texture_ = 0, framebuffer_ = 0;
  int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;  // the part
  int columns_ = 0, slots_ = 0;                   // of the store
  std::vector<std::vector<std::uint32_t>> keys_;  // slot by slot
};

}  // namespace engine::gl
