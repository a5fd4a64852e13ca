#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"

namespace engine {
struct AudioClip;
class Button;
class Engine;
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

// Small helpers for scene builders: an object with one widget, placed by anchor.
namespace scenekit {

struct Place {
  engine::Vector2 anchor{0.5f, 0.5f};  // where in the parent it hangs
  engine::Vector2 position{0, 0};      // offset from the anchor, canvas units
  engine::Vector2 size{100, 100};
};

// The six avatar pictures, by avatar index: Queen, King, Pawn, Bishop, Knight, Giant.
std::vector<std::shared_ptr<engine::Sprite>> AvatarSprites();

// A picture the backend draws itself: "UI/Frame" (a glowing outline), the
// icons "Icons/Coin", "Icons/Rotate", "Icons/Leave" and one per piece ("Icons/Queen"...).
std::shared_ptr<engine::Sprite> UiSprite(const std::string& name);

// A clip by path; a silent stand-in of about its length when none was made.
std::shared_ptr<engine::AudioClip> Clip(engine::Engine& e, const char* path, double length);

engine::GameObject& Canvas(engine::Engine& e, const std::string& name);
engine::Text& Label(engine::Engine& e, engine::Transform& parent, const std::string& name,
                    const Place& at, const std::string& text, int fontSize,
                    engine::Color colour = engine::Color::white);
engine::Image& Picture(engine::Engine& e, engine::Transform& parent, const std::string& name,
                       const Place& at, engine::Color colour = engine::Color::white);
// A popup's answer: a coloured card with a bold label ("<name>Label") that
// takes presses.
engine::Button& CardButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                           const Place& at, const std::string& label, engine::Color face);

}  // namespace scenekit
