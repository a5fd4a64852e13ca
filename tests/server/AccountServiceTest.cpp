// Sign-in, scores and leaderboards in the room logic, over a real in-memory
// SQLite store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/Limits.h"
#include "protocol/Validation.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"

namespace server {
namespace {

using namespace protocol;

const std::string kBoard = "cornerchess-wins01";

class AccountServiceTest : public ::testing::Test {
 protected:
  AccountServiceTest()
      : service(matchmaker, Settings(), [this](std::string_view l) { log.emplace_back(l); }) {}

  static ServiceSettings Settings() {
    ServiceSettings s;
    s.maxViolations = 100;
    s.accountsPerSecond = 1;
    s.accountBurst = 20;
    return s;
  }

  // A connection from a machine of its own, unless `peer` is given.
  ConnId Connect(std::string peer = "") {
    const ConnId id = nextConn++;
    service.Connect(id, peer.empty() ? "10.0." + std::to_string(id) + ".1:5000" : peer, now);
    return id;
  }

  // The one answer to a request.
  ServerMessage Ask(ConnId id, const ClientMessage& m) {
    const Actions actions = service.Receive(id, Encode(m), true, now);
    EXPECT_EQ(actions.sends.size(), 1u);
    closed += actions.closes.size();
    if (actions.sends.empty()) {
      return Error{};
    }
    Decoded<ServerMessage> d = DecodeServer(*actions.sends[0].bytes);
    EXPECT_TRUE(d.message);
    return d.message ? *d.message : Error{};
  }
  template <class T>
  T AskFor(ConnId id, const ClientMessage& m) {
    const ServerMessage got = Ask(id, m);
    EXPECT_TRUE(std::holds_alternative<T>(got)) << "answer of kind index " << got.index();
    return std::holds_alternative<T>(got) ? std::get<T>(got) : T{};
  }
  ErrorCode Refused(ConnId id, const ClientMessage& m) { return AskFor<Error>(id, m).code; }

  // A new player signed in on a connection of its own, with this many wins.
  SignedIn Player(const std::string& name, std::int64_t wins) {
    const ConnId c = Connect();
    const SignedIn in = AskFor<SignedIn>(c, SignIn{"", name});
    EXPECT_EQ(AskFor<ScoreReported>(c, ReportScore{in.token, kBoard, wins}).score, wins);
    return in;
  }

  LocalMatchmaker matchmaker;
  std::vector<std::string> log;
  RoomService service;
  std::int64_t now = 1000;
  ConnId nextConn = 1;
  std::size_t closed = 0;
};

TEST_F(AccountServiceTest, FirstSignInMakesAnAccountAndALaterOneFindsIt) {
  const ConnId first = Connect();
  const SignedIn made = AskFor<SignedIn>(first, SignIn{"", "Ann"});
  EXPECT_TRUE(Validation::IsToken(made.token)) << made.token;
  EXPECT_EQ(made.name, "Ann");
  EXPECT_GT(made.account, 0u);

  // The next menu load, on a new connection: same account, nothing new made,
  // and a changed profile name is taken over.
  const ConnId later = Connect();
  EXPECT_EQ(AskFor<SignedIn>(later, SignIn{made.token, "Ann"}), made);
  EXPECT_EQ(AskFor<SignedIn>(later, SignIn{made.token, "Annie"}),
            (SignedIn{made.token, made.account, "Annie"}));

  // Two first sign-ins never share a token or an account.
  const SignedIn other = AskFor<SignedIn>(Connect(), SignIn{"", "Ann"});
  EXPECT_NE(other.token, made.token);
  EXPECT_NE(other.account, made.account);

  // The log names accounts and connections, never a token or a name.
  for (const std::string& line : log) {
    EXPECT_EQ(line.find(made.token), std::string::npos) << line;
    EXPECT_EQ(line.find("Ann"), std::string::npos) << line;
  }
}

TEST_F(AccountServiceTest, ATokenOfNoAccountIsRefusedWithoutCountingAsAViolation) {
  const ConnId c = Connect();
  const std::string lost(Limits::kTokenChars, 'e');
  EXPECT_EQ(AskFor<Error>(c, SignIn{lost, "Ann"}), (Error{ErrorCode::UnknownAccount, 9}));
  EXPECT_FALSE(IsViolation(ErrorCode::UnknownAccount));
  // The client starts afresh.
  EXPECT_TRUE(Validation::IsToken(AskFor<SignedIn>(c, SignIn{"", "Ann"}).token));
}

TEST_F(AccountServiceTest, AccountsAreMadeOnePerConnectionAndAtABoundedRate) {
  const ConnId c = Connect();
  AskFor<SignedIn>(c, SignIn{"", "Ann"});
  EXPECT_EQ(Refused(c, SignIn{"", "Ann"}), ErrorCode::AccountLimit);

  // The burst is spent (one above went already), then one a second.
  for (int i = 1; i < 20; ++i) {
    AskFor<SignedIn>(Connect(), SignIn{"", "P" + std::to_string(i)});
  }
  EXPECT_EQ(Refused(Connect(), SignIn{"", "Late"}), ErrorCode::Busy);
  now += 1000;
  AskFor<SignedIn>(Connect(), SignIn{"", "Later"});
  EXPECT_EQ(Refused(Connect(), SignIn{"", "Later still"}), ErrorCode::Busy);
}

// One machine opening connection after connection cannot spend the whole
// service's allowance: after a few accounts it is the one that waits, and a
// new player elsewhere still gets an account.
TEST_F(AccountServiceTest, OneAddressCannotStarveEveryOtherSignUp) {
  int made = 0;
  for (int i = 0; i < 40; ++i) {
    const ConnId c = Connect("192.0.2.7:" + std::to_string(40000 + i));
    made += std::holds_alternative<SignedIn>(Ask(c, SignIn{"", "Bot"}));
  }
  EXPECT_EQ(made, 5);
  AskFor<SignedIn>(Connect("198.51.100.3:5000"), SignIn{"", "Newcomer"});
  // The same holds for addresses written as IPv6.
  for (int i = 0; i < 6; ++i) {
    Ask(Connect("[2001:db8::7]:" + std::to_string(40000 + i)), SignIn{"", "Bot"});
  }
  EXPECT_EQ(Refused(Connect("[2001:db8::7]:41000"), SignIn{"", "Bot"}), ErrorCode::Busy);
  AskFor<SignedIn>(Connect("[2001:db8::8]:5000"), SignIn{"", "Newcomer"});
  // A minute later the busy machine may make one more.
  now += 60 * 1000;
  AskFor<SignedIn>(Connect("192.0.2.7:50000"), SignIn{"", "Bot"});
}

TEST_F(AccountServiceTest, AScoreGoesOnlyToTheTokensAccountAndAKnownBoard) {
  const SignedIn ann = Player("Ann", 3);
  const ConnId c = Connect();
  const std::string wrong(Limits::kTokenChars, '1');
  EXPECT_EQ(AskFor<Error>(c, ReportScore{wrong, kBoard, 99}),
            (Error{ErrorCode::UnknownAccount, 10}));
  EXPECT_EQ(AskFor<Error>(c, ReportScore{ann.token, "valtorinChessBoard", 99}),
            (Error{ErrorCode::UnknownBoard, 10}));
  EXPECT_EQ(Refused(c, ReportScore{ann.token, kBoard, -4}), ErrorCode::BadScore);

  const Leaderboard board = AskFor<Leaderboard>(c, GetLeaderboard{"", kBoard, 10});
  EXPECT_EQ(board.entries, (std::vector<LeaderboardEntry>{{1, "Ann", 3}}));
  EXPECT_EQ(Refused(c, GetLeaderboard{"", "valtorinChessBoard", 10}), ErrorCode::UnknownBoard);
}

TEST_F(AccountServiceTest, TheBoardKeepsTheHighestCountReported) {
  const SignedIn ann = Player("Ann", 7);
  const ConnId c = Connect();
  // A store reset on the phone reports less; the board keeps what it had.
  EXPECT_EQ(AskFor<ScoreReported>(c, ReportScore{ann.token, kBoard, 2}),
            (ScoreReported{kBoard, 7}));
  EXPECT_EQ(AskFor<ScoreReported>(c, ReportScore{ann.token, kBoard, 8}).score, 8);
  EXPECT_EQ(AskFor<Leaderboard>(c, GetLeaderboard{ann.token, kBoard, 5}).own,
            (std::vector<LeaderboardEntry>{{1, "Ann", 8}}));
}

TEST_F(AccountServiceTest, TheLeaderboardRanksByWinsThenByWhoGotThereFirst) {
  const SignedIn cid = Player("Cid", 5);
  const SignedIn ann = Player("Ann", 9);
  const SignedIn bob = Player("Bob", 5);
  const SignedIn dee = Player("Dee", 0);
  const SignedIn eve = Player("Eve", 12);
  // Cid reached 5 before Bob; Bob climbing to 5 again changes nothing.
  AskFor<ScoreReported>(Connect(), ReportScore{bob.token, kBoard, 5});

  const ConnId c = Connect();
  const Leaderboard top3 = AskFor<Leaderboard>(c, GetLeaderboard{dee.token, kBoard, 3});
  EXPECT_EQ(top3.board, kBoard);
  EXPECT_EQ(top3.total, 5u);
  EXPECT_EQ(top3.entries,
            (std::vector<LeaderboardEntry>{{1, "Eve", 12}, {2, "Ann", 9}, {3, "Cid", 5}}));
  // The asker's own rank comes even from beyond the top.
  EXPECT_EQ(top3.own, (std::vector<LeaderboardEntry>{{5, "Dee", 0}}));
  EXPECT_EQ(AskFor<Leaderboard>(c, GetLeaderboard{bob.token, kBoard, 3}).own,
            (std::vector<LeaderboardEntry>{{4, "Bob", 5}}));
  // Without a token there is no own entry; an account without a score has none either.
  EXPECT_TRUE(AskFor<Leaderboard>(c, GetLeaderboard{"", kBoard, 3}).own.empty());
  const SignedIn newcomer = AskFor<SignedIn>(Connect(), SignIn{"", "Fay"});
  const Leaderboard all = AskFor<Leaderboard>(c, GetLeaderboard{newcomer.token, kBoard, 25});
  EXPECT_EQ(all.entries.size(), 5u);
  EXPECT_TRUE(all.own.empty());

  // A renamed account shows its new name.
  AskFor<SignedIn>(Connect(), SignIn{eve.token, "Evelyn"});
  EXPECT_EQ(AskFor<Leaderboard>(c, GetLeaderboard{"", kBoard, 1}).entries[0].name, "Evelyn");
  (void)cid;
  (void)ann;
}

TEST_F(AccountServiceTest, EachBoardRanksOnItsOwn) {
  ServiceSettings settings = Settings();
  settings.boards = {"wins", "draws"};
  RoomService two(matchmaker, settings, [](std::string_view) {});
  two.Connect(1, "peer", now);
  auto answer = [&](const ClientMessage& m) {
    const Actions a = two.Receive(1, Encode(m), true, now);
    return *DecodeServer(*a.sends.at(0).bytes).message;
  };
  const SignedIn ann = std::get<SignedIn>(answer(SignIn{"", "Ann"}));
  answer(ReportScore{ann.token, "wins", 4});
  answer(ReportScore{ann.token, "draws", 1});
  EXPECT_EQ(std::get<Leaderboard>(answer(GetLeaderboard{"", "wins", 5})).entries,
            (std::vector<LeaderboardEntry>{{1, "Ann", 4}}));
  EXPECT_EQ(std::get<Leaderboard>(answer(GetLeaderboard{"", "draws", 5})).entries,
            (std::vector<LeaderboardEntry>{{1, "Ann", 1}}));
  EXPECT_EQ(std::get<Error>(answer(GetLeaderboard{"", kBoard, 5})).code, ErrorCode::UnknownBoard);
}

// Hostile requests of the account kinds: each refused with its reason and
// counted, and none changes what the board holds.
TEST_F(AccountServiceTest, HostileAccountRequestsAreRefusedAndCounted) {
  const SignedIn ann = Player("Ann", 3);
  const std::string shouting(Limits::kTokenChars, 'F');
  struct Case {
    const char* what;
    Bytes bytes;
    ErrorCode error;
  } cases[] = {
      {"token in capitals", Encode(ClientMessage{ReportScore{shouting, kBoard, 1000}}),
       ErrorCode::BadToken},
      {"report without a token", Encode(ClientMessage{ReportScore{"", kBoard, 1000}}),
       ErrorCode::BadToken},
      {"token with SQL", Encode(ClientMessage{SignIn{"' OR 1=1 --", "Ann"}}), ErrorCode::BadToken},
      {"name with an escape", Encode(ClientMessage{SignIn{ann.token, "\x1b[2JAnn"}}),
       ErrorCode::BadNick},
      {"score past 32 bits", Encode(ClientMessage{ReportScore{ann.token, kBoard, 1LL << 40}}),
       ErrorCode::BadScore},
      {"a thousand entries", Encode(ClientMessage{GetLeaderboard{"", kBoard, 1000}}),
       ErrorCode::BadCount},
      {"no entries", Encode(ClientMessage{GetLeaderboard{"", kBoard, 0}}), ErrorCode::BadCount},
      {"board as an array", {0x94, 0x0a, 0xa0, 0x90, 0x01}, ErrorCode::Malformed},
      {"sign-in with one field", {0x92, 0x09, 0xa0}, ErrorCode::Malformed},
  };
  const ConnId c = Connect();
  int violations = 0;
  for (const Case& k : cases) {
    const Actions a = service.Receive(c, k.bytes, true, now);
    ASSERT_EQ(a.sends.size(), 1u) << k.what;
    const Decoded<ServerMessage> d = DecodeServer(*a.sends[0].bytes);
    ASSERT_TRUE(d.message && std::holds_alternative<Error>(*d.message)) << k.what;
    EXPECT_EQ(std::get<Error>(*d.message).code, k.error) << k.what;
    ++violations;
  }
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("violation"); }),
            violations);
  EXPECT_EQ(AskFor<Leaderboard>(c, GetLeaderboard{ann.token, kBoard, 5}).entries,
            (std::vector<LeaderboardEntry>{{1, "Ann", 3}}));
}

// A store that cannot be written answers ServiceFailed, never a false success.
TEST_F(AccountServiceTest, AFailingStoreIsReportedNotHidden) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("accounts-ro-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    AccountStore::OpenResult opened = AccountStore::Open(dir / AccountStore::kFileName);
    ASSERT_TRUE(opened) << opened.error;
    RoomService onDisk(
        matchmaker, Settings(), [](std::string_view) {}, opened.store.get());
    onDisk.Connect(1, "peer", now);
    const Actions first = onDisk.Receive(1, Encode(ClientMessage{SignIn{"", "Ann"}}), true, now);
    const SignedIn ann = std::get<SignedIn>(*DecodeServer(*first.sends.at(0).bytes).message);
    // Another process holds the write lock: every write is refused in time.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / AccountStore::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Actions report =
        onDisk.Receive(1, Encode(ClientMessage{ReportScore{ann.token, kBoard, 5}}), true, now);
    EXPECT_EQ(std::get<Error>(*DecodeServer(*report.sends.at(0).bytes).message),
              (Error{ErrorCode::ServiceFailed, 10}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
