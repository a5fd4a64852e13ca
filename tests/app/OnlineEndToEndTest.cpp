// Two game processes play online through the room service over loopback,
// each driven by a script as a player's hands would: the menus' PLAY ONLINE,
// the squares of the moves, the promotion panel. Each process is a phone of
// its own, with its own store.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "frontend/GameStat.h"
#include "frontend/MoveLogStore.h"
#include "protocol/RoomCodes.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using Process = ChildProcess;

struct Move {
  Move(std::string f, std::string t, std::string p = {})
      : from(std::move(f)), to(std::move(t)), promotion(std::move(p)) {}
  std::string from, to, promotion;  // promotion: the panel's button, if any
};

// The script of one phone: home, PLAY ONLINE (or `meeting`, another way to
// the match), then its side's moves of `line` from ply `from` on, each when
// its own turn shows, the other side's awaited. From a later ply, the phone
// has been started again and goes back to its match from the menu.
std::string ScriptFor(bool white, const std::vector<Move>& line, const std::string& ending,
                      const std::string& meeting = "", std::size_t from = 0) {
  std::string s;
  if (from > 0) {
    s += "await 1200 RejoinConfirm\npress RejoinConfirm\n";
  } else {
    s += "await 1200 DailyBonusCollect\npress DailyBonusCollect\n";
    // White's phone finds no room and makes one; black's, a moment later, joins it.
    s += !meeting.empty() ? meeting
         : white          ? "press PlayOnlineButton\n"
                          : "wait 120\npress PlayOnlineButton\n";
  }
  s += "await 3600 PlayerName\n";
  s += "expect OpponentName " + std::string(white ? "Bob" : "Ann") + "\n";
  for (std::size_t i = from; i < line.size(); ++i) {
    const bool mine = (i % 2 == 0) == white;
    if (!mine) {
      continue;
    }
    // After this phone's own move its indicator may show until the turn
    // change comes back: the opponent's shows first, then this one's again.
    s += "await 1800 PlayerTurnIndicator\n";
    s += i == 0 ? "wait 30\n" : "wait 6\n";
    // Black's first turn starts on both phones with the same relayed turn
    // change and lasts a few frames: both clocks show what is left of it.
    if (i == 2) {
      s += "expect OpponentClock 09:59\n";
    }
    s += "square " + line[i].from + "\nsquare " + line[i].to + "\n";
    if (!line[i].promotion.empty()) {
      s += "wait 6\npress " + line[i].promotion + "\n";
    }
    if (i == 1) {
      s += "wait 3\nexpect PlayerClock 09:59\n";
    }
    if (i + 1 < line.size()) {
      s += "await 1800 OpponentTurnIndicator\n";
    }
  }
  return s + ending;
}

std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += line;
  }
  return out;
}

// The service's ratings, asked for on a connection of the test's own.
std::optional<protocol::Ratings> RatingsAt(const std::string& url) {
  struct Listener : engine::RoomListener {
    bool welcomed = false;
    std::optional<protocol::Ratings> ratings;
    void OnConnectedToMaster() override { welcomed = true; }
    void OnOtherMessage(std::span<const std::uint8_t>, const protocol::ServerMessage* m) override {
      if (const auto* r = m ? std::get_if<protocol::Ratings>(m) : nullptr) {
        ratings = *r;
      }
    }
  } listener;
  engine::RoomClient client;
  std::string error;
  client.SetUrl(*engine::RoomUrl::Parse(url, error));
  client.AddListener(listener);
  EXPECT_TRUE(client.Connect());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::int64_t now = 0;
  bool asked = false;
  while (!listener.ratings && std::chrono::steady_clock::now() < until) {
    client.Pump(now += 1000);
    if (listener.welcomed && !asked) {
      asked = client.Send(protocol::GetRatings{"", 10});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  client.Disconnect();
  return listener.ratings;
}

class OnlineEndToEndTest : public ::testing::Test {
 protected:
  // The service with the clocks a match gets there, ten minutes unless given,
  // and how long it keeps a dropped player's seat.
  explicit OnlineEndToEndTest(const char* clockSeconds = "600", const char* rejoinSeconds = "60")
      : rooms({CORNERCHESS_ROOMS_BIN, "--listen", "127.0.0.1:0", "--clock-seconds", clockSeconds,
               "--rejoin-seconds", rejoinSeconds}) {
    const std::string ready = rooms.Line();
    std::smatch m;
    EXPECT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        << ready;
    url = "ws://127.0.0.1:" + std::string(m[1]);
  }

  // A phone: its own store with a profile, the game over the room service
  // (at `via` when given).
  Process Phone(const std::string& who, const std::string& profile, const std::string& script,
                const std::string& via = "") {
    const auto data = dir.path() / who;
    std::filesystem::create_directories(data);
    {
      auto opened = engine::PrefStore::Open(data / engine::PrefStore::kFileName);
      EXPECT_TRUE(opened) << opened.error;
      opened.store->SetString("PLAYERDATA", profile);
      opened.store->SetInt("MyCurrentPlayerIndex", profile.back() - '0');
    }
    std::ofstream(data / "run.script") << script;
    return Process({CORNERCHESS_BIN, "--headless", "--rooms", via.empty() ? url : via, "--script",
                    (data / "run.script").string()},
                   {"CORNERCHESS_DATA_DIR=" + data.string()});
  }

  std::vector<std::string> Results(const std::string& who) {
    auto opened = engine::PrefStore::Open(dir.path() / who / engine::PrefStore::kFileName);
    EXPECT_TRUE(opened) << opened.error;
    std::vector<std::string> out;
    if (opened) {
      if (auto stat = GameStat::FromJson(opened.store->GetString("STAT"))) {
        for (const auto& match : stat->_Match) {
          out.push_back(match.opponent + " " + match.result);
        }
      }
    }
    return out;
  }

  // The moves `who`'s store keeps of its one match; none when unreadable.
  std::vector<std::string> MovesOf(const std::string& who) {
    auto opened = engine::PrefStore::Open(dir.path() / who / engine::PrefStore::kFileName);
    const auto log = opened ? move_log_store::Read(*opened.store) : std::nullopt;
    return log && log->matches.size() == 1 ? log->matches[0].moves : std::vector<std::string>{};
  }
  // Waits until `who` has played (or replayed) `plies` moves of its match.
  void AwaitMoves(const std::string& who, std::size_t plies) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (MovesOf(who).size() < plies && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(MovesOf(who).size(), plies) << who;
  }

  TempDir dir;
  Process rooms;
  std::string url;
};

// A whole match, as the rules tool's self-play found it: a capture at once,
// a white knight from a promotion, and black's mate on the twentieth move.
TEST_F(OnlineEndToEndTest, TwoPhonesPlayAWholeMatchAndBothRecordItsResult) {
  const std::vector<Move> line = {
      {"d4", "e5"}, {"f6", "e5"}, {"a5", "a7"}, {"f7", "f5"}, {"d2", "d4"},
      {"e5", "d4"}, {"e1", "e3"}, {"d4", "c3"}, {"b4", "b6"}, {"d8", "c8"},
      {"d1", "g1"}, {"e7", "c7"}, {"a4", "h4"}, {"h5", "h4"}, {"a7", "a8", "PromoteWhiteKnight"},
      {"f8", "a3"}, {"b3", "b4"}, {"a3", "b2"}, {"c1", "b2"}, {"c3", "b2"},
  };
  Process white = Phone("white", "Ann:2",
                        ScriptFor(true, line,
                                  "await 600 GameoverPanel\n"
                                  "expect GameoverWinnerName Bob\n"
                                  "expect GameoverReason Checkmate\n"
                                  "quit\n"));
  Process black = Phone("black", "Bob:4",
                        ScriptFor(false, line,
                                  "await 600 GameWinnerPanel\n"
                                  "expect VictoryTitle VICTORY\n"
                                  "expect VictoryReason Checkmate\n"
                                  "quit\n"));
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(black.Wait(), 0) << "black's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob lose"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann Win"});
  // Each phone's match connection was signed in to its player's account: the
  // service rated the match it judged, and counted the win itself.
  const std::optional<protocol::Ratings> ratings = RatingsAt(url);
  ASSERT_TRUE(ratings);
  ASSERT_EQ(ratings->entries.size(), 2u);
  EXPECT_EQ(ratings->entries[0].name, "Bob");
  EXPECT_EQ(ratings->entries[0].wins, 1);
  EXPECT_GT(ratings->entries[0].rating, 1500);
  EXPECT_EQ(ratings->entries[1].name, "Ann");
  EXPECT_EQ(ratings->entries[1].wins, 0);
}

// The opening of a match that black wins once white leaves after its
// second move, black having answered it.
const std::vector<Move> kOpening = {{"d4", "e5"}, {"f6", "e5"}, {"a5", "a7"}, {"f7", "f5"}};
const char* const kWhiteLeaves =
    "await 1800 PlayerTurnIndicator\n"
    "wait 6\n"
    "press LeaveButton\n"
    "press LeaveConfirm\n"
    "await 600 MainPanel\n"
    "quit\n";
const char* const kBlackWins =
    "await 1800 GameWinnerPanel\n"
    "expect VictoryReason \"Your opponent left the match\"\n"
    "quit\n";

// Black's game is killed (SIGKILL) after its first move and started again:
// its menu offers the match, it goes back, white's move made meanwhile is on
// its board, and the match is played to its end; both stores agree.
TEST_F(OnlineEndToEndTest, AKilledPhoneStartsAgainGoesBackToItsMatchAndFinishesIt) {
  Process white = Phone("white", "Ann:2", ScriptFor(true, kOpening, kWhiteLeaves));
  {
    Process black = Phone("black", "Bob:4",
                          ScriptFor(false, {kOpening[0], kOpening[1]}, "await 36000 Nowhere\n"));
    AwaitMoves("black", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    black.Kill();
  }
  AwaitMoves("white", 3);  // white moved while black was gone
  Process again = Phone("black", "Bob:4", ScriptFor(false, kOpening, kBlackWins, "", 2));
  EXPECT_EQ(again.Wait(), 0) << "black's second script";
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob lose"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann Win"});
  EXPECT_EQ(MovesOf("black").size(), kOpening.size());
  EXPECT_EQ(MovesOf("white"), MovesOf("black"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "black" / "match_seat"))
      << "the seat goes with its match";
}

// A dead phone's seat is kept a few seconds here.
class ShortSeatTest : public OnlineEndToEndTest {
 protected:
  ShortSeatTest() : OnlineEndToEndTest("600", "3") {}
};

// One phone is killed in the middle of the match and does not come back
// while its seat is kept: the other wins it.
TEST_F(ShortSeatTest, WhenOnePhoneDiesTheOtherShowsItsPlayerAsTheWinner) {
  const std::vector<Move> line = {{"d4", "d5"}, {"e7", "e6"}};
  Process white = Phone("white", "Ann:2",
                        ScriptFor(true, line,
                                  "await 3600 GameWinnerPanel\n"
                                  "expect VictoryTitle VICTORY\n"
                                  "expect VictoryReason \"Your opponent left the match\"\n"
                                  "quit\n"));
  Process black = Phone("black", "Bob:4", ScriptFor(false, line, "await 36000 Nowhere\n"));
  // Black's phone has entered the match once its history holds it; then it moves.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Results("black").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::this_thread::sleep_for(std::chrono::seconds(8));
  black.Kill();
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob Win"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann lose"});
}

// One player leaves through the match's door: the other is told at once and
// wins; the one who left keeps the loss.
TEST_F(OnlineEndToEndTest, WhenOnePlayerLeavesTheOtherWinsAndTheLeaverKeepsTheLoss) {
  const std::vector<Move> line = {{"d4", "d5"}, {"e7", "e6"}};
  Process white = Phone("white", "Ann:2",
                        ScriptFor(true, line,
                                  "await 1800 GameWinnerPanel\n"
                                  "expect VictoryTitle VICTORY\n"
                                  "expect VictoryReason \"Your opponent left the match\"\n"
                                  "quit\n"));
  Process black = Phone("black", "Bob:4",
                        ScriptFor(false, line,
                                  "wait 6\n"
                                  "press LeaveButton\n"
                                  "expect LeaveTitle \"Leave the match?\"\n"
                                  "press LeaveConfirm\n"
                                  "await 600 MainPanel\n"
                                  "quit\n"));
  EXPECT_EQ(black.Wait(), 0) << "black's script";
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob Win"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann lose"});
}

// Clocks of ten seconds a side: white moves, black never answers, and its
// flag falls by the service's clock (its lag quota of three seconds on top).
class OnlineTimeOutTest : public OnlineEndToEndTest {
 protected:
  OnlineTimeOutTest() : OnlineEndToEndTest("10") {}
};

TEST_F(OnlineTimeOutTest, TheServicesClockEndsTheMatchOnTimeOnBothPhones) {
  const std::vector<Move> line = {{"d4", "d5"}};
  Process white =
      Phone("white", "Ann:2",
            ScriptFor(true, line,
                      "await 1800 GameWinnerPanel\n"
                      "expect VictoryTitle VICTORY\n"
                      "expect VictoryReason \"On time: your opponent's clock ran out\"\n"
                      "expect OpponentClock 00:00\n"
                      "quit\n"));
  // Black's phone sees white's move and then lets its time run out.
  Process black = Phone("black", "Bob:4",
                        ScriptFor(false, line,
                                  "await 1800 PlayerTurnIndicator\n"
                                  "await 1800 GameoverPanel\n"
                                  "expect GameoverReason \"On time: your clock ran out\"\n"
                                  "expect PlayerClock 00:00\n"
                                  "quit\n"));
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(black.Wait(), 0) << "black's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob Win"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann lose"});
}

// PLAY A FRIEND: Ann's game makes a room and shows its code, which her script
// leaves in a file as a player would read it off the screen; Bob's game is
// started with it, is refused a wrong code in words, then joins with the
// right one, typed in lower case. They play, and Bob leaves the match.
TEST_F(OnlineEndToEndTest, TwoFriendsMeetThroughARoomCodeAndAWrongCodeIsRefused) {
  const std::vector<Move> line = {{"d4", "d5"}, {"e7", "e6"}};
  const std::filesystem::path codeFile = dir.path() / "code.txt";
  Process white = Phone("white", "Ann:2",
                        ScriptFor(true, line,
                                  "await 1800 GameWinnerPanel\n"
                                  "expect VictoryReason \"Your opponent left the match\"\n"
                                  "quit\n",
                                  "press PlayFriendButton\n"
                                  "press FriendCreate\n"
                                  "await 1200 FriendCode\n"
                                  "write FriendCode \"" +
                                      codeFile.string() + "\"\n"));
  std::string code;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (code.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream(codeFile) >> code;
  }
  ASSERT_TRUE(protocol::RoomCodes::IsCode(code)) << "Ann's code: '" << code << "'";
  std::string lower;
  for (char c : code) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string wrong = code[0] == 'A' ? "CCCCCC" : "AAAAAA";
  Process black =
      Phone("black", "Bob:4",
            ScriptFor(false, line,
                      "wait 6\n"
                      "press LeaveButton\n"
                      "press LeaveConfirm\n"
                      "await 600 MainPanel\n"
                      "quit\n",
                      "press PlayFriendButton\n"
                      "press FriendCodeField\n"
                      "type " +
                          wrong +
                          "\n"
                          "press FriendJoin\n"
                          "wait 60\n"
                          "expect FriendStatus \"No room is waiting with that code. Check it with "
                          "your friend.\"\n"
                          "press FriendCodeField\n" +
                          Repeat("key backspace\n", 6) + "type " + lower + "\npress FriendJoin\n"));
  EXPECT_EQ(black.Wait(), 0) << "black's script";
  EXPECT_EQ(white.Wait(), 0) << "white's script";
  EXPECT_EQ(Results("white"), std::vector<std::string>{"Bob Win"});
  EXPECT_EQ(Results("black"), std::vector<std::string>{"Ann lose"});
}

}  // namespace
