#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/Limits.h"
#include "protocol/MoveListBytes.h"

namespace protocol {
namespace {

Bytes Hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

Value Rotation(float x, float y, float z, float w) {
  return Value::Array{Value{x}, Value{y}, Value{z}, Value{w}};
}

TEST(Codec, EveryClientMessageSurvivesTheWire) {
  const std::vector<ClientMessage> messages = {
      SetPlayer{"Ann", {{"AX", Value{3}}, {"flag", Value{true}}}},
      SetPlayer{"Bob", {}},
      JoinRandom{},
      CreateRoom{"Room4821.337", 2, true, true},
      CreateRoom{"r", 16, false, true},
      LeaveRoom{},
      SetRoomState{false, false},
      Call{Target::Others,
           "RPC_MoveOpponentpiece",
           {Rotation(0, 0.7071f, 0, 0.7071f), Value{1}, Value{Bytes{0, 1, 2, 255}}, Value{0},
            Value{false}, Value{false}, Value{true}, Value{true}}},
      Call{Target::Others,
           "RPC_MoveOpponentpiece",
           {Rotation(0, 0, 0, 1), Value{0}, Value{Bytes{9}}, Value{0}, Value{false}, Value{false},
            Value{false}, Value{false}},
           0xFFFFFFFFu},
      Call{Target::Others, "x", {}, 0},
      Call{Target::AllViaServer, "RPC_ChangeTurnData", {}},
      Call{Target::Others, "x", {Value{}, Value{-5}, Value{2.5}, Value{"s"}}},
      GetTime{0xFFFFFFFFu},
      JoinOrCreate{CreateRoom{"Room1", 2, true, true}},
      SignIn{"", "Ann"},
      SignIn{std::string(64, 'f'), "Zoë"},
      ReportScore{std::string(64, 'a'), "cornerchess-wins01", 0},
      ReportScore{std::string(64, 'a'), "b", std::numeric_limits<std::int64_t>::min()},
      ReportScore{std::string(64, 'a'), "b", std::numeric_limits<std::int64_t>::max()},
      GetLeaderboard{"", "cornerchess-wins01", 10},
      Rejoin{std::string(64, 'e')},
      CreatePrivate{"Room4821.337"},
      JoinPrivate{"K7M2PX"},
  };
  for (const ClientMessage& m : messages) {
    const Decoded<ClientMessage> back = DecodeClient(Encode(m));
    ASSERT_TRUE(back.message) << ToHex(Encode(m));
    EXPECT_EQ(*back.message, m) << ToHex(Encode(m));
  }
}

TEST(Codec, EveryServerMessageSurvivesTheWire) {
  const PlayerInfo ann{1, "Ann", {{"AX", Value{3}}}};
  const PlayerInfo bob{2, "Bob", {}};
  const std::vector<ServerMessage> messages = {
      Welcome{1, std::numeric_limits<std::int32_t>::min()},
      Error{ErrorCode::BadArguments, 6},
      Joined{"Room1", 2, 1, 2, true, true, {ann, bob}},
      PlayerEntered{bob},
      PlayerLeft{1, LeaveCause::Disconnected},
      MasterChanged{2},
      LeftRoom{},
      RoomState{false, true},
      PlayerUpdated{ann},
      Relayed{1, -1, "RPC_InstantGameOver", {Value{"Ann"}, Value{3}}},
      Time{7, std::numeric_limits<std::int32_t>::max()},
      SignedIn{std::string(64, '0'), 0xFFFFFFFFu, "Ann"},
      ScoreReported{"cornerchess-wins01", 7},
      Leaderboard{"b", 0, {}, {}},
      Leaderboard{"b", 3, {{1, "Ann", 9}, {2, "Bob", 7}}, {{3, "Cid", 0}}},
      Seat{std::string(64, '1'), 60},
      Away{2, 0},
      Back{1},
      Rejoined{"Room1", 2, {}, 0, 0},
      Rejoined{"Room1",
               1,
               {Value{Value::Array{Value{1}, Value{Bytes{3, 3}}}}, Value{Value::Array{}}},
               0xFFFFFFFFu,
               0xFFFFFFFFu},
      MoreMoves{{Value{Value::Array{Value{2}}}}},
      Ack{1},
      Ack{0xFFFFFFFFu},
      RoomCode{"K7M2PX"},
  };
  for (const ServerMessage& m : messages) {
    const Decoded<ServerMessage> back = DecodeServer(Encode(m));
    ASSERT_TRUE(back.message) << ToHex(Encode(m));
    EXPECT_EQ(*back.message, m) << ToHex(Encode(m));
  }
}

// The documented examples, byte for byte, so the document cannot drift.
TEST(Codec, DocumentedExamples) {
  const std::string kToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  const std::string kTokenHex = "d940" + ToHex(Bytes(kToken.begin(), kToken.end()));
  const std::string kBoardHex =
      "b2636f726e65726368657373"
      "2d77696e733031";
  struct Case {
    ClientMessage message;
    std::string hex;
  } cases[] = {
      {SetPlayer{"Ann", {{"AX", Value{3}}}}, "9301a3416e6e81a2415803"},
      {JoinRandom{}, "9102"},
      {CreateRoom{"Room4821.337", 2, true, true}, "9503ac526f6f6d343832312e33333702c3c3"},
      {SetRoomState{false, false}, "9305c2c2"},
      {Call{Target::AllViaServer, "RPC_ChangeTurnData", {}},
       "940601b25250435f4368616e67655475726e4461746190"},
      {GetTime{42}, "92072a"},
      {SignIn{"", "Ann"}, "9309a0a3416e6e"},
      {ReportScore{kToken, "cornerchess-wins01", 7}, "940a" + kTokenHex + kBoardHex + "07"},
      {GetLeaderboard{kToken, "cornerchess-wins01", 10}, "940b" + kTokenHex + kBoardHex + "0a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHex(Encode(c.message)), c.hex);
  }
  EXPECT_EQ(ToHex(Encode(ServerMessage{Relayed{2, -2, "RPC_ChangeTurnData", {}}})),
            "954902feb25250435f4368616e67655475726e4461746190");
  EXPECT_EQ(ToHex(Encode(ServerMessage{Error{ErrorCode::NoRoom, 2}})), "93410802");
  EXPECT_EQ(ToHex(Encode(ServerMessage{Welcome{1, 123456789}})), "934001ce075bcd15");
  EXPECT_EQ(
      ToHex(Encode(ServerMessage{Joined{"Room4821.337",
                                        2,
                                        1,
                                        2,
                                        true,
                                        true,
                                        {{1, "Ann", {{"AX", 3}}}, {2, "Bob", {{"AX", 4}}}}}})),
      "9842ac526f6f6d343832312e333337020102c3c3929301a3416e6e81a24158039302a3426f6281a2415"
      "804");
  EXPECT_EQ(ToHex(Encode(ServerMessage{SignedIn{kToken, 12, "Ann"}})),
            "944b" + kTokenHex + "0ca3416e6e");
  EXPECT_EQ(ToHex(Encode(ServerMessage{ScoreReported{"cornerchess-wins01", 7}})),
            "934c" + kBoardHex + "07");
  EXPECT_EQ(ToHex(Encode(ServerMessage{Leaderboard{
                "cornerchess-wins01", 2, {{1, "Bob", 9}, {2, "Ann", 7}}, {{2, "Ann", 7}}}})),
            "954d" + kBoardHex + "02" + "929301a3426f620993" + "02a3416e6e07" + "919302a3416e6e07");
  EXPECT_EQ(ToHex(Encode(ServerMessage{Error{ErrorCode::UnknownAccount, 10}})), "9341100a");
  const Value::Array move = {
      Value::Array{0.0f, 0.0f, 0.0f, 1.0f}, 1, Bytes{0xde, 0xad}, 0, false, false, true, true};
  EXPECT_EQ(ToHex(Encode(ServerMessage{Relayed{1, 5000, "RPC_MoveOpponentpiece", move}})),
            "954901cd1388b55250435f4d6f76654f70706f6e656e7470696563659894ca00000000ca00000000ca0"
            "0000000ca3f80000001c402dead00c2c2c3c3");
}

// Every message written out in docs/protocol.md, byte for byte: a line that
// starts with an arrow holds one message (→ client, ← server) as hex, with T,
// B and M standing for the token, the board and the move list the page names.
TEST(Codec, TheProtocolPagesExamplesAreWhatTheCodecWrites) {
  std::ifstream doc(CC_PROTOCOL_DOC);
  ASSERT_TRUE(doc) << CC_PROTOCOL_DOC;
  const std::string token = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  const Bytes move = MoveListBytes::Serialize({{3, 3, 3, 4}});
  const std::map<std::string, std::string> names = {
      {"T", "d940" + ToHex(Bytes(token.begin(), token.end()))},
      {"B", "b2" + ToHex(Bytes{'c', 'o', 'r', 'n', 'e', 'r', 'c', 'h', 'e', 's', 's', '-', 'w', 'i',
                               'n', 's', '0', '1'})},
      {"M", ToHex(move)}};
  const auto isHex = [](const std::string& t) {
    return !t.empty() && t.size() % 2 == 0 &&
           t.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  std::string line;
  std::string listed;  // the page's own spelling of M
  int client = 0;
  int server = 0;
  bool inCode = false;
  bool inM = false;
  while (std::getline(doc, line)) {
    if (line.starts_with("```")) {
      inCode = !inCode;
      inM = false;
      continue;
    }
    if (!inCode) {
      continue;
    }
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "M" || inM) {
      inM = true;
      if (isHex(first)) {
        listed += first;
      }
      for (std::string w; words >> w;) {
        if (isHex(w)) {
          listed += w;
        }
      }
      continue;
    }
    const bool toServer = first == "→";
    if (!toServer && first != "←") {
      continue;
    }
    std::string hex;
    for (std::string w; words >> w;) {
      if (names.contains(w)) {
        hex += names.at(w);
      } else if (isHex(w)) {
        hex += w;
      } else {
        break;
      }
    }
    SCOPED_TRACE(line);
    const Bytes bytes = Hex(hex);
    if (toServer) {
      ++client;
      const Decoded<ClientMessage> d = DecodeClient(bytes);
      ASSERT_TRUE(d.message);
      EXPECT_EQ(ToHex(Encode(*d.message)), hex);
    } else {
      ++server;
      const Decoded<ServerMessage> d = DecodeServer(bytes);
      ASSERT_TRUE(d.message);
      EXPECT_EQ(ToHex(Encode(*d.message)), hex);
    }
  }
  EXPECT_EQ(listed, ToHex(move)) << "the page's M";
  EXPECT_GE(client, 15);
  EXPECT_GE(server, 18);
}

TEST(Codec, FloatsKeepTheirWidth) {
  const Bytes single = Encode(ClientMessage{Call{Target::Others, "m", {Value{1.5f}}}});
  const Bytes wide = Encode(ClientMessage{Call{Target::Others, "m", {Value{1.5}}}});
  const Value a = std::get<Call>(*DecodeClient(single).message).args[0];
  const Value b = std::get<Call>(*DecodeClient(wide).message).args[0];
  ASSERT_NE(a.AsFloat32(), nullptr);
  ASSERT_NE(b.AsFloat64(), nullptr);
}

// Bytes that are not a client message: each must be refused with its reason
// and the kind, when one could be read.
TEST(Codec, RefusesWhatIsNotAClientMessage) {
  struct Case {
    const char* what;
    std::string hex;
    ErrorCode error;
    std::uint8_t kind;
  } cases[] = {
      {"nothing", "", ErrorCode::Malformed, 0},
      {"not msgpack", "c1", ErrorCode::Malformed, 0},
      {"truncated array", "9301a3416e", ErrorCode::Malformed, 0},
      {"trailing bytes", "910200", ErrorCode::Malformed, 0},
      {"not an array", "02", ErrorCode::Malformed, 0},
      {"empty array", "90", ErrorCode::Malformed, 0},
      {"kind not an integer", "91a158", ErrorCode::Malformed, 0},
      {"negative kind", "91ff", ErrorCode::Malformed, 0},
      {"kind over a byte", "91cd0100", ErrorCode::UnknownKind, 0},
      {"kind over 32 bits", "91cf0000000100000000", ErrorCode::UnknownKind, 0},
      {"unknown kind", "9163", ErrorCode::UnknownKind, 99},
      {"server kind from a client", "9140", ErrorCode::UnknownKind, 64},
      {"kind zero", "9100", ErrorCode::UnknownKind, 0},
      {"extra field", "920200", ErrorCode::Malformed, 2},
      {"missing field", "9203a152", ErrorCode::Malformed, 3},
      {"nick not a string", "930101 80", ErrorCode::Malformed, 1},
      {"properties not a map", "9301a14190", ErrorCode::Malformed, 1},
      {"property key not a string", "9301a1418101 01", ErrorCode::Malformed, 1},
      {"bool as integer", "93050100", ErrorCode::Malformed, 5},
      {"places negative", "9503a152ffc3c3", ErrorCode::Malformed, 3},
      {"places over 32 bits", "9503a152cf0000000100000000c3c3", ErrorCode::Malformed, 3},
      {"target not an integer", "9406c3a16d90", ErrorCode::Malformed, 6},
      {"args not an array", "940600a16d80", ErrorCode::Malformed, 6},
      {"map inside args", "940600a16d9180", ErrorCode::Malformed, 6},
      {"ext type inside args", "940600a16d91d40100", ErrorCode::Malformed, 0},
      {"integer over int64 in args", "940600a16d91cfffffffffffffffff", ErrorCode::Malformed, 6},
      {"string claims more than sent", "9301dbffffffff", ErrorCode::Malformed, 0},
      {"array claims more than sent", "dd7fffffff", ErrorCode::Malformed, 0},
      {"nesting too deep", "940600a16d91919191919190", ErrorCode::Malformed, 0},
      {"token negative", "9207ff", ErrorCode::Malformed, 7},
      {"sign-in token not a string", "930900a141", ErrorCode::Malformed, 9},
      {"sign-in without a name", "9209a0", ErrorCode::Malformed, 9},
      {"score not an integer", "940aa0a162ca3f800000", ErrorCode::Malformed, 10},
      {"score over int64", "940aa0a162cfffffffffffffffff", ErrorCode::Malformed, 10},
      {"entry count negative", "940ba0a162ff", ErrorCode::Malformed, 11},
      {"entry count over 32 bits", "940ba0a162cf0000000100000000", ErrorCode::Malformed, 11},
      {"kind just past the client's", "9110", ErrorCode::UnknownKind, 16},
      {"code not a string", "920e01", ErrorCode::Malformed, 14},
      {"join by code without one", "910f", ErrorCode::Malformed, 15},
      {"call with two fields past its own", "960600a16d900101", ErrorCode::Malformed, 6},
      {"sequence number negative", "950600a16d90ff", ErrorCode::Malformed, 6},
      {"sequence number over 32 bits", "950600a16d90cf0000000100000000", ErrorCode::Malformed, 6},
      {"sequence number not an integer", "950600a16d90c3", ErrorCode::Malformed, 6},
  };
  for (const Case& c : cases) {
    std::string hex;
    for (char ch : c.hex) {
      if (ch != ' ') {
        hex += ch;
      }
    }
    const Decoded<ClientMessage> d = DecodeClient(Hex(hex));
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what;
    EXPECT_EQ(d.kind, c.kind) << c.what;
  }
}

TEST(Codec, RefusesMoreThanAFrame) {
  Bytes big = Encode(ClientMessage{SetPlayer{std::string(Limits::kMaxFrameBytes, 'a'), {}}});
  EXPECT_FALSE(DecodeClient(big).message);
  Bytes fits = Encode(ClientMessage{SetPlayer{std::string(Limits::kMaxFrameBytes - 16, 'a'), {}}});
  EXPECT_TRUE(DecodeClient(fits).message);
}

TEST(Codec, ClientAndServerKindsDoNotMix) {
  EXPECT_EQ(DecodeServer(Encode(ClientMessage{JoinRandom{}})).error, ErrorCode::UnknownKind);
  EXPECT_EQ(DecodeClient(Encode(ServerMessage{LeftRoom{}})).error, ErrorCode::UnknownKind);
  EXPECT_EQ(DecodeServer(Encode(ClientMessage{SignIn{"", "Ann"}})).error, ErrorCode::UnknownKind);
  EXPECT_EQ(DecodeClient(Encode(ServerMessage{ScoreReported{"b", 1}})).error,
            ErrorCode::UnknownKind);
}

// A leaderboard answer as long as one may be, with the longest names, still fits a frame.
TEST(Codec, TheLongestLeaderboardFitsAFrame) {
  Leaderboard board{std::string(Limits::kMaxBoardBytes, 'b'), 0xFFFFFFFFu, {}, {}};
  const std::string longest(Limits::kMaxNameBytes, 'n');
  for (std::uint32_t i = 0; i < Limits::kMaxLeaderboardEntries; ++i) {
    board.entries.push_back({0xFFFFFFFFu - i, longest, Limits::kMaxScore});
  }
  board.own.push_back({0xFFFFFFFFu, longest, Limits::kMaxScore});
  const Bytes bytes = Encode(ServerMessage{board});
  EXPECT_LE(bytes.size(), Limits::kMaxFrameBytes);
  EXPECT_TRUE(DecodeServer(bytes).message);
}

}  // namespace
}  // namespace protocol
