/*
 * Keeps copies of one framebuffer rectangle in a single texture divided into equal slots. Keep
 * fills the next free slot and Restore blits a matching one back; the position of a key in keys_
 * is its slot number. The rectangle's place and size are shared by all slots, so a different
 * rectangle empties the store and builds another.
 */
#include "engine/backend/sdl_gl/KeptParts.h"

#include <algorithm>

namespace engine::gl {

namespace {

constexpr long kBudgetBytes = 16L << 20;
constexpr int kMostSlots = 256;

}  // namespace

KeptParts::~KeptParts() {
  Release();
}

// Zeroing the size makes Restore miss and the next Keep build a new store. The keys are left
// alone, so a caller that goes on using the object must also call Clear.
void KeptParts::Release() {
  if (framebuffer_ != 0) {
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
  }
  if (texture_ != 0) {
    glDeleteTextures(1, &texture_);
    texture_ = 0;
  }
  width_ = height_ = slots_ = columns_ = 0;
}

// The texture stays, and its slots are overwritten from the first.
void KeptParts::Clear() {
  keys_.clear();
}

bool KeptParts::Restore(const std::vector<std::uint32_t>& key, int x0, int y0, int x1, int y1,
                        GLuint target) {
  // The key alone does not say where the picture was taken, so the rectangle has to match too.
  if (x0 != x0_ || y0 != y0_ || x1 - x0 != width_ || y1 - y0 != height_) {
    return false;
  }
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) {
    return false;
  }
  const int i = static_cast<int>(it - keys_.begin());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(SlotX(i), SlotY(i), SlotX(i) + width_, SlotY(i) + height_, x0, y0, x1, y1,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  return true;
}

void KeptParts::Keep(const std::vector<std::uint32_t>& key, int x0, int y0, int x1, int y1,
                     GLuint source) {
  const int width = x1 - x0, height = y1 - y0;
  if (width <= 0 || height <= 0) {
    return;
  }
  if (x0 != x0_ || y0 != y0_ || width != width_ || height != height_) {
    Clear();
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // At four bytes a pixel, a 200 by 200 part takes 160000 bytes, so 104 fit the budget.
    const long fit = kBudgetBytes / (4L * width * height);
    if (width > most || height > most || fit < 2) {
      return;  // too big a part to keep more than one of
    }
    x0_ = x0;
    y0_ = y0;
    width_ = width;
    height_ = height;
    columns_ = std::max(1, most / width);
    // With a texture limit of 16384, that part allows 81 columns and 81 rows, so the budget's 104
    // slots decide, laid out in 2 rows.
    slots_ = static_cast<int>(
        std::min<long>({fit, kMostSlots, static_cast<long>(columns_) * (most / height)}));
    // With fewer slots than columns, this keeps the texture no wider than the slots need.
    columns_ = std::min(columns_, slots_);
    const int rows = (slots_ + columns_ - 1) / columns_;
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, columns_ * width, rows * height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
      Release();
      return;
    }
  }
  // Once full, nothing is evicted: kept pictures stay until Clear or another rectangle.
  if (framebuffer_ == 0 || size() >= slots_ ||
      std::find(keys_.begin(), keys_.end(), key) != keys_.end()) {
    return;
  }
  const int i = size();
  keys_.push_back(key);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  // The scissor test must be off here as well, since it clips blits and the slot would be left
  // partly unwritten.
  glBlitFramebuffer(x0, y0, x1, y1, SlotX(i), SlotY(i), SlotX(i) + width, SlotY(i) + height,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

}  // namespace engine::gl
