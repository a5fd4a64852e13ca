#include "scenes/SceneKit.h"

#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace scenekit {
namespace {

template <class W>
W& Widget(engine::Engine& e, engine::Transform& parent, const std::string& name, const Place& at) {
  auto& object = e.CreateObject(name, &parent);
  object.layer = engine::Layers::NameToLayer("UI");
  auto& w = object.AddComponent<W>();
  w.anchorMin = w.anchorMax = w.pivot = at.anchor;
  w.anchoredPosition = at.position;
  w.sizeDelta = at.size;
  return w;
}

}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> AvatarSprites() {
  static constexpr const char* kNames[] = {"Queen", "King", "Pawn", "Bishop", "Knight", "Giant"};
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  for (const char* name : kNames) {
    sprites.push_back(std::make_shared<engine::Sprite>(
        engine::Sprite{std::string("Avatars/") + name, {256, 256}}));
  }
  return sprites;
}

std::shared_ptr<engine::Sprite> UiSprite(const std::string& name) {
  return std::make_shared<engine::Sprite>(engine::Sprite{name, {128, 128}});
}

std::shared_ptr<engine::AudioClip> Clip(engine::Engine& e, const char* path, double length) {
  if (auto clip = e.resources().Load<engine::AudioClip>(path)) {
    return clip;
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = path;
  clip->length = length;
  e.resources().Register(path, clip);
  return clip;
}

engine::GameObject& Canvas(engine::Engine& e, const std::string& name) {
  auto& object = e.CreateObject(name);
  object.layer = engine::Layers::NameToLayer("UI");
  object.AddComponent<engine::Canvas>();
  return object;
}

engine::Text& Label(engine::Engine& e, engine::Transform& parent, const std::string& name,
                    const Place& at, const std::string& text, int fontSize, engine::Color colour) {
  auto& t = Widget<engine::Text>(e, parent, name, at);
  t.text = text;
  t.fontSize = fontSize;
  t.color = colour;
  t.alignment = engine::TextAlignment::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

engine::Image& Picture(engine::Engine& e, engine::Transform& parent, const std::string& name,
                       const Place& at, engine::Color colour) {
  auto& i = Widget<engine::Image>(e, parent, name, at);
  i.color = colour;
  i.raycastTarget = false;
  return i;
}

engine::Button& CardButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                           const Place& at, const std::string& label, engine::Color face) {
  auto& picture = Picture(e, parent, name, at, face);
  picture.raycastTarget = true;
  Label(e, picture.transform(), name + "Label", {{0.5f, 0.5f}, {0, 0}, at.size}, label, 40).bold =
      true;
  return picture.gameObject().AddComponent<engine::Button>();
}

}  // namespace scenekit
