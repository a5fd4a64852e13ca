#include "engine/backend/sdl_gl/UiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/backend/sdl_gl/SpriteArt.h"
#include "engine/backend/sdl_gl/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

constexpr Color kGold{0.86f, 0.68f, 0.34f, 1};

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
Color Lighten(Color c, float t) {
  return Mix(c, Color::white.WithAlpha(c.a), t);
}
Color Darken(Color c, float t) {
  return Mix(c, Color::black.WithAlpha(c.a), t);
}
float Luminance(Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
ImU32 U32(Color c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Keys of the parts of the interface that are no widget's own.
constexpr char kDebugLinesPart = 0, kOpenListPart = 0;

// A soft shadow: a few widening, fading layers under a rounded shape.
void Shadow(ImDrawList& dl, ImVec2 a, ImVec2 b, float rounding, float scale, float alpha,
            float drop) {
  const float spread = std::max(1.0f, 3.0f * scale);
  for (int i = 3; i >= 1; --i) {
    const float grow = spread * static_cast<float>(i);
    dl.AddRectFilled({a.x - grow, a.y - grow + drop}, {b.x + grow, b.y + grow + drop},
                     U32(Color::black, alpha * 0.1f * static_cast<float>(4 - i)), rounding + grow);
  }
}

// A rounded shape whose fill runs from `top` to `bottom`.
void Gradient(ImDrawList& dl, ImVec2 a, ImVec2 b, float rounding, Color top, Color bottom) {
  const int first = dl.VtxBuffer.Size;
  dl.AddRectFilled(a, b, U32(top), rounding);
  ImGui::ShadeVertsLinearColorGradientKeepAlpha(&dl, first, dl.VtxBuffer.Size, a, {a.x, b.y},
                                                U32(top), U32(bottom));
}

}  // namespace

UiRenderer::UiRenderer() {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own is saved
  io.LogFilename = nullptr;
  // Our renderer honours the vertex offset, so big interfaces need no 32-bit indices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

UiRenderer::~UiRenderer() {
  ImGui::SetCurrentContext(context_);
  for (auto& [name, texture] : textures_) {
    if (texture.id && ready_) {
      glDeleteTextures(1, &texture.id);
    }
  }
  gl_.reset();
  ImGui::DestroyContext(context_);
}

std::string UiRenderer::Init() {
  ImGui::SetCurrentContext(context_);
  gl_ = std::make_unique<ImGuiGl>();
  if (std::string failed = gl_->Init(); !failed.empty()) {
    gl_.reset();
    return failed;
  }
  ready_ = true;
  return "";
}

unsigned UiRenderer::TextureFor(const Sprite& sprite) {
  auto it = textures_.find(sprite.name);
  if (it != textures_.end()) {
    return it->second.id;
  }
  // Pictures are painted once, at the size they are drawn largest, and mipmapped.
  std::vector<std::uint8_t> rgba;
  const int size = std::clamp(static_cast<int>(std::max(sprite.size.x, sprite.size.y)), 64, 512);
  Texture texture;
  if (SpriteArt::Paint(sprite.name, size, rgba)) {
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++uploads_;
  } else {
    Log::Warning("no picture for the sprite '" + sprite.name + "': it draws as its colour");
  }
  textures_.emplace(sprite.name, texture);
  return texture.id;
}

bool UiRenderer::Prepare(Engine& engine, int widthPx, int heightPx) {
  if (!ready_ || widthPx <= 0 || heightPx <= 0) {
    return false;
  }
  ImGui::SetCurrentContext(context_);
  width_ = static_cast<float>(widthPx);
  height_ = static_cast<float>(heightPx);
  const long uploadsBefore = uploads_ + streams_.uploads();
  // The engine's draw order and its own pointer state, so that what looks
  // pressed is what the engine will press.
  WidgetsInDrawOrder(engine, widgets_);
  // Texts, and controls, which draw their captions.
  const bool withText = std::any_of(widgets_.begin(), widgets_.end(), [](Widget* w) {
    return dynamic_cast<const Text*>(w) || w->gameObject().GetComponent<Selectable>();
  });
  if (fonts_.Fit(height_, withText)) {
    gl_->UploadFonts();
    ++uploads_;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {width_, height_};
  io.DeltaTime = 1.0f / 60.0f;  // ImGui animates nothing of ours
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  streams_.Prune();
  // Each widget's drawing is marked, so that a change can be bounded to
  // the widgets it touched.
  marks_.clear();
  const auto mark = [&](const void* key) {
    marks_.push_back({key, dl.VtxBuffer.Size, dl.IdxBuffer.Size});
  };
  mark(&kDebugLinesPart);
  DrawDebugLines(dl, engine);
  for (Widget* w : widgets_) {
    mark(w);
    DrawWidget(dl, engine, *w);
  }
  if (const Dropdown* open = engine.eventSystem().openDropdown()) {
    mark(&kOpenListPart);
    DrawOpenList(dl, engine, *open);
  }

  ImGui::Render();
  renderWidth_ = widthPx;
  renderHeight_ = heightPx;
  uploaded_ = uploads_ + streams_.uploads() != uploadsBefore;
  return shown_.Update(*ImGui::GetDrawData(), marks_) || uploaded_;
}

std::optional<PixelRect> UiRenderer::part() const {
  const std::optional<UiFingerprint::Box> box = shown_.changed();
  if (!box || uploaded_) {
    return std::nullopt;
  }
  // A little margin for antialiased edges; rows counted from the bottom.
  const auto clampTo = [](float v, int most) { return std::clamp(static_cast<int>(v), 0, most); };
  const int w = renderWidth_, h = renderHeight_;
  return PixelRect{clampTo(std::floor(box->x0) - 2, w), clampTo(h - std::ceil(box->y1) - 2, h),
                   clampTo(std::ceil(box->x1) + 2, w), clampTo(h - std::floor(box->y0) + 2, h)};
}

void UiRenderer::Render(const PixelRect* within) {
  if (!ready_ || renderWidth_ <= 0) {
    return;
  }
  ImGui::SetCurrentContext(context_);
  gl_->Render(*ImGui::GetDrawData(), renderWidth_, renderHeight_, within);
}

void UiRenderer::DrawDebugLines(ImDrawList& dl, Engine& engine) {
  const Camera* camera = Camera::main(engine);
  if (!camera) {
    return;
  }
  for (const auto& line : engine.debugLines().lines()) {
    const Vector3 a = camera->WorldToScreenPoint(line.from);
    const Vector3 b = camera->WorldToScreenPoint(line.to);
    if (a.z <= 0 || b.z <= 0) {
      continue;  // behind the camera
    }
    dl.AddLine({a.x, height_ - a.y}, {b.x, height_ - b.y}, U32(line.color), 2.0f);
  }
}

void UiRenderer::DrawWidget(ImDrawList& dl, Engine& engine, Widget& widget) {
  const Rect r = widget.screenRect();
  if (!(r.size.x > 0 && r.size.y > 0)) {
    return;
  }
  const Canvas* canvas = widget.rootCanvas();
  const float scale = canvas ? canvas->ScaleFactor(engine.screenSize()) : 1.0f;
  const Selectable* control = widget.gameObject().GetComponent<Selectable>();
  if (auto* text = dynamic_cast<const Text*>(&widget)) {
    DrawText(dl, *text, r, scale);
    return;
  }
  if (auto* raw = dynamic_cast<const RawImage*>(&widget)) {
    DrawRawImage(dl, *raw, r);
    return;
  }
  if (auto* image = dynamic_cast<const Image*>(&widget)) {
    Look look;
    if (control) {
      const EventSystem& events = engine.eventSystem();
      look.interactive = control->IsInteractive();
      look.pressed = look.interactive && control == events.pressedSelectable();
      look.hovered = look.interactive && control == events.hoveredSelectable();
      look.selected =
          look.interactive && &control->gameObject() == events.currentSelectedGameObject();
    }
    const bool fullScreen = r.size.x >= width_ * 0.98f && r.size.y >= height_ * 0.98f;
    DrawImage(dl, *image, r, scale, control ? &look : nullptr, fullScreen);
  } else if (control && control->IsInteractive() &&
             &control->gameObject() == engine.eventSystem().currentSelectedGameObject()) {
    // A bare area that takes input (a scrolling list) shows only where the keys go.
    const float t = std::max(1.0f, 2.0f * scale);
    const float rounding = std::min(16.0f * scale, r.size.y * 0.1f);
    dl.AddRect({r.min.x - 2 * t, height_ - r.max().y - 2 * t},
               {r.max().x + 2 * t, height_ - r.min.y + 2 * t}, U32(Color::white, 0.35f),
               rounding + 2 * t, 0, t);
  }
  if (control) {
    DrawControlText(dl, engine, *control, r, scale);
  }
}

void UiRenderer::DrawRawImage(ImDrawList& dl, const RawImage& image, const Rect& r) {
  if (image.color.a <= 0.002f) {
    return;
  }
  ImVec2 a{r.min.x, height_ - r.max().y};
  ImVec2 b{r.max().x, height_ - r.min.y};
  const unsigned tex = streams_.For(image.texture);
  if (!tex) {
    dl.AddRectFilled(a, b, U32(image.color));
    return;
  }
  if (image.preserveAspect) {
    const float want = static_cast<float>(image.texture->width) / image.texture->height;
    const float w = b.x - a.x, h = b.y - a.y;
    if (w / h > want) {
      const float pad = (w - h * want) * 0.5f;
      a.x += pad;
      b.x -= pad;
    } else {
      const float pad = (h - w / want) * 0.5f;
      a.y += pad;
      b.y -= pad;
    }
  }
  // Texture rows run from the top, as ImGui's coordinates do.
  dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), a, b, {0, 0}, {1, 1},
              U32(image.color));
}

void UiRenderer::DrawImage(ImDrawList& dl, const Image& image, const Rect& r, float scale,
                           const Look* look, bool fullScreen) {
  Color c = image.color;
  if (c.a <= 0.002f) {
    return;
  }
  ImVec2 a{r.min.x, height_ - r.max().y};
  ImVec2 b{r.max().x, height_ - r.min.y};
  const float h = b.y - a.y;
  const std::string* spriteName = image.sprite ? &image.sprite->name : nullptr;

  if (spriteName && spriteName->starts_with("UI/Frame")) {
    // A glowing outline round whatever it frames.
    const float rounding = std::min(18.0f * scale, h * 0.25f);
    const float t = std::max(2.0f, 5.0f * scale);
    for (int i = 3; i >= 1; --i) {
      const float g = t * 0.6f * static_cast<float>(i);
      dl.AddRect({a.x - g, a.y - g}, {b.x + g, b.y + g}, U32(c, 0.12f), rounding + g, 0, t);
    }
    dl.AddRect(a, b, U32(Lighten(c, 0.2f)), rounding, 0, t);
    return;
  }

  if (look) {
    // A control: shaded, raised, with a dark edge; it sinks when pressed.
    Color base = c;
    float alpha = 1;
    if (!look->interactive) {
      base = Mix(base, Color{0.45f, 0.45f, 0.45f, base.a}, 0.7f);
      alpha = 0.55f;
    } else if (look->pressed) {
      base = Darken(base, 0.18f);
    } else if (look->hovered) {
      base = Lighten(base, 0.1f);
    }
    if (spriteName) {
      base = Color{0.12f, 0.09f, 0.07f, 0.72f};  // an icon sits on a dark disc of glass
    }
    const float rounding = std::min(16.0f * scale, h * 0.3f);
    const float drop = (look->pressed ? 1.0f : 4.0f) * scale;
    Shadow(dl, a, b, rounding, scale, 0.5f * alpha * base.a, drop);
    if (look->pressed) {
      a.y += 2 * scale;
      b.y += 2 * scale;
    }
    Gradient(dl, a, b, rounding, Lighten(base, 0.22f).WithAlpha(base.a * alpha),
             Darken(base, 0.2f).WithAlpha(base.a * alpha));
    dl.AddLine({a.x + rounding, a.y + 1.5f * scale}, {b.x - rounding, a.y + 1.5f * scale},
               U32(Lighten(base, 0.5f), 0.55f * alpha), std::max(1.0f, 1.5f * scale));
    dl.AddRect(a, b, U32(Darken(base, 0.55f), 0.9f * alpha), rounding, 0,
               std::max(1.0f, 2.0f * scale));
    if (look->selected && !look->pressed) {
      // Where Return would act: a quiet light ring.
      const float t = std::max(1.0f, 2.0f * scale);
      dl.AddRect({a.x - 2 * t, a.y - 2 * t}, {b.x + 2 * t, b.y + 2 * t},
                 U32(Color::white, 0.35f * alpha), rounding + 2 * t, 0, t);
    }
    if (auto* toggle = image.gameObject().GetComponent<Toggle>(); toggle && toggle->isOn()) {
      const float t = std::max(2.0f, 4.0f * scale);
      dl.AddRect({a.x - t, a.y - t}, {b.x + t, b.y + t}, U32(kGold, alpha), rounding + t, 0, t);
    }
    if (spriteName) {
      if (const unsigned tex = TextureFor(*image.sprite)) {
        const float inset = std::min(b.x - a.x, h) * 0.2f;
        dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)),
                    {a.x + inset, a.y + inset}, {b.x - inset, b.y - inset}, {0, 0}, {1, 1},
                    U32(c, alpha));
      }
    }
    return;
  }

  if (spriteName) {
    if (const unsigned tex = TextureFor(*image.sprite)) {
      if (image.preserveAspect && image.sprite->size.x > 0 && image.sprite->size.y > 0) {
        const float want = image.sprite->size.x / image.sprite->size.y;
        const float have = (b.x - a.x) / h;
        if (have > want) {
          const float pad = (b.x - a.x - h * want) * 0.5f;
          a.x += pad;
          b.x -= pad;
        } else {
          const float pad = (h - (b.x - a.x) / want) * 0.5f;
          a.y += pad;
          b.y -= pad;
        }
      }
      const float fill = image.fillAmount();
      dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), a,
                  {a.x + (b.x - a.x) * fill, b.y}, {0, 0}, {fill, 1}, U32(c));
      return;
    }
  }

  const float fill = image.fillAmount();
  b.x = a.x + (b.x - a.x) * fill;
  if (fullScreen) {
    // A backdrop: light falls from above and fades towards the floor.
    Gradient(dl, a, b, 0, Lighten(c, 0.1f), Darken(c, 0.45f));
    return;
  }
  // A panel: rounded, its edge picked out in gold, lifted off what lies behind.
  const float rounding = std::min(18.0f * scale, h * 0.2f);
  if (c.a > 0.25f) {
    Shadow(dl, a, b, rounding, scale, c.a * 0.6f, 3.0f * scale);
  }
  Gradient(dl, a, b, rounding, Lighten(c, 0.08f), Darken(c, 0.1f));
  dl.AddRect(a, b, U32(Mix(c, kGold, 0.55f).WithAlpha(std::min(1.0f, c.a + 0.3f)), 0.7f), rounding,
             0, std::max(1.0f, 1.5f * scale));
}

void UiRenderer::DrawText(ImDrawList& dl, const Text& text, const Rect& r, float scale) {
  if (text.text.empty() || text.color.a <= 0.002f) {
    return;
  }
  const TextBlock block = LayOutText(fonts_, text, r, scale);
  if (!block.font || block.size < 1) {
    return;
  }
  const Fonts::Choice f{block.font, block.size};
  const float left = r.min.x;
  const std::string shown = ShownText(text, block);
  const char* begin = shown.data();
  const char* end = begin + shown.size();
  const float lineHeight = block.lineHeight;
  float y = height_ - block.ink.max().y;
  const float across = Across(text.alignment);
  // Light text gets a dark shadow and outline, dark text a pale halo, so that
  // either reads over the world and over any panel.
  const bool light = Luminance(text.color) > 0.45f;
  const ImU32 outline = light ? U32(Color{0.05f, 0.03f, 0.02f, text.color.a}, 0.35f)
                              : U32(Color{0.96f, 0.93f, 0.86f, text.color.a}, 0.55f);
  const float off = std::max(1.0f, 2.0f * scale);
  WrapLines(
      *f.font, f.size, begin, end, text.singleLine ? -1 : r.size.x,
      [&](const char* s, const char* e) {
        const float w = f.font->CalcTextSizeA(f.size, FLT_MAX, 0, s, e).x;
        const ImVec2 at{std::round(left + (r.size.x - w) * across), std::round(y)};
        if (light) {
          dl.AddText(f.font, f.size, {at.x, at.y + off * 1.5f},
                     U32(Color::black, 0.45f * text.color.a), s, e);
        }
        const float spread = off * (light ? 0.6f : 0.8f);
        for (const ImVec2 d : {ImVec2{-1, 0}, ImVec2{1, 0}, ImVec2{0, -1}, ImVec2{0, 1}}) {
          dl.AddText(f.font, f.size, {at.x + d.x * spread, at.y + d.y * spread}, outline, s, e);
        }
        dl.AddText(f.font, f.size, at, U32(text.color), s, e);
        y += lineHeight;
      });
}

void UiRenderer::DrawFieldLines(ImDrawList& dl, Engine& engine, const InputField& field,
                                const Rect& r, float scale) {
  const ImVec2 a{r.min.x, height_ - r.max().y};
  const ImVec2 b{r.max().x, height_ - r.min.y};
  const Fonts::Choice f = fonts_.Pick(false, 40 * scale);
  if (!f.font) {
    return;
  }
  const bool focused = engine.eventSystem().focusedInputField() == &field;
  const std::string& shown = field.text().empty() ? field.placeholder : field.text();
  const Color ink =
      field.text().empty() ? Color{0.45f, 0.42f, 0.4f, 1} : Color{0.1f, 0.08f, 0.06f, 1};
  const float alpha = field.IsInteractive() ? 1.0f : 0.55f;
  const float pad = 18 * scale;
  const float lineHeight = f.size * 1.2f;
  // Each typed line wrapped to the width; an empty one still takes its row.
  std::vector<std::pair<const char*, const char*>> lines;
  const char* s = shown.data();
  const char* end = s + shown.size();
  for (;;) {
    const char* stop = std::find(s, end, '\n');
    if (stop == s) {
      lines.emplace_back(s, s);
    }
    WrapLines(*f.font, f.size, s, stop, b.x - a.x - 2 * pad,
              [&](const char* from, const char* to) { lines.emplace_back(from, to); });
    if (stop == end) {
      break;
    }
    s = stop + 1;
  }
  // The end, where typing goes, stays in view.
  const auto rows = static_cast<std::size_t>(std::max(1.0f, (b.y - a.y - 2 * pad) / lineHeight));
  const std::size_t first = lines.size() > rows ? lines.size() - rows : 0;
  dl.PushClipRect({a.x + pad * 0.5f, a.y}, {b.x - pad * 0.5f, b.y}, true);
  float y = a.y + pad;
  for (std::size_t i = first; i < lines.size(); ++i) {
    dl.AddText(f.font, f.size, {a.x + pad, y}, U32(ink, alpha), lines[i].first, lines[i].second);
    y += lineHeight;
  }
  if (focused && std::fmod(engine.time(), 1.0) < 0.6) {
    const auto& last = lines.back();
    const float w = field.text().empty()
                        ? 0
                        : f.font->CalcTextSizeA(f.size, FLT_MAX, 0, last.first, last.second).x;
    const float cx = a.x + pad + w + 1, cy = y - lineHeight;
    dl.AddLine({cx, cy}, {cx, cy + f.size}, U32(Color{0.1f, 0.08f, 0.06f, 1}, alpha),
               std::max(1.5f, 2.0f * scale));
  }
  dl.PopClipRect();
}

void UiRenderer::DrawControlText(ImDrawList& dl, Engine& engine, const Selectable& control,
                                 const Rect& r, float scale) {
  const ImVec2 a{r.min.x, height_ - r.max().y};
  const ImVec2 b{r.max().x, height_ - r.min.y};
  const float h = b.y - a.y;
  const float pad = std::max(4.0f, h * 0.25f);
  const Fonts::Choice f = fonts_.Pick(false, h * 0.45f);
  if (!f.font) {
    return;
  }
  const float y = a.y + (h - f.size) * 0.5f;
  const float alpha = control.IsInteractive() ? 1.0f : 0.55f;
  if (auto* field = dynamic_cast<const InputField*>(&control); field && field->multiLine) {
    DrawFieldLines(dl, engine, *field, r, scale);
    return;
  }
  if (auto* field = dynamic_cast<const InputField*>(&control)) {
    const bool focused = engine.eventSystem().focusedInputField() == field;
    const std::string& shown = field->text().empty() ? field->placeholder : field->text();
    const Color ink =
        field->text().empty() ? Color{0.45f, 0.42f, 0.4f, 1} : Color{0.1f, 0.08f, 0.06f, 1};
    dl.PushClipRect({a.x + pad * 0.5f, a.y}, {b.x - pad * 0.5f, b.y}, true);
    const float textWidth =
        field->text().empty()
            ? 0
            : f.font->CalcTextSizeA(f.size, FLT_MAX, 0, shown.data(), shown.data() + shown.size())
                  .x;
    // Long text scrolls so that its end, where typing goes, stays in view.
    const float x = a.x + pad - std::max(0.0f, textWidth - (b.x - a.x - 2 * pad));
    dl.AddText(f.font, f.size, {x, y}, U32(ink, alpha), shown.data(), shown.data() + shown.size());
    if (focused && std::fmod(engine.time(), 1.0) < 0.6) {
      const float cx = x + textWidth + 1;
      dl.AddLine({cx, y}, {cx, y + f.size}, U32(Color{0.1f, 0.08f, 0.06f, 1}, alpha),
                 std::max(1.5f, 2.0f * scale));
    }
    dl.PopClipRect();
    return;
  }
  if (auto* dropdown = dynamic_cast<const Dropdown*>(&control)) {
    const std::string caption = dropdown->captionText();
    dl.PushClipRect(a, {b.x - h * 0.8f, b.y}, true);
    dl.AddText(f.font, f.size, {a.x + pad, y}, U32(Color::white, alpha), caption.data(),
               caption.data() + caption.size());
    dl.PopClipRect();
    const float cx = b.x - h * 0.45f, cy = a.y + h * 0.5f, s = h * 0.14f;
    dl.AddTriangleFilled({cx - s, cy - s * 0.5f}, {cx + s, cy - s * 0.5f}, {cx, cy + s * 0.7f},
                         U32(Color::white, alpha));
  }
}

}  // namespace engine

namespace engine {

void UiRenderer::DrawOpenList(ImDrawList& dl, Engine& engine, const Dropdown& dropdown) {
  const auto& options = dropdown.options();
  if (options.empty()) {
    return;
  }
  const Widget* w = dropdown.widget();
  const Canvas* canvas = w ? w->rootCanvas() : nullptr;
  const float scale = canvas ? canvas->ScaleFactor(engine.screenSize()) : 1.0f;
  // The rows are the engine's ItemRect, the rects its hit test uses.
  Rect all = dropdown.ItemRect(0);
  for (int i = 1; i < static_cast<int>(options.size()); ++i) {
    const Rect r = dropdown.ItemRect(i);
    const Vector2 lo = glm::min(all.min, r.min), hi = glm::max(all.max(), r.max());
    all = {lo, hi - lo};
  }
  const ImVec2 a{all.min.x, height_ - all.max().y}, b{all.max().x, height_ - all.min.y};
  const float rounding = std::min(12.0f * scale, (b.y - a.y) * 0.1f);
  const Color ground{0.1f, 0.075f, 0.06f, 0.96f};
  Shadow(dl, a, b, rounding, scale, 0.6f, 4 * scale);
  dl.AddRectFilled(a, b, U32(ground), rounding);
  const int hot = engine.eventSystem().highlightedOption();
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    const Rect r = dropdown.ItemRect(i);
    const ImVec2 ra{r.min.x, height_ - r.max().y}, rb{r.max().x, height_ - r.min.y};
    const float h = rb.y - ra.y;
    if (i == hot || i == dropdown.value()) {
      dl.AddRectFilled({ra.x + 3 * scale, ra.y + 2 * scale}, {rb.x - 3 * scale, rb.y - 2 * scale},
                       U32(i == hot ? kGold : Lighten(ground, 0.15f), i == hot ? 0.45f : 1.0f),
                       rounding * 0.6f);
    }
    const Fonts::Choice f = fonts_.Pick(false, h * 0.45f);
    if (f.font) {
      const std::string& o = options[static_cast<std::size_t>(i)];
      dl.PushClipRect(ra, rb, true);
      dl.AddText(f.font, f.size, {ra.x + std::max(4.0f, h * 0.25f), ra.y + (h - f.size) * 0.5f},
                 U32(Color::white), o.data(), o.data() + o.size());
      dl.PopClipRect();
    }
  }
  dl.AddRect(a, b, U32(Mix(ground, kGold, 0.6f)), rounding, 0, std::max(1.0f, 1.5f * scale));
}

}  // namespace engine
