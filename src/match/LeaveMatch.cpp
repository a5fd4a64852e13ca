#include "match/LeaveMatch.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) {
    object->SetActive(shown);
  }
}

}  // namespace

bool LeaveMatch::MatchOn() {
  return ProjectManager::CurrentGameState() == GameState::Play;
}

bool LeaveMatch::PopupShown() const {
  return m_LeavePopup && m_LeavePopup->activeSelf();
}

void LeaveMatch::Update() {
  // Once the match has ended the end panels are the way home; a popup still
  // open would sit over them.
  if (!MatchOn()) {
    Show(m_LeavePopup, false);
    Show(m_LeaveButton, false);
    return;
  }
  // The scene is built with the control hidden; it comes up with the match's
  // first frame, once the pieces stand.
  Show(m_LeaveButton, !PopupShown());
  if (engine().input().GetKeyDown("escape")) {
    // The back key closes what is on top first: an open list of choices.
    if (engine::Dropdown* list = engine().eventSystem().openDropdown()) {
      list->Hide();
    } else if (PopupShown()) {
      M_Stay();
    } else {
      M_AskToLeave();
    }
  }
}

void LeaveMatch::M_AskToLeave() {
  if (!MatchOn() || PopupShown()) {
    return;
  }
  // An open list would stay on top of the popup and take presses.
  engine().eventSystem().SetOpenDropdown(nullptr);
  Show(m_LeavePopup, true);
  Show(m_LeaveButton, false);
  // Return on its own keeps playing: leaving takes a deliberate second step.
  engine().eventSystem().SetSelectedGameObject(m_StayButton);
}

void LeaveMatch::M_Stay() {
  Show(m_LeavePopup, false);
  Show(m_LeaveButton, MatchOn());
  engine().eventSystem().SetSelectedGameObject(nullptr);
}

void LeaveMatch::M_Leave() {
  if (!MatchOn() || !m_GamePlay) {
    return;
  }
  engine::Log::Info("the player left the match");
  Show(m_LeavePopup, false);
  // The history keeps the loss written when the match started.
  GamePlayManager::EndMatch({MatchOutcome::Kind::Left, MatchOutcome::Winner::Opponent});
}
