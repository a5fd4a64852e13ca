#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "scenes/SceneKit.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class InputField;
class ScrollSnap;
class Text;
class Transform;
}  // namespace engine
class UIManager;

// The menu scene's panels and popups, built into the canvas and bound to the
// menu controller. Every control has a name of its own (docs/controls.md).
namespace menu {

inline const engine::Color kButtonColour = engine::Color::FromBytes(196, 120, 40);
inline const engine::Color kBackColour = engine::Color::FromBytes(90, 60, 40);
// Every panel's BACK sits in the top-left corner, clear of its centred heading.
inline const scenekit::Place kBackPlace{{0, 1}, {40, -50}, {200, 100}};

// A full-screen panel, hidden until the controller shows it.
engine::GameObject& Panel(engine::Engine& e, engine::Transform& canvas, const std::string& name,
                          engine::Color colour);
// A button with a centred label named NAME + "Label", unless named otherwise.
engine::Button& MenuButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                           const scenekit::Place& at, const std::string& label,
                           std::function<void()> onClick, engine::Color colour = kButtonColour,
                           const std::string& labelName = "");
engine::InputField& NameField(engine::Engine& e, engine::Transform& parent, const std::string& name,
                              const scenekit::Place& at);
// The six avatars in a paged list with a button either side; names start with `prefix`.
engine::ScrollSnap& AvatarChooser(engine::Engine& e, engine::Transform& parent,
                                  const std::string& prefix, const UIManager& ui, float y);

void BuildIntroAndProfilePanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui);
void BuildHomePanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui);
void BuildInfoPanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui);
// The contact panel's subject and message fields and SEND, with their Emailer.
void BuildContactForm(engine::Engine& e, engine::GameObject& panel);
void BuildWaitingPanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui);
// The shop's two lists: avatars and the park, then the coin packs and NoAds.
// Each buy button also shows the new balance in `balance`, the shop's own coin label.
void BuildShopLists(engine::Engine& e, engine::GameObject& shop, UIManager& ui,
                    engine::Text* balance);
// The settings popup's place, board and music choices.
void BuildSettingsChoices(engine::Engine& e, engine::GameObject& popup, UIManager& ui);
void BuildPopups(engine::Engine& e, engine::Transform& canvas, UIManager& ui);

}  // namespace menu
