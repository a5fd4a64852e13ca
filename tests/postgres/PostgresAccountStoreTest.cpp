// The PostgreSQL account store's own cases: its schema's version, a lost
// connection, and service processes sharing one database.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <mutex>
#include <regex>
#include <vector>

#include "postgres/PostgresCluster.h"
#include "server/PostgresAccountStore.h"
#include "server/TestClient.h"
#include "support/ChildProcess.h"
#include "support/MoveCallArgs.h"

namespace server {
namespace {

using namespace protocol;

struct Lines {
  std::mutex mutex;
  std::vector<std::string> lines;
  PostgresAccountStore::Log Log() {
    return [this](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
  }
  std::string All() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const std::string& l : lines) {
      all += l + "\n";
    }
    return all;
  }
};

TEST(PostgresAccountStore, MakesAVersionedSchemaOnceAndRefusesANewerOrAForeignOne) {
  CC_NEED_POSTGRES();
  PostgresCluster& pg = PostgresCluster::Get();
  const std::string url = pg.Url(pg.NewDatabase());
  {
    AccountStore::OpenResult first = PostgresAccountStore::Open(url, {});
    ASSERT_TRUE(first) << first.error;
    ASSERT_TRUE(first.store->Create(*Tokens::HashOf("ann"), "Ann"));
  }
  AccountStore::OpenResult again = PostgresAccountStore::Open(url, {});
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.store->AccountCount(), 1u);
  again.store.reset();
  EXPECT_EQ(PostgresCluster::Run(url, "SELECT string_agg(version::text, ',') FROM schema_version"),
            "1");

  PostgresCluster::Run(url, "UPDATE schema_version SET version = 2");
  const AccountStore::OpenResult newer = PostgresAccountStore::Open(url, {});
  EXPECT_FALSE(newer);
  EXPECT_NE(newer.error.find("version 2, this service knows version 1 (a newer service"),
            std::string::npos)
      << newer.error;
  EXPECT_EQ(newer.error.find("hunter2"), std::string::npos) << newer.error;
  EXPECT_EQ(PostgresCluster::Run(url, "SELECT COUNT(*) FROM accounts"), "1") << "left as it was";

  const std::string foreign = pg.Url(pg.NewDatabase());
  PostgresCluster::Run(foreign, "CREATE TABLE accounts(x INTEGER)");
  const AccountStore::OpenResult theirs = PostgresAccountStore::Open(foreign, {});
  EXPECT_FALSE(theirs);
  EXPECT_NE(theirs.error.find("cannot use PostgreSQL at 127.0.0.1:" + pg.Port()), std::string::npos)
      << theirs.error;
  EXPECT_EQ(PostgresCluster::Run(foreign,
                                 "SELECT COUNT(*) FROM pg_tables WHERE tablename IN "
                                 "('schema_version', 'scores')"),
            "0")
      << "a refused database is left as it was";
}

TEST(PostgresAccountStore, ALostConnectionIsReportedRetriedAndRefusesWhileDown) {
  CC_NEED_POSTGRES();
  PostgresCluster& pg = PostgresCluster::Get();
  const std::string db = pg.NewDatabase();
  Lines log;
  AccountStore::OpenResult opened = PostgresAccountStore::Open(pg.Url(db), log.Log());
  ASSERT_TRUE(opened) << opened.error;
  AccountStore& store = *opened.store;
  const Tokens::Hash ann = *Tokens::HashOf("ann");
  ASSERT_TRUE(store.Create(ann, "Ann"));
  const std::string kill =
      "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" + db +
      "' AND pid <> pg_backend_pid()";

  // Dropped by the server: the next request reconnects and is answered.
  EXPECT_EQ(PostgresCluster::Run(pg.Url("postgres"), kill), "1");
  const auto found = store.Find(ann);
  EXPECT_TRUE(found.ok && found.value);
  EXPECT_NE(log.All().find("PostgreSQL at 127.0.0.1:" + pg.Port() + "/" + db + " lost"),
            std::string::npos)
      << log.All();
  EXPECT_NE(log.All().find("connected again"), std::string::npos) << log.All();

  // Down for a while: every request fails, none is guessed at, and the
  // loss is reported once.
  PostgresCluster::Run(pg.Url("postgres"), "ALTER DATABASE " + db + " ALLOW_CONNECTIONS false");
  PostgresCluster::Run(pg.Url("postgres"), kill);
  log.lines.clear();
  EXPECT_FALSE(store.Find(ann).ok);
  EXPECT_FALSE(store.Create(*Tokens::HashOf("bob"), "Bob"));
  EXPECT_FALSE(store.RatingOf(1).ok);
  EXPECT_FALSE(store.Top("wins", 5, std::nullopt));
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), log.lines.at(0)), 1) << log.All();
  PostgresCluster::Run(pg.Url("postgres"), "ALTER DATABASE " + db + " ALLOW_CONNECTIONS true");
  EXPECT_TRUE(store.Find(ann).value);
  EXPECT_EQ(store.AccountCount(), 1u);
  EXPECT_EQ(log.All().find("hunter2"), std::string::npos) << log.All();
}

// The cornerchess-rooms program on a database, its log on a pipe.
class Service : public ChildProcess {
 public:
  explicit Service(const std::string& url)
      : ChildProcess({CORNERCHESS_ROOMS_BIN, "--listen", "127.0.0.1:0", "--database", url}, {},
                     true) {
    const std::string ready = Line();
    std::smatch m;
    EXPECT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        << ready << Err();
    port_ = m.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(m[1]));
  }
  std::uint16_t Port() const { return port_; }
  // Stops it and answers its log.
  std::string Stop() {
    Signal(SIGTERM);
    EXPECT_EQ(Wait(), 0);
    return Err();
  }

 private:
  std::uint16_t port_ = 0;
};

std::unique_ptr<TestClient> SignedInAs(const Service& s, const std::string& token,
                                       const std::string& name, SignedIn* out) {
  auto c = std::make_unique<TestClient>(s.Port());
  EXPECT_TRUE(c->Open());
  c->Expect<Welcome>();
  c->Send(SetPlayer{name, {}});
  c->Send(SignIn{token, name});
  *out = c->Expect<SignedIn>();
  return c;
}

TEST(PostgresAccountStore, ServiceProcessesShareAccountsScoresAndRatingsAcrossRestarts) {
  CC_NEED_POSTGRES();
  PostgresCluster& pg = PostgresCluster::Get();
  const std::string db = pg.NewDatabase();
  const std::string board = "cornerchess-wins01";
  auto one = std::make_unique<Service>(pg.Url(db));
  Service two(pg.Url(db));
  ASSERT_TRUE(one->Port() && two.Port());

  // Ann and Bob make their accounts through different processes, then play
  // a rated match on the first: Ann's garbage move loses it.
  SignedIn ann, bob;
  auto annOnOne = SignedInAs(*one, "", "Ann", &ann);
  auto bobOnTwo = SignedInAs(two, "", "Bob", &bob);
  bobOnTwo->Send(ReportScore{bob.token, board, 4});
  EXPECT_EQ(bobOnTwo->Expect<ScoreReported>(), (ScoreReported{board, 4}));
  SignedIn bobAgain;
  auto bobOnOne = SignedInAs(*one, bob.token, "Bob", &bobAgain);
  EXPECT_EQ(bobAgain, bob) << "one account whichever process is asked";
  annOnOne->Send(CreateRoom{"Room1", 2, true, true});
  annOnOne->Expect<Joined>();
  bobOnOne->Send(JoinRandom{});
  bobOnOne->Expect<Joined>();
  bobOnOne->Expect<Seat>();
  annOnOne->Expect<PlayerEntered>();
  annOnOne->Expect<Seat>();
  const KnightShuffle line(rules::Position::Initial());
  rules::Position start = rules::Position::Initial();
  Value::Array garbage = MoveCallArgs(start, line.At(0));
  garbage[2] = Bytes{0x00, 0x01, 0xde, 0xad};
  annOnOne->Send(Call{Target::Others, "RPC_MoveOpponentpiece", garbage});
  EXPECT_EQ(bobOnOne->Expect<MatchEnded>().winner, 2u);

  const auto ask = [&](const Service& s) {
    SignedIn me;
    auto c = SignedInAs(s, ann.token, "Ann", &me);
    EXPECT_EQ(me, ann);
    c->Send(GetLeaderboard{ann.token, board, 10});
    const Leaderboard top = c->Expect<Leaderboard>();
    c->Send(GetRatings{ann.token, 10});
    return std::make_pair(top, c->Expect<Ratings>());
  };
  const auto fromOne = ask(*one);
  EXPECT_EQ(fromOne.first.total, 1u);
  ASSERT_EQ(fromOne.second.entries.size(), 2u);
  EXPECT_EQ(fromOne.second.entries[0].name, "Bob");
  EXPECT_EQ(fromOne.second.entries[0].wins, 1);
  EXPECT_EQ(ask(two), fromOne);

  // Every process restarted: the same accounts, scores and ratings.
  annOnOne.reset();
  bobOnOne.reset();
  bobOnTwo.reset();
  const std::string log = one->Stop() + two.Stop();
  EXPECT_NE(log.find("accounts kept in PostgreSQL at 127.0.0.1:" + pg.Port() + "/" + db),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  one = std::make_unique<Service>(pg.Url(db));
  EXPECT_EQ(ask(*one), fromOne);
  one->Stop();
}

// Three processes on one database are one service to their players: whichever
// process makes an account, takes a score or runs a match, every process gives
// every player the same boards, and so do three new processes after all stop.
TEST(PostgresAccountStore, ThreeServiceProcessesAreOneServiceAndKeepItAllWhenAllRestart) {
  CC_NEED_POSTGRES();
  PostgresCluster& pg = PostgresCluster::Get();
  const std::string url = pg.Url(pg.NewDatabase());
  const std::string board = "cornerchess-wins01";
  std::vector<std::unique_ptr<Service>> fleet;
  const auto startFleet = [&] {
    fleet.clear();
    for (int i = 0; i < 3; ++i) {
      fleet.push_back(std::make_unique<Service>(url));
    }
  };
  startFleet();
  ASSERT_TRUE(fleet[0]->Port() && fleet[1]->Port() && fleet[2]->Port());

  // Each player's account is made by a different process, and each reports
  // its score through yet another.
  const std::vector<std::string> names = {"Ann", "Bob", "Cid"};
  const std::vector<std::int64_t> scores = {5, 4, 7};
  std::vector<SignedIn> players(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SignedInAs(*fleet[i], "", names[i], &players[i]);
    SignedIn again;
    auto c = SignedInAs(*fleet[(i + 1) % 3], players[i].token, names[i], &again);
    EXPECT_EQ(again, players[i]) << "one account whichever process is asked";
    c->Send(ReportScore{players[i].token, board, scores[i]});
    EXPECT_EQ(c->Expect<ScoreReported>(), (ScoreReported{board, scores[i]}));
  }

  // Two rated matches on two processes other than where their players'
  // accounts were made: the room's maker moves garbage first and loses.
  const auto loseOn = [&](const Service& s, std::size_t loser, std::size_t winner) {
    SignedIn me;
    auto l = SignedInAs(s, players[loser].token, names[loser], &me);
    auto w = SignedInAs(s, players[winner].token, names[winner], &me);
    l->Send(CreateRoom{"Room" + names[loser], 2, true, true});
    l->Expect<Joined>();
    w->Send(JoinRandom{});
    w->Expect<Joined>();
    w->Expect<Seat>();
    l->Expect<PlayerEntered>();
    l->Expect<Seat>();
    const KnightShuffle line(rules::Position::Initial());
    rules::Position start = rules::Position::Initial();
    Value::Array garbage = MoveCallArgs(start, line.At(0));
    garbage[2] = Bytes{0x00, 0x01, 0xde, 0xad};
    l->Send(Call{Target::Others, "RPC_MoveOpponentpiece", garbage});
    EXPECT_EQ(w->Expect<MatchEnded>().winner, 2u);
    EXPECT_EQ(l->Expect<MatchEnded>().winner, 2u);
  };
  loseOn(*fleet[2], 0, 1);  // Ann loses to Bob
  loseOn(*fleet[1], 2, 0);  // Cid loses to Ann

  // Every player's whole answers, asked through every process.
  using Answers = std::vector<std::pair<Leaderboard, Ratings>>;
  const auto askAll = [&](const Service& s) {
    Answers all;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SignedIn me;
      auto c = SignedInAs(s, players[i].token, names[i], &me);
      EXPECT_EQ(me, players[i]) << names[i] << " signs in as the same account";
      c->Send(GetLeaderboard{players[i].token, board, 10});
      const Leaderboard top = c->Expect<Leaderboard>();
      c->Send(GetRatings{players[i].token, 10});
      all.emplace_back(top, c->Expect<Ratings>());
    }
    return all;
  };
  const Answers first = askAll(*fleet[0]);
  ASSERT_EQ(first.size(), 3u);
  const Leaderboard& top = first[0].first;
  EXPECT_EQ(top.total, 3u);
  EXPECT_EQ(top.entries,
            (std::vector<LeaderboardEntry>{{1, "Cid", 7}, {2, "Ann", 5}, {3, "Bob", 4}}));
  EXPECT_EQ(top.own, (std::vector<LeaderboardEntry>{{2, "Ann", 5}}));
  const Ratings& ratings = first[0].second;
  EXPECT_EQ(ratings.total, 3u);
  ASSERT_EQ(ratings.entries.size(), 3u);
  std::map<std::string, std::int64_t> wins;
  for (const RatingEntry& e : ratings.entries) {
    wins[e.name] = e.wins;
  }
  EXPECT_EQ(wins, (std::map<std::string, std::int64_t>{{"Ann", 1}, {"Bob", 1}, {"Cid", 0}}));
  EXPECT_EQ(ratings.entries.back().name, "Cid") << "lost its only match";
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(first[i].second.own.size(), 1u);
    EXPECT_EQ(first[i].second.own[0].name, names[i]);
  }
  EXPECT_EQ(askAll(*fleet[1]), first);
  EXPECT_EQ(askAll(*fleet[2]), first);

  // Every process stopped, three new ones started: nothing lost.
  for (auto& s : fleet) {
    s->Stop();
  }
  startFleet();
  for (const auto& s : fleet) {
    EXPECT_EQ(askAll(*s), first);
  }
  for (auto& s : fleet) {
    s->Stop();
  }
}

// While its database is unreachable the service makes no account and says why
// in its log; once it is back the same process serves sign-ins again.
TEST(PostgresAccountStore, AServiceRefusesSignInsWhileItsDatabaseIsDown) {
  CC_NEED_POSTGRES();
  PostgresCluster& pg = PostgresCluster::Get();
  const std::string db = pg.NewDatabase();
  Service service(pg.Url(db));
  SignedIn ann;
  auto annOn = SignedInAs(service, "", "Ann", &ann);
  PostgresCluster::Run(pg.Url("postgres"), "ALTER DATABASE " + db + " ALLOW_CONNECTIONS false");
  PostgresCluster::Run(
      pg.Url("postgres"),
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db + "'");
  const auto kind = static_cast<std::uint8_t>(Kind::SignIn);
  auto bob = std::make_unique<TestClient>(service.Port());
  ASSERT_TRUE(bob->Open());
  bob->Expect<Welcome>();
  bob->Send(SignIn{"", "Bob"});
  EXPECT_EQ(bob->Expect<Error>(), (Error{ErrorCode::ServiceFailed, kind}));
  annOn->Send(SignIn{ann.token, "Ann"});
  EXPECT_EQ(annOn->Expect<Error>(), (Error{ErrorCode::ServiceFailed, kind}));

  PostgresCluster::Run(pg.Url("postgres"), "ALTER DATABASE " + db + " ALLOW_CONNECTIONS true");
  annOn->Send(SignIn{ann.token, "Ann"});
  EXPECT_EQ(annOn->Expect<SignedIn>(), ann);
  annOn.reset();
  bob.reset();
  const std::string log = service.Stop();
  EXPECT_NE(log.find("PostgreSQL at 127.0.0.1:" + pg.Port() + "/" + db + " lost"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("connected again"), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  EXPECT_EQ(PostgresCluster::Run(pg.Url(db), "SELECT COUNT(*) FROM accounts"), "1");
}

TEST(PostgresAccountStore, AServiceWithoutItsDatabaseDoesNotStartAndKeepsThePasswordToItself) {
  ChildProcess p({CORNERCHESS_ROOMS_BIN, "--listen", "127.0.0.1:0", "--database",
                  "postgresql://cornerchess:hunter2@127.0.0.1:1/nowhere?connect_timeout=2"},
                 {}, true);
  EXPECT_EQ(p.Line(), "");
  EXPECT_EQ(p.Wait(), 1);
  const std::string err = p.Err();
  EXPECT_NE(err.find("cannot connect to PostgreSQL"), std::string::npos) << err;
  EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace server
