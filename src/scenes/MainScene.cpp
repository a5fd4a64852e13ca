#include "scenes/MainScene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frontend/MiscSoundManager.h"
#include "frontend/UIManager.h"
#include "frontend/gameMusic.h"
#include "match/ProjectManager.h"
#include "scenes/FriendViews.h"
#include "scenes/LeaderboardPanel.h"
#include "scenes/MainScenePanels.h"
#include "scenes/MenuSounds.h"
#include "scenes/ResumeViews.h"
#include "scenes/SceneKit.h"
#include "services/AdsManager.h"
#include "services/AdvertSettings.h"

using engine::Color;
using scenekit::Place;

namespace menu {

engine::GameObject& Panel(engine::Engine& e, engine::Transform& canvas, const std::string& name,
                          Color colour) {
  auto& panel = scenekit::Picture(e, canvas, name, {{0.5f, 0.5f}, {0, 0}, {1920, 1080}}, colour);
  panel.Stretch();
  panel.raycastTarget = true;  // a panel swallows presses meant for what lies under it
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

engine::Button& MenuButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                           const Place& at, const std::string& label, std::function<void()> onClick,
                           Color colour, const std::string& labelName) {
  auto& face = scenekit::Picture(e, parent, name, at, colour);
  face.raycastTarget = true;
  auto& text = scenekit::Label(e, face.transform(), labelName.empty() ? name + "Label" : labelName,
                               {{0.5f, 0.5f}, {0, 0}, at.size}, label,
                               static_cast<int>(std::min(at.size.y * 0.42f, 64.0f)));
  text.bold = true;
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.onClick.AddListener(std::move(onClick));
  return button;
}

// A name fits the home panel's label and the match's player panel.
constexpr int kNameLetters = 16;

engine::InputField& NameField(engine::Engine& e, engine::Transform& parent, const std::string& name,
                              const Place& at) {
  auto& face = scenekit::Picture(e, parent, name, at, Color::FromBytes(250, 244, 230));
  face.raycastTarget = true;
  auto& field = face.gameObject().AddComponent<engine::InputField>();
  field.placeholder = "Your name";
  field.characterLimit(kNameLetters);
  // Typing stops at the limit; a note at the field's end says why.
  const std::string noteName = name.substr(0, name.rfind("Field")) + "Note";  // LoginNameNote
  auto& note = scenekit::Label(e, face.transform(), noteName, {{1, 0.5f}, {-16, 0}, {230, 60}},
                               std::to_string(kNameLetters) + " letters at most", 28,
                               Color::FromBytes(150, 80, 40));
  note.alignment = engine::TextAlignment::MiddleRight;
  note.gameObject().SetActive(false);
  field.onValueChanged.AddListener([&note](const std::string& text) {
    const auto letters = std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    note.gameObject().SetActive(letters >= kNameLetters);
  });
  return field;
}

engine::ScrollSnap& AvatarChooser(engine::Engine& e, engine::Transform& parent,
                                  const std::string& prefix, const UIManager& ui, float y) {
  auto& view = scenekit::Picture(e, parent, prefix + "Avatars", {{0.5f, 0.5f}, {0, y}, {800, 340}},
                                 Color::FromBytes(0, 0, 0, 60));
  view.raycastTarget = true;
  auto& list = view.gameObject().AddComponent<engine::ScrollSnap>();
  list.pageSpacing = 240;
  static constexpr const char* kNames[] = {"Queen", "King", "Pawn", "Bishop", "Knight", "Giant"};
  for (int i = 0; i < UIManager::kAvatarCount; ++i) {
    auto& item = scenekit::Picture(e, view.transform(), prefix + "Avatar" + kNames[i],
                                   {{0.5f, 0.5f}, {0, 0}, {200, 200}});
    item.sprite = ui.m_PiecesSprite[i];
    item.preserveAspect = true;
  }
  const Color arrow = Color::FromBytes(120, 80, 50);
  MenuButton(
      e, parent, prefix + "Previous", {{0.5f, 0.5f}, {-470, y}, {110, 160}}, "<",
      [&list] { list.PreviousScreen(); }, arrow);
  MenuButton(
      e, parent, prefix + "Next", {{0.5f, 0.5f}, {470, y}, {110, 160}}, ">",
      [&list] { list.NextScreen(); }, arrow);
  return list;
}

}  // namespace menu

namespace {

// A button anywhere under `root`, shown or not.
engine::Button* ButtonIn(engine::Transform& root, const std::string& name) {
  for (engine::Transform* child : root.children()) {
    if (child->gameObject()->name == name) {
      return child->gameObject()->GetComponent<engine::Button>();
    }
    if (engine::Button* found = ButtonIn(*child, name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

void BuildMainScene(engine::Engine& e) {
  e.CreateObject("ProjectManager").AddComponent<ProjectManager>();
  e.CreateObject("AdsManager").AddComponent<AdsManager>().gameId =
      AdvertSettings::GameId(e.settings());
  auto& misc = e.CreateObject("Misc");
  misc.AddComponent<engine::AudioSource>();
  // The music plays on from the first menu of the run through every load.
  auto& musicObject = e.CreateObject("Music");
  auto& musicSource = musicObject.AddComponent<engine::AudioSource>();
  // The menu opens on the park's light tune; a match then plays its own place's.
  musicSource.clip(scenekit::Clip(e, "Audio/Park", 32));
  musicSource.loop(true);
  musicSource.volume(0.6f);
  musicSource.playOnAwake = true;
  musicObject.AddComponent<gameMusic>();
  auto& menuObject = e.CreateObject("UIManager");
  auto& ui = menuObject.AddComponent<UIManager>();
  ui.m_PiecesSprite = scenekit::AvatarSprites();
  ui.BattleSoundSource = misc.GetComponent<engine::AudioSource>();

  auto& canvas = scenekit::Canvas(e, "Canvas");
  menu::BuildIntroAndProfilePanels(e, canvas.transform(), ui);
  menu::BuildHomePanel(e, canvas.transform(), ui);
  menu::BuildInfoPanels(e, canvas.transform(), ui);
  menu::BuildWaitingPanels(e, canvas.transform(), ui);
  menu::BuildFriendPanel(e, canvas.transform(), ui);
  menu::BuildLeaderboard(e, canvas.transform(), ui);
  menu::BuildPopups(e, canvas.transform(), ui);
  menu::BuildResumeOffer(e, canvas.transform(), ui);
  menu::BuildRejoinOffer(e, canvas.transform(), ui);

  auto& sounds = e.CreateObject("MenuSounds");
  auto& misc2 = sounds.AddComponent<MiscSoundManager>();
  misc2.miscSounds = &sounds.AddComponent<engine::AudioSource>();
  misc2.menuSound = scenekit::Clip(e, "Audio/MenuClick", 0.2);
  misc2.backSound = scenekit::Clip(e, "Audio/Back", 0.2);
  misc2.playSound = scenekit::Clip(e, "Audio/Play", 0.6);
  misc2.scrollSounds = scenekit::Clip(e, "Audio/Scroll", 0.15);
  misc2.selectSound = scenekit::Clip(e, "Audio/Select", 0.3);
  misc2.scrollSnap = ui.m_EditProfile_Scroller;
  ui.menuSounds = &misc2;
  menu::BindMenuSounds(canvas.transform(), misc2);
  menu::BindChooserSound(*ui.m_LoginAvatar_Scroller, misc2);
  // The profile's chooser clicks as it settles, only while the profile is open.
  for (const char* opener : {"ProfileButton", "Avatar"}) {
    ButtonIn(canvas.transform(), opener)->onClick.AddListener([&misc2] {
      misc2.HasEnteredProfile();
    });
  }
  ui.profileBackButton->onClick.AddListener([&misc2] { misc2.HasLeftProfile(); });
  ui.submitButton->onClick.AddListener([&misc2] { misc2.HasLeftProfile(); });
}
