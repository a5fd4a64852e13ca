#include "frontend/UIManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/PlayerManager.h"
#include "frontend/UnreadableRecord.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"

void UIManager::Awake() {
  // The menu of an unloaded scene no longer counts.
  if (!instance) {
    instance = this;
  }
}

void UIManager::Start() {
  ProjectManager::CurrentGameState = GameState::Over;
  auto& prefs = engine().prefs();
  PlayerManager::currency = prefs.GetInt("totalcoins");
  ShowCurrency(PlayerManager::currency);
  if (prefs.HasKey("PLAYERDATA")) {
    PlayerManager::M_LoadPlayerInfo();
  }
  if (m_MainPanel) {
    m_MainPanel->SetActive(true);
  }
}

void UIManager::M_OnClickPlayBTN() {
  if (ProjectManager::instance) {
    ProjectManager::instance->StartOfflineMatch();
  }
  PlayerManager::m_OppositePlayerName = "AI";
  PlayerManager::m_OpponentPlayerAvatarIndex = 1;
  AddMatchIntoStat(PlayerManager::m_OppositePlayerName);
  ProjectManager::CurrentGameState = GameState::Play;
  engine().LoadScene("Game");
}

void UIManager::AddMatchIntoStat(const std::string& opponent) {
  auto& prefs = engine::Engine::Current().prefs();
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  GameStat stat;
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && !stored.text.empty()) {
    if (auto parsed = GameStat::FromJson(stored.text, &why)) {
      stat = std::move(*parsed);
    }
  }
  // Unreadable, so this run has no history: a new one begins once the old one
  // is kept aside. An earlier unreadable history is kept aside already: then
  // this one stays too, and this match goes unrecorded.
  if (!why.empty() && !unreadable_record::KeepAside(prefs, "STAT", "match history", why)) {
    engine::Log::Error("match history is unreadable (" + why + ") and was left as stored");
    return;
  }
  stat._Match.emplace_back(static_cast<int>(stat._Match.size()) + 1, opponent, "lose");
  prefs.SetString("STAT", stat.ToJson());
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
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && stored.text.empty()) {
    return;  // no match was recorded
  }
  std::optional<GameStat> stat;
  if (why.empty()) {
    stat = GameStat::FromJson(stored.text, &why);
  }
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
