#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/backend/sdl_gl/Fonts.h"
#include "engine/backend/sdl_gl/ImGuiGl.h"
#include "engine/backend/sdl_gl/StreamTextures.h"
#include "engine/backend/sdl_gl/UiFingerprint.h"
#include "engine/ui/Rect.h"

struct ImDrawList;
struct ImGuiContext;

namespace engine {

class Canvas;
class Dropdown;
class Engine;
class Image;
class InputField;
class RawImage;
class Selectable;
class Text;
class Widget;
struct Sprite;

// Draws the engine's widget model with Dear ImGui's draw lists, in the
// game's own style: rounded, shaded panels and buttons, DejaVu text with a
// shadow where it sits over the world, the avatars and icons as textures.
// Every shape covers exactly its widget's screenRect(), the rect the engine's
// hit-testing uses. ImGui only draws here: it sees no input and no windows.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs the window's OpenGL 3.3 context current. "" or what failed.
  std::string Init();
  // Lays out this frame's interface for a window of widthPx by heightPx;
  // true when it would draw other pixels than the last one laid out.
  bool Prepare(Engine& engine, int widthPx, int heightPx);
  // After Prepare said so: the part of the window where its pixels differ,
  // or nothing when they may differ anywhere.
  std::optional<PixelRect> part() const;
  // Draws the interface laid out last over what is already in the
  // framebuffer, only `within` when given; again the same after a second call.
  void Render(const PixelRect* within = nullptr);

 private:
  struct Texture {
    unsigned id = 0;  // 0: the sprite has no picture and draws as its colour
  };
  // How a control looks this frame.
  struct Look {
    bool interactive = true;
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
  };

  // The debug overlay (--debug-lines) over the world and under the interface,

  // through the main camera.

  void DrawDebugLines(ImDrawList& dl, Engine& engine);

  void DrawWidget(ImDrawList& dl, Engine& engine, Widget& widget);
  void DrawOpenList(ImDrawList& dl, Engine& engine, const Dropdown& dropdown);
  void DrawImage(ImDrawList& dl, const Image& image, const Rect& r, float scale, const Look* look,
                 bool fullScreen);
  void DrawRawImage(ImDrawList& dl, const RawImage& image, const Rect& r);
  void DrawText(ImDrawList& dl, const Text& text, const Rect& r, float scale);
  void DrawControlText(ImDrawList& dl, Engine& engine, const Selectable& control, const Rect& r,
                       float scale);
  void DrawFieldLines(ImDrawList& dl, Engine& engine, const InputField& field, const Rect& r,
                      float scale);
  unsigned TextureFor(const Sprite& sprite);

  // Screen rects are bottom-left; ImGui's are top-left.
  float height_ = 0;
  float width_ = 0;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<ImGuiGl> gl_;
  bool ready_ = false;
  Fonts fonts_;
  std::vector<Widget*> widgets_;  // reused frame to frame
  std::unordered_map<std::string, Texture> textures_;
  StreamTextures streams_;  // video frames
  UiFingerprint shown_;
  std::vector<UiFingerprint::Mark> marks_;  // where each widget's drawing begins
  bool uploaded_ = false;                   // a picture the last layout names is new
  long uploads_ = 0;                        // pictures and fonts uploaded, streams aside
  int renderWidth_ = 0, renderHeight_ = 0;
};

}  // namespace engine
