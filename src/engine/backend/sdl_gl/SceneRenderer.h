#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;

// Draws the engine's 3D world with OpenGL 3.3: every enabled camera, its sky
// or clear colour, the renderables by mesh, material and tint, the lights with
// one shadow map for the brightest, and fog. Interface drawing comes after it.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current OpenGL 3.3 core context. Builds the programs and uploads
  // every mesh and the small textures; returns "" or what failed.
  std::string Init();
  // Draws every enabled camera of the active objects, in ascending depth,
  // into the framebuffer bound now, which is widthPx by heightPx: drawn anew
  // into a picture of its own when anything that shows changed since the
  // last call, else that picture again. Writes colour only. Leaves that
  // framebuffer bound, depth testing, culling and blending off.
  void Draw(Engine& engine, int widthPx, int heightPx);
  // How many calls drew the world anew rather than copying the last picture,
  // and how many of those drew only part of it.
  long redraws() const { return redraws_; }
  long partialRedraws() const { return partialRedraws_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  long redraws_ = 0;
  long partialRedraws_ = 0;
};

}  // namespace engine
