#include "match/MatchSigns.h"

#include <algorithm>
#include <initializer_list>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/MoveCommit.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"

namespace {

// The alerts' offset from their panel's corner, canvas units: just inside the
// screen, past the panel's height.
constexpr float kAlertInset = 30;
constexpr float kAlertClearOfPanel = 190;

}  // namespace

void MatchSigns::Start() {
  if (auto* match = gameObject().GetComponent<GamePlayManager>()) {
    match->commit.Subscribe([this](const CommittedMove& move) { Follow(move); });
  }
}

void MatchSigns::Follow(const CommittedMove& move) {
  GamePlayManager* match = GamePlayManager::instance();
  BoardHighlights* highlights = BoardHighlights::instance();
  if (!match || !highlights || move.records.empty()) {
    return;
  }
  // The king's step when it castled.
  const MoveRecord& r = move.records.front();
  highlights->MarkLastMove(r[0], r[1], r[2], r[3]);
  const ChessPiece* king =
      move.side == PieceType::White ? match->board.m_BlackKing : match->board.m_WhiteKing;
  if (move.check && king) {
    highlights->MarkCheck(king->currentX, king->currentY);
  } else {
    highlights->MarkCheck(-1, -1);
  }
  // The side that did not move is the one in check or mated.
  const bool local = (move.side == PieceType::White ? 2 : 1) == TurnManager::myTurnIndex();
  for (engine::Widget* alert : {m_CheckAlert.get(), m_CheckMateAlert.get()}) {
    if (alert) {
      PlaceAlert(*alert, local);
    }
  }
}

void MatchSigns::LateUpdate() {
  GamePlayManager* match = GamePlayManager::instance();
  if (!match || ProjectManager::CurrentGameState() == GameState::Play) {
    mated_ = false;  // a replay steps back into play
    return;
  }
  // A draw or a time-out never shows CHECK! beside its panel.
  if (match->m_CheckAlert) {
    match->m_CheckAlert->SetActive(false);
  }
  mated_ = mated_ || (match->m_CheckMateAlert && match->m_CheckMateAlert->activeSelf());
  if (auto* highlights = BoardHighlights::instance(); highlights && !mated_) {
    highlights->MarkCheck(-1, -1);
  }
  // Once an end panel is up its reason says how the match ended; the mate
  // alert beside the opponent's panel would only run under the panel's edge.
  const bool panelShown = std::ranges::any_of(
      std::initializer_list<engine::GameObject*>{match->m_GameWinnerPanel, match->m_GameoverPanel,
                                                 match->m_DrawPanel},
      [](const engine::GameObject* panel) { return panel && panel->activeSelf(); });
  if (mated_ && panelShown) {
    match->m_CheckMateAlert->SetActive(false);
  }
  // Nobody is to move any more.
  for (engine::GameObject* frame : match->m_PlayerTurnIndicator) {
    if (frame) {
      frame->SetActive(false);
    }
  }
  const std::optional<MatchOutcome>& outcome = MatchContext::Current().outcome;
  if (!outcome) {
    return;
  }
  using Winner = MatchOutcome::Winner;
  engine::Text* reason = outcome->winner == Winner::Local      ? m_VictoryReason.get()
                         : outcome->winner == Winner::Opponent ? m_DefeatReason.get()
                         : outcome->Drawn()                    ? m_DrawReason.get()
                                                               : nullptr;
  if (reason) {
    reason->text = ReasonFor(*outcome);
  }
}

const char* MatchSigns::ReasonFor(const MatchOutcome& outcome) {
  using Kind = MatchOutcome::Kind;
  const bool won = outcome.winner == MatchOutcome::Winner::Local;
  switch (outcome.kind) {
    case Kind::Mate:
      return "Checkmate";
    case Kind::NoMove:
      return "No legal move left";
    case Kind::BareKings:
      return "Only the two kings are left";
    case Kind::TimeOut:
      return won ? "On time: your opponent's clock ran out" : "On time: your clock ran out";
    case Kind::OpponentLeft:
      return won ? "Your opponent left the match" : "You left the match";
    case Kind::MoveRefused:
      return won ? "Your opponent's move broke the rules" : "Your move broke the rules";
    case Kind::Left:
    case Kind::ConnectionLost:
    case Kind::Refused:
      break;
  }
  return "";
}

void MatchSigns::PlaceAlert(engine::Widget& alert, bool besideLocalPlayer) {
  const engine::Vector2 corner = besideLocalPlayer ? engine::Vector2(0, 0) : engine::Vector2(1, 1);
  const float side = besideLocalPlayer ? 1.0f : -1.0f;
  alert.anchorMin = alert.anchorMax = alert.pivot = corner;
  alert.anchoredPosition = {side * kAlertInset, side * kAlertClearOfPanel};
  if (auto* text = alert.gameObject().GetComponent<engine::Text>()) {
    text->alignment =
        besideLocalPlayer ? engine::TextAlignment::MiddleLeft : engine::TextAlignment::MiddleRight;
  }
}
