#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class Image;
class InputField;
class Text;
struct Sprite;
}  // namespace engine

// The menu controller. This holds what the profile shows; the menu's panels
// and popups build on it.
class UIManager : public engine::Behaviour {
 public:
  static inline UIManager* instance = nullptr;
  // Where a match history that no longer parses is kept aside, once.
  static constexpr const char* kUnreadableStat = "STAT.unreadable";

  engine::Text* m_PlayerName_Home = nullptr;
  engine::Image* m_PlayerAvatar_Home = nullptr;
  std::array<engine::Text*, 2> m_PlayerName_Waiting{};  // 0: the local player
  std::array<engine::Image*, 2> m_PlayerAvatar_Waiting{};
  engine::InputField* m_PlayerNameIF_UpdateProfile = nullptr;
  engine::Text* currencyUI = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> m_PiecesSprite;  // by avatar index

  engine::GameObject* m_MainPanel = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The Play button. For now it starts an offline match against the computer
  // at once; the waiting room and the battle splash come with the full menu.
  void M_OnClickPlayBTN();
  // Appends a match to the history as a loss; the match's end updates it.
  static void AddMatchIntoStat(const std::string& opponent);

  // Shows a profile on the home panel, the waiting room and the profile panel.
  void M_InitPlayerInfo(const std::string& playerName, std::uint8_t avatarIndex);
  // Shows a coin balance in the coin label.
  void ShowCurrency(std::int32_t coins);
  // Sets the result of the newest match-history record. Works from any scene:
  // the history lives in the store.
  static void UpdateLast(const std::string& result);
};
