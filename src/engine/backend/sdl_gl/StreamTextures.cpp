#include "engine/backend/sdl_gl/StreamTextures.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/Texture.h"

namespace engine {

StreamTextures::~StreamTextures() {
  for (Copy& c : copies_) {
    glDeleteTextures(1, &c.id);
  }
}

unsigned StreamTextures::For(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4) {
    return 0;
  }
  auto it = std::find_if(copies_.begin(), copies_.end(), [&](const Copy& c) {
    return !c.source.owner_before(texture) && !texture.owner_before(c.source);
  });
  if (it == copies_.end()) {
    Copy fresh;
    fresh.source = texture;
    glGenTextures(1, &fresh.id);
    glBindTexture(GL_TEXTURE_2D, fresh.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fresh.version = texture->version + 1;  // never uploaded
    copies_.push_back(fresh);
    it = copies_.end() - 1;
  }
  if (it->version != texture->version) {
    glBindTexture(GL_TEXTURE_2D, it->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (it->width != texture->width || it->height != texture->height) {
      // Display colours, as the interface's other pictures are kept.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texture->rgba.data());
      it->width = texture->width;
      it->height = texture->height;
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width, texture->height, GL_RGBA,
                      GL_UNSIGNED_BYTE, texture->rgba.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    it->version = texture->version;
    ++uploads_;
  }
  return it->id;
}

void StreamTextures::Prune() {
  std::erase_if(copies_, [](Copy& c) {
    if (!c.source.expired()) {
      return false;
    }
    glDeleteTextures(1, &c.id);
    return true;
  });
}

}  // namespace engine
