#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Texture;

// GPU copies of textures that change while the game runs (a video's
// frames): uploaded again only when their version moves, and let go once
// nothing holds the texture any more. Needs the window's context current.
class StreamTextures {
 public:
  StreamTextures() = default;
  ~StreamTextures();
  StreamTextures(const StreamTextures&) = delete;
  StreamTextures& operator=(const StreamTextures&) = delete;

  // The OpenGL texture showing `texture` as it is now; 0 when it is empty.
  unsigned For(const std::shared_ptr<const Texture>& texture);
  // Deletes the copies of textures that are gone; once a frame.
  void Prune();
  // How many times a picture was uploaded: what the interface shows changed
  // then even where its draw data did not.
  long uploads() const { return uploads_; }

 private:
  struct Copy {
    std::weak_ptr<const Texture> source;
    unsigned id = 0;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
  };
  std::vector<Copy> copies_;
  long uploads_ = 0;
};

}  // namespace engine
