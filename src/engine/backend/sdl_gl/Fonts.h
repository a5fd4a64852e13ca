#pragma once

#include <array>

struct ImFont;

namespace engine {

// The interface's typefaces (DejaVu Sans, regular and bold), baked into one
// ImGui atlas at a ladder of pixel sizes that follows the window's size, so
// text is drawn from a bake at least as large as it is shown and never blurs.
class Fonts {
 public:
  struct Choice {
    ImFont* font = nullptr;
    float size = 0;  // pixels to draw at
  };

  // Rebuilds the atlas when the window has grown or shrunk enough that the
  // ladder no longer fits; returns whether it did (the texture must be
  // uploaded again). Must run before ImGui's frame starts. Until a frame
  // first has text to show (`withText`), the atlas holds only ImGui's small
  // built-in font: baking the typefaces is most of the interface's start-up,
  // and the first frames (the intro clip) show none.
  bool Fit(float windowHeightPx, bool withText);
  Choice Pick(bool bold, float sizePx) const;
  // False when the DejaVu files were missing and ImGui's own font stands in.
  bool haveDejaVu() const { return haveDejaVu_; }

 private:
  static constexpr int kSteps = 4;
  void Build(float scale);

  float scale_ = 0;
  bool placeholder_ = false;  // the built-in font only, for frames without text
  bool haveDejaVu_ = false;
  std::array<float, kSteps> sizes_{};
  std::array<ImFont*, kSteps> regular_{};
  std::array<ImFont*, kSteps> bold_{};
};

}  // namespace engine
