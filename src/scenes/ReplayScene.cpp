#include "scenes/ReplayScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/MatchKeeper.h"
#include "frontend/ReplayController.h"
#include "match/GamePlayManager.h"
#include "match/LeaveMatch.h"
#include "match/MovesAndMaterial.h"
#include "match/Takeback.h"
#include "match/computer/HintGiver.h"
#include "presentation/BoardFraming.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"

namespace {

using engine::Color;

void Hide(engine::GameObject* object) {
  if (object) {
    object->SetActive(false);
  }
}

// The match's own controls have nothing to do here: nothing is recorded, no
// clock runs, no hint or leave popup is asked for.
void StillTheMatch(GamePlayManager& gm) {
  gm.m_Replaying = true;
  gm.computerPlaysBlack = false;
  if (auto* keeper = gm.gameObject().GetComponent<MatchKeeper>()) {
    keeper->match = nullptr;
  }
  if (auto* leave = gm.gameObject().GetComponent<LeaveMatch>()) {
    leave->enabled(false);
    Hide(leave->m_LeaveButton);
    Hide(leave->m_LeavePopup);
  }
  if (auto* hints = gm.gameObject().GetComponent<HintGiver>()) {
    hints->enabled(false);
    Hide(hints->button);
  }
  if (auto* takeback = gm.gameObject().GetComponent<Takeback>()) {
    takeback->enabled(false);
    Hide(takeback->button);
  }
  // A name from the stored history may be longer than a player can choose.
  for (engine::Text* name : gm.m_PlayerNamesText) {
    if (name) {
      name->bestFit = true;
      name->singleLine = true;
    }
  }
  for (engine::Text* clock : gm.m_TimerValue) {
    if (clock) {
      Hide(&clock->gameObject());
    }
  }
}

}  // namespace

void BuildReplayScene(engine::Engine& e) {
  BuildGameScene(e);
  auto& gm = *e.Find("GamePlayManager")->GetComponent<GamePlayManager>();
  StillTheMatch(gm);
  auto& replay = gm.gameObject().AddComponent<ReplayController>();
  replay.match = &gm;
  // The match's own list, in its place, shows every move of the match with
  // the one the board stands on marked; the material on the panels follows
  // the board as in a match.
  if (auto* moves = gm.gameObject().GetComponent<MovesAndMaterial>()) {
    replay.moveList = moves->list.get();
    moves->list = nullptr;
  }

  // The card stands above the player's panel, clear of the board whichever
  // way the phone is held.
  auto& canvas = *e.Find("Canvas");
  auto& card = scenekit::Picture(e, canvas.transform(), "ReplayCard",
                                 {{0, 0}, {20, 190}, {460, 340}}, Color{0.1f, 0.065f, 0.04f, 0.9f});
  card.raycastTarget = true;  // a press on it is not a touch on the board
  auto& title =
      scenekit::Label(e, card.transform(), "ReplayTitle", {{0.5f, 1}, {0, -14}, {420, 50}}, "", 34,
                      Color::FromBytes(255, 204, 80));
  title.bold = true;
  title.bestFit = true;
  title.singleLine = true;
  replay.title = &title;
  replay.status =
      &scenekit::Label(e, card.transform(), "ReplayStatus", {{0.5f, 1}, {0, -66}, {420, 84}}, "",
                       28, Color::FromBytes(255, 236, 200));
  replay.status->bestFit = true;

  const Color face = Color::FromBytes(60, 44, 30);
  const struct {
    const char* name;
    const char* label;
    void (ReplayController::*act)();
  } transport[] = {
      {"ReplayToStart", "\u00ab", &ReplayController::ToStart},
      {"ReplayStepBack", "\u2039", &ReplayController::StepBack},
      {"ReplayPlay", "\u25b6", &ReplayController::PlayPause},
      {"ReplayStepForward", "\u203a", &ReplayController::StepForward},
      {"ReplayToEnd", "\u00bb", &ReplayController::ToEnd},
  };
  float x = -168;
  for (const auto& control : transport) {
    auto& button = scenekit::CardButton(e, card.transform(), control.name,
                                        {{0.5f, 0}, {x, 104}, {76, 76}}, control.label, face);
    button.onClick.AddListener([&replay, act = control.act] { (replay.*act)(); });
    replay.moveControls.push_back(&button);
    x += 84;
  }
  replay.playLabel = e.Find("ReplayPlayLabel")->GetComponent<engine::Text>();
  auto& exportButton = scenekit::CardButton(e, card.transform(), "ReplayExport",
                                            {{0.5f, 0}, {-105, 18}, {200, 70}}, "EXPORT", face);
  exportButton.onClick.AddListener([&replay] { replay.Export(); });
  replay.moveControls.push_back(&exportButton);
  scenekit::CardButton(e, card.transform(), "ReplayLeave", {{0.5f, 0}, {105, 18}, {200, 70}},
                       "BACK", Color::FromBytes(196, 120, 40))
      .onClick.AddListener([&replay] { replay.Leave(); });

  for (engine::GameObject* rig : {gm.m_CameraTavern, gm.m_CameraPark}) {
    if (auto* framing = rig ? rig->GetComponentInChildren<BoardFraming>() : nullptr) {
      framing->m_KeepClear.emplace_back(&card);
    }
  }
}
