#include "frontend/UIManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"

void UIManager::Awake() {
  // The menu of an unloaded scene no longer counts.
  if (!instance) {
    instance = this;
  }
}

void UIManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

void UIManager::M_InitPlayerInfo(const std::string& playerName, std::uint8_t avatarIndex) {
  const auto sprite = avatarIndex < m_PiecesSprite.size() ? m_PiecesSprite[avatarIndex] : nullptr;
  if (m_PlayerName_Home) {
    m_PlayerName_Home->text = playerName;
  }
  if (m_PlayerAvatar_Home) {
    m_PlayerAvatar_Home->sprite = sprite;
  }
  if (m_PlayerName_Waiting[0]) {
    m_PlayerName_Waiting[0]->text = playerName;
  }
  if (m_PlayerAvatar_Waiting[0]) {
    m_PlayerAvatar_Waiting[0]->sprite = sprite;
  }
  if (m_PlayerNameIF_UpdateProfile) {
    m_PlayerNameIF_UpdateProfile->text(playerName);
  }
}

void UIManager::ShowCurrency(std::int32_t coins) {
  if (currencyUI) {
    currencyUI->text = std::to_string(coins);
  }
}

void UIManager::UpdateLast(const std::string& result) {
  auto& prefs = engine::Engine::Current().prefs();
  const std::string stored = prefs.GetString("STAT");
  if (stored.empty()) {
    return;  // no match was recorded
  }
  std::string why;
  auto stat = GameStat::FromJson(stored, &why);
  if (!stat) {
    // Never overwrite a history we cannot read: it stays for a later fix.
    engine::Log::Error("match history is unreadable and was left as stored: " + why);
    return;
  }
  if (stat->_Match.empty()) {
    return;
  }
  stat->_Match.back().result = result;
  prefs.SetString("STAT", stat->ToJson());
}
