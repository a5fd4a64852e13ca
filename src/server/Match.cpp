#include "server/Match.h"

#include <algorithm>

#include "protocol/ServerTime.h"
#include "server/MoveJudge.h"

namespace server {

using protocol::Verdict;

Match::Match(const MatchSettings& settings, std::int64_t pairedMs)
    : clock_(settings.clock), startDeadlineMs_(pairedMs + settings.startGraceMs) {}

protocol::Clocks Match::ClocksNow() const {
  return {ActorOf(clock_.ToMove()),
          static_cast<std::int32_t>(clock_.LeftAtTurnStart(PieceType::White)),
          static_cast<std::int32_t>(clock_.LeftAtTurnStart(PieceType::Black)),
          protocol::WrapServerTime(clock_.TurnStartMs())};
}

void Match::StartClock(std::int64_t nowMs, Result& out) {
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
  }
  return out;
}

Match::Result Match::Move(std::uint32_t actor, const protocol::Value::Array& args,
                          std::int64_t nowMs) {
  Result out;
  if (Over() || (actor != 1 && actor != 2)) {
    return out;
  }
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
  clock_.Stop(nowMs);
  ended_ = protocol::MatchEnded{winner, reason,
                                static_cast<std::int32_t>(clock_.LeftNow(PieceType::White, nowMs)),
                                static_cast<std::int32_t>(clock_.LeftNow(PieceType::Black, nowMs))};
  out.ended = ended_;
  return out;
}

}  // namespace server
