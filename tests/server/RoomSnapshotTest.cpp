// A room's state as another process takes it over: kept in bytes, read back
// exactly, and the match rebuilt from it judging and timing the rest as the
// original does.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "server/RoomSnapshot.h"
#include "support/MoveCallArgs.h"

namespace server {
namespace {

using protocol::Value;

// Fills the whole hash with one byte, so the two seats' hashes differ everywhere and a mix-up
// shows in a comparison.
Tokens::Hash HashOf(std::uint8_t fill) {
  Tokens::Hash h;
  h.fill(fill);
  return h;
}

// Wraps the match's current state in a fixed room that Decode must accept, so its numbers have to
// fit together: master 1 is seated, actors 1 and 2 stand in rising order, and nextActor 3 lies
// above both. The second seat carries a non-ASCII property and an away deadline through the bytes
// too.
RoomSnapshot Room(const Match& match) {
  RoomSnapshot s;
  s.name = "Room4821.337";
  s.master = 1;
  s.nextActor = 3;
  s.seats = {{1, HashOf(0xa1), "Ann", {{"AX", 3}}, 7, false, 0},
             {2, HashOf(0xb2), "Bob", {{"AX", 0}, {"note", "é"}}, 0, true, 61000}};
  s.match = match.State();
  s.savedAtMs = 5000;
  return s;
}

// Through the bytes another process reads.
std::optional<RoomSnapshot> Kept(const RoomSnapshot& s, std::string& error) {
  std::vector<protocol::Bytes> moves;
  // Moves travel beside the head, one byte string for each. Decode takes both and refuses a list
  // with a move missing or one too many, as the cases further down check.
  for (const Value& m : s.match.moves) {
    moves.push_back(RoomSnapshot::EncodeMove(m));
  }
  return RoomSnapshot::Decode(s.EncodeHead(), moves, error);
}

void ExpectSame(const Match::Result& a, const Match::Result& b, const std::string& where) {
  EXPECT_EQ(a.relay, b.relay) << where;
  EXPECT_EQ(a.clocks, b.clocks) << where;
  EXPECT_EQ(a.ended, b.ended) << where;
}

// One event of a match as the service sees it.
using Event = std::function<Match::Result(Match&)>;

// A random game of legal moves with thinking times and round trips, as the
// two phones play it, until the rules end it or a flag falls.
std::vector<Event> RandomGame(unsigned seed, const MatchSettings& settings) {
  std::mt19937 random(seed);
  std::vector<Event> events;
  std::int64_t now = 1000;
  events.push_back([now](Match& m) { return m.TurnChange(2, now); });
  events.push_back([now](Match& m) { return m.TurnChange(1, now + 300); });
  now += 300;
  rules::Position p = rules::Position::Initial();
  for (int ply = 0; ply < 300 && p.Outcome() == rules::Ending::None; ++ply) {
    rules::MoveList moves;
    rules::MoveGenerator::LegalMoves(p, moves);
    const rules::Move move =
        moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
    const std::uint32_t mover = p.SideToMove() == PieceType::White ? 1 : 2;
    const Value::Array args = MoveCallArgs(p, move);
    if (ply > 0) {
      // The side to move answers the move that gave it the turn.
      now += std::uniform_int_distribution<int>(20, 4000)(random);
      events.push_back([now, mover](Match& m) { return m.TurnChange(mover, now); });
    }
    now += std::uniform_int_distribution<int>(100, 6000)(random);
    // The time, actor and arguments are captured by value, so an event makes the same call
    // whenever it runs. The test depends on this, as it plays the later events on both the
    // original and the rebuilt match.
    events.push_back([now, mover, args](Match& m) { return m.Move(mover, args, now); });
  }
  // A match the moves did not end runs out of time.
  events.push_back([=](Match& m) { return m.Tick(now + 2 * settings.clock.initialMs); });
  return events;
}

TEST(RoomSnapshotTest, ARebuiltMatchJudgesAndTimesTheRestAsTheOriginal) {
  const MatchSettings settings;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::vector<Event> events = RandomGame(seed, settings);
    // Taken over at the start, between a move and its answer, after the
    // answer (a lag noted) and at the last event.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{5}, std::size_t{6}, events.size() / 2, events.size() - 1}) {
      const std::string where = "seed " + std::to_string(seed) + ", cut " + std::to_string(cut);
      // Events 0 and 1 are the opening TurnChange calls, 2 is the first move, 3 its answer, 4 the
      // second move and 5 its answer. Cut 5 therefore saves with the second move unanswered, cut 6
      // just after its answer, and the last cut leaves only the closing Tick.
      Match original(settings, 700);
      for (std::size_t i = 0; i < cut; ++i) {
        events[i](original);
      }
      std::string error;
      // Only what the bytes hold reaches the rebuilt match, so state left out of the encoding
      // shows in the comparison below or in the replay.
      const std::optional<RoomSnapshot> kept = Kept(Room(original), error);
      ASSERT_TRUE(kept) << where << ": " << error;
      std::optional<Match> rebuilt = Match::Rebuild(kept->match, error);
      ASSERT_TRUE(rebuilt) << where << ": " << error;
      EXPECT_EQ(rebuilt->State(), original.State()) << where;
      for (std::size_t i = cut; i < events.size(); ++i) {
        ExpectSame(events[i](*rebuilt), events[i](original),
                   where + ", event " + std::to_string(i));
      }
      // Makes sure the game really ended, so that comparing Judged covers an actual verdict.
      ASSERT_TRUE(original.Over()) << where;
      EXPECT_EQ(rebuilt->Judged(), original.Judged()) << where;
      EXPECT_EQ(rebuilt->State(), original.State()) << where;
    }
  }
}

// Compares the whole room after a round trip, once with the match in play and once after Leave has
// ended it. Then checks that Shift moves points in time and leaves durations alone.
TEST(RoomSnapshotTest, TheRoomRoundTripsExactlyAndMovesOntoAnotherClock) {
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  Match match(MatchSettings{}, 100);
  match.TurnChange(1, 200);
  match.TurnChange(2, 300);
  match.Move(1, MoveCallArgs(p, line.At(0)), 2300);
  match.TurnChange(2, 2400);
  RoomSnapshot room = Room(match);
  std::string error;
  const std::optional<RoomSnapshot> kept = Kept(room, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(*kept, room);

  match.Leave(2, 9000);  // a judged match too
  room = Room(match);
  // Kept returns an optional, and an empty one never equals a room, so a refused decode fails here
  // too and prints its error.
  EXPECT_EQ(Kept(room, error), room) << error;

  RoomSnapshot moved = room;
  // The offset takes savedAtMs from 5000 to 1000 and Bob's away deadline from 61000 to 57000, so
  // the 56000 ms between them stay the same.
  moved.Shift(-4000);
  EXPECT_EQ(moved.savedAtMs, 1000);
  EXPECT_EQ(moved.seats[1].awayUntilMs, 57000);
  EXPECT_EQ(moved.match.clock.turnStartMs, room.match.clock.turnStartMs - 4000);
  EXPECT_EQ(moved.match.startDeadlineMs, room.match.startDeadlineMs - 4000);
  EXPECT_EQ(moved.match.clock.left, room.match.clock.left) << "what is left is no time";
}

// A broken room can be stopped at two stages, and each case says which. Decode refuses damaged
// bytes and room fields that do not hold together; a match that contradicts itself still decodes
// and is refused by Rebuild.
TEST(RoomSnapshotTest, WhatNoRoomCouldHaveKeptIsRefused) {
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  Match match(MatchSettings{}, 0);
  match.Move(1, MoveCallArgs(p, line.At(0)), 1000);
  // Two moves give a pair to swap and leave White to move, which is what makes Black wrong in the
  // case of the clock's turn.
  match.Move(2, MoveCallArgs(p, line.At(1)), 2000);
  const RoomSnapshot good = Room(match);
  std::vector<protocol::Bytes> goodMoves;
  for (const Value& m : good.match.moves) {
    goodMoves.push_back(RoomSnapshot::EncodeMove(m));
  }
  const protocol::Bytes goodHead = good.EncodeHead();

  struct Case {
    const char* what;
    // Runs on the room before it is encoded, whereas spoil runs on the finished bytes.
    std::function<void(RoomSnapshot&)> change;
    std::function<void(protocol::Bytes&, std::vector<protocol::Bytes>&)> spoil;
    bool readable;  // the bytes decode; the match alone is wrong
  };
  const auto none = [](RoomSnapshot&) {};
  const auto keep = [](protocol::Bytes&, std::vector<protocol::Bytes>&) {};
  const Case cases[] = {
      {"a cut head", none, [](auto& h, auto&) { h.resize(h.size() / 2); }, false},
      {"bytes after the head", none, [](auto& h, auto&) { h.push_back(0xc0); }, false},
      {"not an array", none, [](auto& h, auto&) { h = {0x07}; }, false},
      {"another layout", none, [](auto& h, auto&) { h[1] = 0x02; }, false},
      {"a move missing", none, [](auto&, auto& m) { m.pop_back(); }, false},
      {"a move too many", none, [](auto&, auto& m) { m.push_back(m.back()); }, false},
      {"a move that does not decode", none, [](auto&, auto& m) { m[0] = {0xc1}; }, false},
      {"deeply nested", none,
       [](auto& h, auto&) {
         h = protocol::Bytes(64, 0x91);
         h.push_back(0);
       },
       false},
      {"seats out of order", [](RoomSnapshot& s) { std::swap(s.seats[0], s.seats[1]); }, keep,
       false},
      {"an actor not yet given", [](RoomSnapshot& s) { s.nextActor = 2; }, keep, false},
      {"a master not seated", [](RoomSnapshot& s) { s.master = 5; }, keep, false},
      {"no seat", [](RoomSnapshot& s) { s.seats.clear(); }, keep, false},
      {"a nick too long", [](RoomSnapshot& s) { s.seats[0].nick.assign(500, 'x'); }, keep, false},
      {"an empty room name", [](RoomSnapshot& s) { s.name.clear(); }, keep, false},
      {"a move swapped", [](RoomSnapshot& s) { std::swap(s.match.moves[0], s.match.moves[1]); },
       keep, true},
      {"a move that is no call", [](RoomSnapshot& s) { s.match.moves[0] = Value(3); }, keep, true},
      {"the clock's turn", [](RoomSnapshot& s) { s.match.clock.toMove = PieceType::Black; }, keep,
       true},
      {"a clock above its start", [](RoomSnapshot& s) { s.match.clock.left[0] = 600001; }, keep,
       true},
      {"a negative quota", [](RoomSnapshot& s) { s.match.clock.quota[1] = -1; }, keep, true},
      {"a stopped clock", [](RoomSnapshot& s) { s.match.clock.running = false; }, keep, true},
      {"a verdict's reason",
       [](RoomSnapshot& s) {
         s.match.ended = protocol::MatchEnded{1, protocol::Verdict{40}};
       },
       keep, true},
  };
  for (const Case& c : cases) {
    RoomSnapshot changed = good;
    c.change(changed);
    // EncodeHead has to write even a room that breaks the rules, or the case would never reach
    // Decode.
    protocol::Bytes head = changed.EncodeHead();
    std::vector<protocol::Bytes> moves;
    for (const Value& m : changed.match.moves) {
      moves.push_back(RoomSnapshot::EncodeMove(m));
    }
    // True for the cases that only spoil bytes. A change that altered nothing would land here too,
    // and its good bytes would then be accepted and fail the case.
    if (changed == good) {
      head = goodHead;
      moves = goodMoves;
    }
    c.spoil(head, moves);
    // Starts empty in each case, so a message from an earlier one cannot satisfy the checks below.
    std::string error;
    const std::optional<RoomSnapshot> read = RoomSnapshot::Decode(head, moves, error);
    if (!c.readable) {
      EXPECT_FALSE(read) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    ASSERT_TRUE(read) << c.what << ": " << error;
    EXPECT_FALSE(Match::Rebuild(read->match, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace server
