#include "match/Takeback.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/LeaveMatch.h"
#include "match/MovePlayback.h"
#include "match/ProjectManager.h"

namespace {

constexpr float kDimmed = 0.3f;  // the icon's opacity while nothing can be taken back

}  // namespace

void Takeback::Start() {
  match_ = gameObject().GetComponent<GamePlayManager>();
}

bool Takeback::AgainstTheComputer() const {
  return match_ && ProjectManager::Mode() == GameType::Offline &&
         !ProjectManager::PassingTheDevice() && match_->computerPlaysBlack &&
         ProjectManager::CurrentGameState() == GameState::Play;
}

bool Takeback::Possible() const {
  if (!AgainstTheComputer() || match_->m_DontRayCast || MoveCommit::Log().empty()) {
    return false;
  }
  const auto* leave = gameObject().GetComponent<LeaveMatch>();
  return !leave || !leave->PopupShown();
}

void Takeback::Update() {
  const bool shown = AgainstTheComputer();
  if (button && button->activeSelf() != shown) {
    button->SetActive(shown);
  }
  const bool possible = Possible();
  if (button) {
    if (auto* press = button->GetComponent<engine::Button>()) {
      press->interactable = possible;
    }
  }
  if (icon) {
    icon->color.a = possible ? 1.0f : kDimmed;
  }
  if (possible && engine().input().GetKeyDown("backspace")) {
    Press();
  }
}

bool Takeback::Press() {
  if (!Possible()) {
    return false;
  }
  std::vector<std::string> moves = MoveCommit::Log();
  const std::size_t before = moves.size();
  moves.resize(Kept(before));
  match_->CancelComputerTurn();
  if (const std::string why = move_playback::Restart(*match_, moves); !why.empty()) {
    // The log holds what could be played, so the store and the board still agree.
    engine::Log::Error("the takeback could not play the match's moves again: " + why);
  }
  const std::size_t taken = before - MoveCommit::Log().size();
  engine::Log::Info("took back " + std::to_string(taken) + (taken == 1 ? " move, " : " moves, ") +
                    std::to_string(MoveCommit::Log().size()) + " left");
  match_->commit.TakenBack();
  return true;
}
