#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl_gl/PixelRect.h"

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
  // Looks at the world as it is now and plans this frame's picture, for a
  // framebuffer of widthPx by heightPx with the sample count of the one bound
  // now: the last picture again, a part of it drawn anew, or all of it. True
  // when the picture will differ from the last one shown.
  bool Prepare(Engine& engine, int widthPx, int heightPx);
  // The part the plan changes, when it changes only a part.
  std::optional<PixelRect> part() const;
  // Carries out the last plan into the framebuffer bound now, every enabled
  // camera of the active objects in ascending depth; a second call with no
  // Prepare between copies the same picture again. Writes colour only and
  // covers the whole framebuffer, or only `within`, for a framebuffer that
  // holds the last picture elsewhere. Leaves that framebuffer bound, depth
  // testing, culling, blending and scissoring off.
  void Draw(Engine& engine, const PixelRect* within = nullptr);
  // Both at once.
  void Draw(Engine& engine, int widthPx, int heightPx) {
    Prepare(engine, widthPx, heightPx);
    Draw(engine);
  }
  // While the whole picture changes frame after frame, draw the world at a
  // lower resolution, and at full resolution again on the first still frame.
  void SetReducedWhileMoving(bool reduced) { reducedWhileMoving_ = reduced; }
  // How many calls drew the world anew rather than copying the last picture,
  // how many of those drew only part of it, how many of those only what
  // changed over a kept backdrop or copied it in as it was kept from before,
  // and how many at a lower resolution.
  long redraws() const { return redraws_; }
  long partialRedraws() const { return partialRedraws_; }
  long layeredRedraws() const { return layeredRedraws_; }
  long restoredRedraws() const { return restoredRedraws_; }
  long reducedRedraws() const { return reducedRedraws_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool reducedWhileMoving_ = false;
  long redraws_ = 0;
  long partialRedraws_ = 0;
  long layeredRedraws_ = 0;
  long restoredRedraws_ = 0;
  long reducedRedraws_ = 0;
};

}  // namespace engine
