#include "server/Match.h"

#include <algorithm>

#include "protocol/CallCatalogue.h"
#include "protocol/ServerTime.h"
#include "server/MoveJudge.h"

namespace server {

using protocol::Verdict;

Match::Match(const MatchSettings& settings, std::int64_t pairedMs)
    : settings_(settings),
      clock_(settings.clock),
      startDeadlineMs_(pairedMs + settings.startGraceMs) {}

Match::Match(const MatchSettings& settings, const MatchClock::State& clock)
    : settings_(settings), clock_(settings.clock, clock), startDeadlineMs_(0) {}

MatchState Match::State() const {
  return {settings_, clock_.Kept(), startDeadlineMs_, ready_, lagNoted_, ended_, moves_};
}

namespace {

// What no match of these settings can hold; empty when the state may be one.
std::string Implausible(const MatchState& state) {
  const ClockSettings& c = state.settings.clock;
  const MatchClock::State& k = state.clock;
  if (c.initialMs <= 0 || c.quotaStartMs < 0 || c.quotaGainMs < 0 || c.quotaMaxMs < 0 ||
      state.settings.startGraceMs < 0) {
    return "its clock settings are out of range";
  }
  for (int side = 0; side < 2; ++side) {
    if (k.left[side] < 0 || k.left[side] > c.initialMs || k.quota[side] < 0 ||
        k.quota[side] > std::max(c.quotaStartMs, c.quotaMaxMs)) {
      return "a clock is out of range";
    }
  }
  if (k.lagMs < 0 || (k.toMove != PieceType::White && k.toMove != PieceType::Black)) {
    return "its turn or lag is out of range";
  }
  if (state.ended && (state.ended->winner > 2 || state.ended->reason < Verdict::Mate ||
                      state.ended->reason > Verdict::FalseClaim)) {
    return "its verdict is out of range";
  }
  // A move starts the clock, which only a verdict stops.
  if (!state.moves.empty() && !state.ended && !k.running) {
    return "its clock stands although moves were made";
  }
  return {};
}

}  // namespace

std::optional<Match> Match::Rebuild(const MatchState& state, std::string& error) {
  error = Implausible(state);
  if (!error.empty()) {
    return std::nullopt;
  }
  Match match(state.settings, state.clock);
  bool finished = false;
  for (std::size_t i = 0; i < state.moves.size(); ++i) {
    const protocol::Value::Array* args = state.moves[i].AsArray();
    if (args == nullptr || finished ||
        protocol::CallCatalogue::Check(protocol::CallCatalogue::kMoveOpponentpiece, *args)) {
      error = "move " + std::to_string(i + 1) + " cannot follow";
      return std::nullopt;
    }
    const PieceType side = match.position_.SideToMove();
    const MoveJudge::Judged judged = MoveJudge::Judge(match.position_, side, *args);
    if (judged.refused) {
      error = "move " + std::to_string(i + 1) + " is not legal";
      return std::nullopt;
    }
    match.moves_.push_back(state.moves[i]);
    ++match.taken_[side == PieceType::White ? 0 : 1];
    finished = judged.ending != rules::Ending::None;
    if (finished && !state.ended) {
      error = "its moves end the match but it holds no verdict";
      return std::nullopt;
    }
  }
  if (match.position_.SideToMove() != state.clock.toMove) {
    error = "its clock's turn is not the position's";
    return std::nullopt;
  }
  match.startDeadlineMs_ = state.startDeadlineMs;
  match.ready_ = state.ready;
  match.lagNoted_ = state.lagNoted;
  match.ended_ = state.ended;
  return match;
}

protocol::Clocks Match::ClocksNow() const {
  return {ActorOf(clock_.ToMove()),
          static_cast<std::int32_t>(clock_.LeftAtTurnStart(PieceType::White)),
          static_cast<std::int32_t>(clock_.LeftAtTurnStart(PieceType::Black)),
          protocol::WrapServerTime(clock_.TurnStartMs())};
}

void Match::StartClock(std::int64_t nowMs, Result& out) {
  ++changes_;
  clock_.Start(nowMs);
  lagNoted_ = false;
  out.clocks = ClocksNow();
}

Match::Result Match::TurnChange(std::uint32_t actor, std::int64_t nowMs) {
  Result out;
  if (Over() || (actor != 1 && actor != 2)) {
    return out;
  }
  if (!clock_.Running()) {
    changes_ += !ready_[actor - 1];
    ready_[actor - 1] = true;
    if (ready_[0] && ready_[1]) {
      StartClock(nowMs, out);
    }
    return out;
  }
  // The side to move answers the move that gave it the turn at once: the
  // time between is its round trip.
  if (SideOf(actor) == clock_.ToMove() && !lagNoted_) {
    clock_.NoteLag(nowMs - clock_.TurnStartMs());
    lagNoted_ = true;
    ++changes_;
  }
  return out;
}

Match::Result Match::Move(std::uint32_t actor, const protocol::Value::Array& args,
                          std::int64_t nowMs) {
  Result out;
  if (Over() || (actor != 1 && actor != 2)) {
    return out;
  }
  ++changes_;
  const PieceType side = SideOf(actor);
  const std::uint32_t other = ActorOf(Opposite(side));
  ++taken_[side == PieceType::White ? 0 : 1];
  // White may move before black's scene has announced itself: its first move
  // then costs it nothing.
  if (!clock_.Running() && side == PieceType::White) {
    clock_.Start(nowMs);
  }
  const MoveJudge::Judged judged = MoveJudge::Judge(position_, side, args);
  if (judged.refused) {
    return End(other, *judged.refused, nowMs, {});
  }
  if (!clock_.Moved(nowMs)) {
    return End(other, Verdict::TimeOut, nowMs, {});
  }
  lagNoted_ = false;
  moves_.emplace_back(args);
  out.relay = true;
  out.clocks = ClocksNow();
  switch (judged.ending) {
    case rules::Ending::Draw:
      return End(0, Verdict::BareKing, nowMs, out);
    case rules::Ending::NoMove:
      return End(actor, judged.check ? Verdict::Mate : Verdict::NoMove, nowMs, out);
    case rules::Ending::None:
      break;
  }
  return out;
}

Match::Result Match::Tick(std::int64_t nowMs) {
  Result out;
  if (Over()) {
    return out;
  }
  if (!clock_.Running()) {
    if (nowMs >= startDeadlineMs_) {
      StartClock(nowMs, out);
    }
    return out;
  }
  if (clock_.Flagged(nowMs)) {
    return End(ActorOf(Opposite(clock_.ToMove())), Verdict::TimeOut, nowMs, {});
  }
  return out;
}

std::optional<std::int64_t> Match::NextTickMs() const {
  if (Over()) {
    return std::nullopt;
  }
  return clock_.Running() ? clock_.FlagFallMs() : startDeadlineMs_;
}

Match::Result Match::Leave(std::uint32_t actor, std::int64_t nowMs) {
  if (Over() || (actor != 1 && actor != 2)) {
    return {};
  }
  return End(actor == 1 ? 2 : 1, Verdict::Left, nowMs, {});
}

Match::Result Match::End(std::uint32_t winner, Verdict reason, std::int64_t nowMs, Result out) {
  ++changes_;
  clock_.Stop(nowMs);
  ended_ = protocol::MatchEnded{winner, reason,
                                static_cast<std::int32_t>(clock_.LeftNow(PieceType::White, nowMs)),
                                static_cast<std::int32_t>(clock_.LeftNow(PieceType::Black, nowMs))};
  out.ended = ended_;
  return out;
}

}  // namespace server
