/*
 * Checks the rules applied to the content of messages, apart from how they are encoded. Each table
 * pairs an input with the expected result of Validation::Check, where nullopt means accepted and
 * an ErrorCode names the reason for refusal; rows that are refused mostly differ from a good one
 * in a single point. Room codes get a further table for RoomCodes::Read, which turns a typed
 * character into a code character before a whole code is checked. The server clock's wrap-around
 * arithmetic is tested here too. The tests share builders for call arguments but no changing
 * state.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "protocol/CallCatalogue.h"
#include "protocol/Limits.h"
#include "protocol/RoomCodes.h"
#include "protocol/ServerTime.h"
#include "protocol/Validation.h"

namespace protocol {
namespace {

TEST(Validation, Names) {
  // The limit counts bytes, not characters, so accented letters use it up faster. The text is a
  // std::string built with an explicit length where it holds a zero byte; from the bare literal it
  // would end at "a" and be accepted. The malformed rows each break one UTF-8 rule: f4 90 80 80,
  // for example, would decode to 0x110000, one past the last code point.
  struct Case {
    std::string text;
    bool clean;
  } cases[] = {
      {"Ann", true},
      {"Zoë ♞ 王", true},
      {std::string(Limits::kMaxNameBytes, 'a'), true},
      {std::string(Limits::kMaxNameBytes + 1, 'a'), false},
      {"", false},
      {"a\nb", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x7f", false},
      {"\x1b[2J", false},
      {"a\xc2\x85", false},         // NEL, a C1 control
      {"a\xc3", false},             // cut in the middle of a character
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xff", false},
      {"\xf0\x9f\x98\x80", true},  // an emoji
  };
  for (const Case& c : cases) {
    // A failing row prints its raw text, which may hold control characters or broken UTF-8.
    EXPECT_EQ(Validation::IsCleanName(c.text), c.clean) << c.text;
  }
}

TEST(Validation, PlayerAndProperties) {
  // "AX" has a rule of its own, an integer from 0 to 255, which the rows probe at 255, 256 and -1.
  // Other keys may hold simple values but no arrays, and a string of 65 characters is too long.
  // Keys must be unique, not empty and shorter than 17 characters. Nine properties are too many
  // even though each is fine alone.
  struct Case {
    const char* what;
    SetPlayer message;
    std::optional<ErrorCode> error;
  } cases[] = {
      {"name and avatar", {"Ann", {{"AX", Value{5}}}}, std::nullopt},
      {"avatar 255", {"Ann", {{"AX", Value{255}}}}, std::nullopt},
      {"no properties", {"Ann", {}}, std::nullopt},
      {"bad nick", {"A\nnn", {}}, ErrorCode::BadNick},
      {"avatar out of a byte", {"Ann", {{"AX", Value{256}}}}, ErrorCode::BadProperties},
      {"avatar negative", {"Ann", {{"AX", Value{-1}}}}, ErrorCode::BadProperties},
      {"avatar as a string", {"Ann", {{"AX", Value{"3"}}}}, ErrorCode::BadProperties},
      {"duplicate key", {"Ann", {{"k", Value{1}}, {"k", Value{2}}}}, ErrorCode::BadProperties},
      {"empty key", {"Ann", {{"", Value{1}}}}, ErrorCode::BadProperties},
      {"long key", {"Ann", {{std::string(17, 'k'), Value{1}}}}, ErrorCode::BadProperties},
      {"array value", {"Ann", {{"k", Value{Value::Array{}}}}}, ErrorCode::BadProperties},
      {"long string value",
       {"Ann", {{"k", Value{std::string(65, 's')}}}},
       ErrorCode::BadProperties},
      {"too many",
       {"Ann",
        {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}}},
       ErrorCode::BadProperties},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validation::Check(c.message), c.error) << c.what;
  }
}

// Places are refused at 0 and at 17, while a room for one is allowed. A bad room name gives
// BadRoomOptions and not BadNick, so the client can tell which field was wrong.
TEST(Validation, RoomOptions) {
  EXPECT_EQ(Validation::Check(CreateRoom{"Room4821.337", 2, true, true}), std::nullopt);
  EXPECT_EQ(Validation::Check(CreateRoom{"R", 1, true, true}), std::nullopt);
  EXPECT_EQ(Validation::Check(CreateRoom{"R", 0, true, true}), ErrorCode::BadRoomOptions);
  EXPECT_EQ(Validation::Check(CreateRoom{"R", 17, true, true}), ErrorCode::BadRoomOptions);
  EXPECT_EQ(Validation::Check(CreateRoom{"", 2, true, true}), ErrorCode::BadRoomOptions);
  EXPECT_EQ(Validation::Check(CreateRoom{"R\r", 2, true, true}), ErrorCode::BadRoomOptions);
}

// Takes Value and not float so that rows can build rotations of the wrong type. The suffix
// matters: 0.0f is stored as a 32-bit float, 0.0 as a double, which the catalogue refuses.
Value Rot(Value x, Value y, Value z, Value w) {
  return Value::Array{x, y, z, w};
}

// A valid argument list that the rows below spoil one position at a time: 0 is the rotation, 1 the
// turn index, 2 the move bytes, 3 the promotion and 4 to 7 flags. If this list stopped being
// valid, the refused rows would no longer prove anything about their own change.
Value::Array MoveArgs() {
  return {Rot(0.0f, 0.0f, 0.0f, 1.0f), 1, Bytes{1, 2, 3}, 0, false, false, true, true};
}

TEST(Validation, TheCallCatalogue) {
  // Static, so the lambdas in the table can use it without capturing it.
  static constexpr float inf = std::numeric_limits<float>::infinity();
  // Builds a fresh argument list on each call, so one row's change can't leak into the next. An
  // empty lambda leaves the move as it is.
  auto move = [](auto change) {
    Value::Array args = MoveArgs();
    change(args);
    return Call{Target::Others, "RPC_MoveOpponentpiece", args};
  };
  // Sets the sequence number on an otherwise valid move, so that the number alone decides the
  // result.
  auto numbered = [&](std::uint32_t seq) {
    Call call = move([](auto&) {});
    call.seq = seq;
    return call;
  };
  // The order of the checks shows in the rows: a numbered move with bad arguments gives
  // BadArguments, while BadSequence comes up for a number of 0 or a number on a turn change whose
  // arguments are fine. The turn index has to fit a signed 16-bit integer, so -32768 passes and
  // 32768 does not. The overlong move list uses round brackets, which make that many zero bytes;
  // braces would make a list of one.
  struct Case {
    const char* what;
    Call call;
    std::optional<ErrorCode> error;
  } cases[] = {
      {"move", move([](auto&) {}), std::nullopt},
      {"move, least turn index", move([](auto& a) { a[1] = -32768; }), std::nullopt},
      {"numbered move", numbered(1), std::nullopt},
      {"move numbered last of all", numbered(0xFFFFFFFFu), std::nullopt},
      {"move numbered 0", numbered(0), ErrorCode::BadSequence},
      {"numbered turn change",
       {Target::AllViaServer, "RPC_ChangeTurnData", {}, 1},
       ErrorCode::BadSequence},
      {"numbered move with bad arguments",
       {Target::Others, "RPC_MoveOpponentpiece", {}, 1},
       ErrorCode::BadArguments},
      {"sounds",
       {Target::AllViaServer, "RPC_PlaySounds", {true, false, false, false, false}},
       std::nullopt},
      {"turn", {Target::AllViaServer, "RPC_ChangeTurnData", {}}, std::nullopt},
      {"game over", {Target::Others, "RPC_InstantGameOver", {"Ann", 5}}, std::nullopt},
      {"unknown target", {static_cast<Target>(2), "RPC_ChangeTurnData", {}}, ErrorCode::BadTarget},
      {"not the game's method", {Target::Others, "RPC_GiveCoins", {}}, ErrorCode::UnknownMethod},
      {"method differing in case",
       {Target::Others, "RPC_changeTurnData", {}},
       ErrorCode::UnknownMethod},
      {"turn with an argument",
       {Target::Others, "RPC_ChangeTurnData", {1}},
       ErrorCode::BadArguments},
      {"sounds one short",
       {Target::Others, "RPC_PlaySounds", {true, true, true, true}},
       ErrorCode::BadArguments},
      {"sounds with an integer",
       {Target::Others, "RPC_PlaySounds", {true, true, 1, true, true}},
       ErrorCode::BadArguments},
      {"turn index over 16 bits", move([](auto& a) { a[1] = 32768; }), ErrorCode::BadArguments},
      {"turn index as a float", move([](auto& a) { a[1] = 1.0f; }), ErrorCode::BadArguments},
      {"rotation of three", move([](auto& a) {
         // All three are finite 32-bit floats, so only their number is wrong.
         a[0] = Value::Array{0.0f, 0.0f, 1.0f};
       }),
       ErrorCode::BadArguments},
      {"rotation of doubles", move([](auto& a) { a[0] = Rot(0.0, 0.0, 0.0, 1.0); }),
       ErrorCode::BadArguments},
      {"rotation not finite", move([](auto& a) { a[0] = Rot(inf, 0.0f, 0.0f, 1.0f); }),
       ErrorCode::BadArguments},
      {"moves as a string", move([](auto& a) { a[2] = "moves"; }), ErrorCode::BadArguments},
      {"no moves", move([](auto& a) { a[2] = Bytes{}; }), ErrorCode::BadArguments},
      {"moves too long", move([](auto& a) { a[2] = Bytes(Limits::kMaxMoveBytes + 1); }),
       ErrorCode::BadArguments},
      {"promotion as a bool", move([](auto& a) { a[3] = true; }), ErrorCode::BadArguments},
      {"flag as nil", move([](auto& a) { a[7] = Value{}; }), ErrorCode::BadArguments},
      {"avatar over a byte",
       {Target::Others, "RPC_InstantGameOver", {"Ann", 256}},
       ErrorCode::BadArguments},
      {"winner with a line break",
       {Target::Others, "RPC_InstantGameOver", {"A\nB", 1}},
       ErrorCode::BadArguments},
      {"winner swapped with avatar",
       {Target::Others, "RPC_InstantGameOver", {1, "Ann"}},
       ErrorCode::BadArguments},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validation::Check(c.call), c.error) << c.what;
  }
}

// The clock drops everything above 32 bits, so 2147483648 reads as -2147483648. Spans are taken
// later minus earlier, modulo 2^32: the first one below starts at 2147483147 and ends at
// -2147482149, a plain difference of -4294965296, and adding 4294967296 gives 2000.
TEST(ServerTime, WrapsLikeASigned32BitCounter) {
  EXPECT_EQ(WrapServerTime(0), 0);
  EXPECT_EQ(WrapServerTime(2147483647), 2147483647);
  EXPECT_EQ(WrapServerTime(2147483648), -2147483648);
  EXPECT_EQ(WrapServerTime(4294967296), 0);
  EXPECT_EQ(WrapServerTime(4294967296 + 5), 5);
  // A turn that spans the wrap still measures its length.
  EXPECT_EQ(ServerTimeSpan(WrapServerTime(2147483647LL + 1500), WrapServerTime(2147483647LL - 500)),
            2000);
  // The same across zero, where the wrapped values are 10 and -10.
  EXPECT_EQ(ServerTimeSpan(WrapServerTime(4294967296 + 10), WrapServerTime(4294967296 - 10)), 20);
}

}  // namespace
}  // namespace protocol

namespace protocol {
namespace {

TEST(Validation, AccountRequests) {
  // The rows derive their bad tokens from this one: substr(1) is one short, and adding "g" to that
  // restores the length so that only the character is wrong.
  const std::string token(Limits::kTokenChars, 'a');
  const std::string board = "cornerchess-wins01";
  // An empty token is allowed when signing in for the first time and when reading a leaderboard,
  // but not when reporting a score. A token that is present must be valid in all three. Board
  // names that are empty, too long or hold a quote are answered with UnknownBoard.
  struct Case {
    const char* what;
    std::variant<SignIn, ReportScore, GetLeaderboard> message;
    std::optional<ErrorCode> error;
  } cases[] = {
      {"first sign-in", SignIn{"", "Ann"}, std::nullopt},
      {"sign-in with a token", SignIn{"0123456789abcdef" + token.substr(16), "Zoë"}, std::nullopt},
      {"token in capitals", SignIn{std::string(Limits::kTokenChars, 'A'), "Ann"},
       ErrorCode::BadToken},
      {"token one short", SignIn{token.substr(1), "Ann"}, ErrorCode::BadToken},
      {"token one long", SignIn{token + "a", "Ann"}, ErrorCode::BadToken},
      {"token not hex", SignIn{token.substr(1) + "g", "Ann"}, ErrorCode::BadToken},
      {"sign-in without a name", SignIn{"", ""}, ErrorCode::BadNick},
      {"name with a line break", SignIn{token, "Ann\nroot"}, ErrorCode::BadNick},
      {"report", ReportScore{token, board, 7}, std::nullopt},
      {"report of the highest count", ReportScore{token, board, Limits::kMaxScore}, std::nullopt},
      {"report without a token", ReportScore{"", board, 7}, ErrorCode::BadToken},
      {"negative score", ReportScore{token, board, -1}, ErrorCode::BadScore},
      {"score past 32 bits", ReportScore{token, board, Limits::kMaxScore + 1}, ErrorCode::BadScore},
      {"board with a quote", ReportScore{token, "b'; DROP TABLE scores;--", 1},
       ErrorCode::UnknownBoard},
      {"empty board", ReportScore{token, "", 1}, ErrorCode::UnknownBoard},
      {"board too long", ReportScore{token, std::string(Limits::kMaxBoardBytes + 1, 'b'), 1},
       ErrorCode::UnknownBoard},
      {"top without a token", GetLeaderboard{"", board, 1}, std::nullopt},
      {"top with a token", GetLeaderboard{token, board, Limits::kMaxLeaderboardEntries},
       std::nullopt},
      {"no entries", GetLeaderboard{token, board, 0}, ErrorCode::BadCount},
      {"too many entries", GetLeaderboard{token, board, Limits::kMaxLeaderboardEntries + 1},
       ErrorCode::BadCount},
      {"top with a bad token", GetLeaderboard{"x", board, 1}, ErrorCode::BadToken},
  };
  for (const Case& c : cases) {
    // The variant lets three message types share one table, and std::visit picks the matching
    // Check overload. The return type is spelled out because std::visit needs the same one from
    // each alternative.
    const std::optional<ErrorCode> got = std::visit(
        [](const auto& m) -> std::optional<ErrorCode> { return Validation::Check(m); }, c.message);
    EXPECT_EQ(got, c.error) << c.what;
  }
}

// What a friend types into the code field, read as the code it means; and
// what the service takes as a code.
TEST(Validation, RoomCodes) {
  // Letters easily mistaken for a digit are read as that digit, such as S as 5 and B as 8, and v
  // is read as U. Where the look-alikes are themselves left out of codes, as with 0, o and Q or 1,
  // i and L, there is nothing to map to and the result is nullopt.
  const struct {
    char typed;
    std::optional<char> read;
  } reads[] = {
      {'k', 'K'},          {'K', 'K'},           {'7', '7'},
      {'z', '2'},          {'S', '5'},           {'g', '6'},
      {'B', '8'},          {'v', 'U'},           {'0', std::nullopt},
      {'o', std::nullopt}, {'Q', std::nullopt},  {'1', std::nullopt},
      {'i', std::nullopt}, {'L', std::nullopt},  {'-', std::nullopt},
      {' ', std::nullopt}, {'\0', std::nullopt}, {'\xc3', std::nullopt},
  };
  for (const auto& r : reads) {
    // Printed as a number because some of the characters, such as the zero byte, can't be shown.
    EXPECT_EQ(RoomCodes::Read(r.typed), r.read) << int(r.typed);
  }
  // Keeps the alphabet and the mapping in step: adding S to the alphabet, for instance, would fail
  // here because Read turns it into 5.
  for (char c : RoomCodes::kAlphabet) {
    EXPECT_EQ(RoomCodes::Read(c), c) << c;
  }
  // Check does no conversion of its own, so "k7m2px" and "K7M2PS" are refused although Read would
  // map each of their characters; a client has to run typed text through Read first. The last row
  // is given the length 6 so that it holds a zero byte and doesn't simply fail for being short.
  const struct {
    std::string code;
    std::optional<ErrorCode> error;
  } joins[] = {
      {"K7M2PX", std::nullopt},       {"", ErrorCode::BadCode},
      {"K7M2P", ErrorCode::BadCode},  {"K7M2PXA", ErrorCode::BadCode},
      {"k7m2px", ErrorCode::BadCode}, {"K7M2P0", ErrorCode::BadCode},
      {"K7M2PS", ErrorCode::BadCode}, {std::string("K7M2P\0", 6), ErrorCode::BadCode},
  };
  for (const auto& j : joins) {
    EXPECT_EQ(Validation::Check(JoinPrivate{j.code}), j.error) << j.code;
  }
  // The room name of a private room is refused with the same code as in CreateRoom.
  EXPECT_EQ(Validation::Check(CreatePrivate{"Room4821.337"}), std::nullopt);
  EXPECT_EQ(Validation::Check(CreatePrivate{""}), ErrorCode::BadRoomOptions);
  EXPECT_EQ(Validation::Check(CreatePrivate{"Room\n1"}), ErrorCode::BadRoomOptions);
}

}  // namespace
}  // namespace protocol
