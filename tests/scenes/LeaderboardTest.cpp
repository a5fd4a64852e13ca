// Sign-in, the win count and the leaderboard screen of the real menu scene,
// against a real room service on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "MenuSceneFixture.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Text.h"
#include "protocol/Validation.h"
#include "server/Glicko2.h"
#include "server/Server.h"
#include "services/AccountToken.h"
#include "services/LeaderboardScreen.h"
#include "support/ClosedUrl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// The room service on a free port, in memory, for the test's length.
class Service {
 public:
  // Every test player's machine is this one: loopback is one address.
  static server::ServiceSettings Players() {
    server::ServiceSettings s;
    s.accountAddressBurst = 50;
    return s;
  }

  explicit Service(server::ServiceSettings service = Players()) {
    server::ServerSettings settings;
    settings.port = 0;
    settings.service = service;
    server_ = std::make_unique<server::Server>(settings, SteadyMs, [](std::string_view) {});
    std::string error;
    const std::optional<std::string> bound = server_->Bind(error);
    EXPECT_TRUE(bound) << error;
    url_ = "ws://" + bound.value_or("127.0.0.1:1");
    thread_ = std::thread([this] { server_->Run(); });
  }
  ~Service() {
    server_->Stop();
    thread_.join();
  }
  const std::string& Url() const { return url_; }

 private:
  std::unique_ptr<server::Server> server_;
  std::string url_;
  std::thread thread_;
};

// Another player on a connection of its own, signed in to a new account or
// to the one `token` names.
class TestPlayer : public engine::RoomListener {
 public:
  TestPlayer(const std::string& url, const std::string& name, const std::string& token = "") {
    std::string error;
    client_.SetUrl(*engine::RoomUrl::Parse(url, error));
    client_.AddListener(*this);
    EXPECT_TRUE(client_.Connect());
    EXPECT_TRUE(PumpUntil([&] { return welcomed_; }));
    client_.Send(protocol::SignIn{token, name});
    EXPECT_TRUE(PumpUntil([&] { return in_.has_value(); }));
  }
  ~TestPlayer() override { client_.Disconnect(); }

  void Report(std::int64_t wins) {
    client_.Send(protocol::ReportScore{in_ ? in_->token : "", "cornerchess-wins01", wins});
    EXPECT_TRUE(PumpUntil([&] { return reported_; }));
  }
  // A rated match that ends as `loser` leaves it.
  static void Beats(TestPlayer& winner, TestPlayer& loser) {
    winner.ended_ = loser.ended_ = false;
    ASSERT_TRUE(winner.client_.CreateRoom(
        "Rated" + std::to_string(winner.in_->account) + "-" + std::to_string(loser.in_->account),
        {}));
    ASSERT_TRUE(winner.PumpUntil([&] { return winner.client_.InRoom(); }));
    ASSERT_TRUE(loser.client_.JoinRandomRoom());
    ASSERT_TRUE(loser.PumpUntil([&] { return loser.client_.InRoom(); }));
    ASSERT_TRUE(winner.PumpUntil([&] { return winner.entered_; }));
    loser.client_.LeaveRoom();
    ASSERT_TRUE(winner.PumpUntil([&] { return winner.ended_; }));
    winner.entered_ = false;
    winner.client_.LeaveRoom();
    for (TestPlayer* p : {&winner, &loser}) {
      ASSERT_TRUE(
          p->PumpUntil([p] { return p->client_.IsConnectedAndReady() && !p->client_.InRoom(); }));
    }
  }

  void OnConnectedToMaster() override { welcomed_ = true; }
  void OnPlayerEntered(const engine::RoomPlayer&) override { entered_ = true; }
  void OnOtherMessage(std::span<const std::uint8_t>, const protocol::ServerMessage* m) override {
    if (const auto* s = m ? std::get_if<protocol::SignedIn>(m) : nullptr) {
      in_ = *s;
    }
    reported_ = reported_ || (m && std::holds_alternative<protocol::ScoreReported>(*m));
    ended_ = ended_ || (m && std::holds_alternative<protocol::MatchEnded>(*m));
  }

 private:
  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < until) {
      client_.Pump(now_ += 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  engine::RoomClient client_;
  std::int64_t now_ = 0;
  std::optional<protocol::SignedIn> in_;
  bool welcomed_ = false, reported_ = false, entered_ = false, ended_ = false;
};

// Another player who signs in and reports `wins`.
void TestOtherPlayer(const std::string& url, const std::string& name, std::int64_t wins) {
  TestPlayer(url, name).Report(wins);
}

class LeaderboardTest : public MenuSceneFixture {
 protected:
  LeaderboardTest() {
    UIManager::m_SplashDisplayed() = true;
    engine->SetSettings(&settings);
    prefs->SetString("PLAYERDATA", "Ann:2");
  }

  void UseService(const std::string& url) { settings.Set("rooms", url); }

  // Runs frames until `done` or ten seconds of real time; the service's
  // answers come in on their own thread, between frames.
  bool RunUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (Clock::now() > until) {
        return false;
      }
      engine->Tick(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The menu, with the day's bonus popup (if any) put away.
  void OpenHome() {
    OpenMenu();
    if (Shown("DailyBonusPanel")) {
      Key("escape");
    }
    ASSERT_TRUE(Shown("MainPanel"));
    ASSERT_FALSE(Shown("DailyBonusPanel"));
  }

  bool Logged(const std::string& line) {
    return RunUntil([&] { return log.Contains(line); });
  }

  LeaderboardScreen& Screen() {
    return *engine->Find("LeaderboardScreen")->GetComponent<LeaderboardScreen>();
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  fs::path DataDir() const { return prefs->File().parent_path(); }

  // The position of `line` in the log, or -1.
  int Where(const std::string& line) const {
    const std::vector<std::string> lines = log.Snapshot();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == line) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  engine::Settings settings;
  engine::LogCapture log;
};

TEST_F(LeaderboardTest, TheStartSignsInAndReportsNoWinsAsZero) {
  Service service;
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("leaderboard update sucessfull"));
  ASSERT_TRUE(Logged("log in sucessfull "));
  EXPECT_LT(Where("instart gp"), Where("in leaderboard update"));
  EXPECT_LT(Where("in leaderboard update"), Where("update value is 0"));
  // LeaderboardManager's load came after the report on the same connection.
  ASSERT_TRUE(Logged("Received 1 scores"));
  EXPECT_TRUE(log.Contains("score 1: Ann 0"));
  // Its sign-in line names our account: the profile's name and the account number.
  bool named = false;
  for (const std::string& l : log.Snapshot()) {
    named =
        named || (l.starts_with("Username: Ann\nUser ID: ") && l.ends_with("\nIsUnderage: False"));
  }
  EXPECT_TRUE(named);
}

TEST_F(LeaderboardTest, SevenWinsAreReportedBeforeTheScreenShowsThem) {
  Service service;
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("leaderboard update sucessfull"));
  ASSERT_TRUE(Logged("Received 1 scores"));  // all the start had to say
  EXPECT_FALSE(Shown("LeaderboardPanel"));
  // Won since the start: the click reports before the screen loads.
  prefs->SetInt("totalwins", 7);
  log.Clear();
  Press("LeaderboardButton");
  EXPECT_TRUE(Shown("LeaderboardPanel"));
  EXPECT_GE(Where("in leaderboard ui see"), 0);
  EXPECT_LT(Where("in leaderboard ui see"), Where("in leaderboard update"));
  EXPECT_LT(Where("in leaderboard update"), Where("update value is 7"));
  ASSERT_TRUE(RunUntil([&] { return Screen().state() != LeaderboardScreen::State::Loading; }));
  ASSERT_EQ(Screen().state(), LeaderboardScreen::State::Shown);
  EXPECT_EQ(TextOf("LeaderboardRow1Rank"), "1");
  EXPECT_EQ(TextOf("LeaderboardRow1Name"), "Ann");
  EXPECT_EQ(TextOf("LeaderboardRow1Wins"), "7");
  EXPECT_FALSE(Shown("LeaderboardRow2"));
  EXPECT_EQ(TextOf("LeaderboardOwnRank"), "#1");
  EXPECT_EQ(TextOf("LeaderboardOwnName"), "You: Ann");
  EXPECT_EQ(TextOf("LeaderboardOwnWins"), "7");
  EXPECT_EQ(TextOf("LeaderboardTotal"), "1 player on the board");
  EXPECT_EQ(TextOf("LeaderboardStatus"), "");
  // Esc closes the screen and leaves the menu at home.
  Key("escape");
  EXPECT_FALSE(Shown("LeaderboardPanel"));
  EXPECT_TRUE(Shown("MainPanel"));
}

// The first start signs in before the player has chosen a name, and a
// profile may be renamed later: the board shows the name of the moment.
TEST_F(LeaderboardTest, ANameChangedAfterTheSignInIsTheOneTheBoardShows) {
  Service service;
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("leaderboard update sucessfull"));
  ASSERT_TRUE(Logged("Received 1 scores"));
  for (const char* name : {"Kim", "Lou"}) {
    SCOPED_TRACE(name);
    prefs->SetString("PLAYERDATA", std::string(name) + ":0");  // as the profile panel stores it
    Press("LeaderboardButton");
    ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
    EXPECT_EQ(TextOf("LeaderboardRow1Name"), name);
    EXPECT_EQ(TextOf("LeaderboardOwnName"), std::string("You: ") + name);
    EXPECT_EQ(TextOf("LeaderboardTotal"), "1 player on the board") << "one account, renamed";
    Key("escape");
  }
}

TEST_F(LeaderboardTest, TheScreenRanksOthersAndShowsTheOwnRankBelowTheTop) {
  Service service;
  UseService(service.Url());
  // Eleven other players, all ahead, signed in by their own connections.
  for (int i = 0; i < 11; ++i) {
    TestOtherPlayer(service.Url(), "P" + std::to_string(i), 20 - i);
  }
  prefs->SetInt("totalwins", 3);
  OpenHome();
  Press("LeaderboardButton");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(TextOf("LeaderboardRow1Name"), "P0");
  EXPECT_EQ(TextOf("LeaderboardRow1Wins"), "20");
  EXPECT_EQ(TextOf("LeaderboardRow10Name"), "P9");
  EXPECT_EQ(TextOf("LeaderboardOwnRank"), "#12");
  EXPECT_EQ(TextOf("LeaderboardOwnWins"), "3");
  EXPECT_EQ(TextOf("LeaderboardTotal"), "12 players on the board");
}

// A service that drops requests over its rate answers them unread; each
// still fails its own caller, and the rest keep their answers.
TEST_F(LeaderboardTest, ARequestDroppedOverTheRateFailsAloneAndTheNextOneWorks) {
  server::ServiceSettings strict = Service::Players();
  strict.messagesPerSecond = 0.5;
  strict.burst = 2;  // less than the start asks for
  Service service(strict);
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("log in sucessfull "));
  ASSERT_TRUE(Logged("Received 0 scores"));
  EXPECT_TRUE(log.Contains("games service refused a request: rate limited"));
  EXPECT_FALSE(log.Contains("games service: an answer that matches no request"));
  // Four seconds later the bucket holds two again: the click's report and load.
  std::this_thread::sleep_for(std::chrono::milliseconds(4100));
  Press("LeaderboardButton");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() != LeaderboardScreen::State::Loading; }));
  EXPECT_EQ(Screen().state(), LeaderboardScreen::State::Shown);
  EXPECT_EQ(TextOf("LeaderboardOwnName"), "You: Ann");
}

TEST_F(LeaderboardTest, TheTokenIsThePlayersAloneAndARepeatSignInKeepsTheAccount) {
  Service service;
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("log in sucessfull "));
  const fs::path file = DataDir() / AccountToken::kFileName;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::optional<std::string> token = AccountToken::Read(DataDir()).token;
  ASSERT_TRUE(token);
  std::string firstId;
  for (const std::string& l : log.Snapshot()) {
    EXPECT_EQ(l.find(*token), std::string::npos) << "the token reached the log";
    if (l.starts_with("Username: ")) {
      firstId = l;
    }
  }
  ASSERT_FALSE(firstId.empty());

  // Someone widened the file; the next menu load narrows it and keeps the account.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  log.Clear();
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  ASSERT_TRUE(Logged("log in sucessfull "));
  ASSERT_TRUE(Logged(firstId));
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(AccountToken::Read(DataDir()).token, token);
  for (const std::string& l : log.Snapshot()) {
    EXPECT_EQ(l.find(*token), std::string::npos) << "the token reached the log";
  }
}

TEST_F(LeaderboardTest, AServiceThatLostItsAccountsGivesANewOneAndTheOldTokenIsKept) {
  std::optional<std::string> before;
  {
    Service first;
    UseService(first.Url());
    OpenHome();
    ASSERT_TRUE(Logged("log in sucessfull "));
    before = AccountToken::Read(DataDir()).token;
    ASSERT_TRUE(before);
  }
  // The menu hears that the first service went away.
  const auto settle = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < settle) {
    engine->Tick(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Service second;
  UseService(second.Url());
  log.Clear();
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  ASSERT_TRUE(Logged("log in sucessfull "));
  ASSERT_TRUE(Logged("leaderboard update sucessfull"));
  const std::optional<std::string> after = AccountToken::Read(DataDir()).token;
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  std::ifstream kept(DataDir() / "games_account.unknown");
  std::string old;
  std::getline(kept, old);
  EXPECT_EQ(old, *before);
}

TEST_F(LeaderboardTest, WithNoServiceTheMenuGoesOnAndTheScreenSaysSo) {
  UseService(ClosedUrl());
  OpenHome();
  EXPECT_TRUE(Shown("MainPanel"));
  ASSERT_TRUE(Logged(" not successsfull "));
  ASSERT_TRUE(Logged("try again"));
  ASSERT_TRUE(Logged("Authentication failed"));
  ASSERT_TRUE(Logged("Received 0 scores"));

  Press("LeaderboardButton");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() != LeaderboardScreen::State::Loading; }));
  EXPECT_EQ(Screen().state(), LeaderboardScreen::State::Unreachable);
  EXPECT_EQ(TextOf("LeaderboardStatus"), LeaderboardScreen::kUnreachable);
  EXPECT_FALSE(Shown("LeaderboardRow1"));
  EXPECT_FALSE(Shown("LeaderboardOwn"));

  // The service comes up: TRY AGAIN reaches it.
  Service late;
  UseService(late.Url());
  Press("LeaderboardRetry");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_FALSE(Shown("LeaderboardRetry"));
  EXPECT_EQ(TextOf("LeaderboardStatus"), LeaderboardScreen::kEmpty);
  // The back button closes it.
  Press("LeaderboardBack");
  EXPECT_FALSE(Shown("LeaderboardPanel"));
}

TEST_F(LeaderboardTest, WithNoServiceTheRatingTabSaysSoToo) {
  UseService(ClosedUrl());
  OpenHome();
  ASSERT_TRUE(Logged("Received 0 scores"));
  Press("LeaderboardButton");
  Press("LeaderboardTabRating");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() != LeaderboardScreen::State::Loading; }));
  EXPECT_EQ(Screen().state(), LeaderboardScreen::State::Unreachable);
  EXPECT_EQ(TextOf("LeaderboardStatus"), LeaderboardScreen::kUnreachable);
  EXPECT_TRUE(Shown("LeaderboardRetry"));
  EXPECT_FALSE(Shown("LeaderboardRow1"));
  EXPECT_EQ(TextOf("LeaderboardTotal"), "");
}

TEST(LeaderboardRatingTest, ARatingIsMarkedWhileItsDeviationIs110OrMore) {
  const struct {
    std::int64_t rating, deviation;
    const char* shown;
  } cases[] = {{1500, 500, "1500?"}, {1742, 110, "1742?"}, {1742, 109, "1742"}, {987, 45, "987"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LeaderboardScreen::RatingText(c.rating, c.deviation), c.shown);
  }
}

// The ratings come from the service's own verdicts: the wins beside them are
// the matches it judged, whatever count the phone reports to the other tab.
TEST_F(LeaderboardTest, TheRatingTabShowsTheServicesRatingsAndTheWinsItCounted) {
  Service service;
  UseService(service.Url());
  OpenHome();
  ASSERT_TRUE(Logged("log in sucessfull "));
  const std::optional<std::string> token = AccountToken::Read(DataDir()).token;
  ASSERT_TRUE(token);
  {
    // The player's own account plays from a connection of its own.
    TestPlayer ann(service.Url(), "Ann", *token);
    TestPlayer kim(service.Url(), "Kim");
    TestPlayer lou(service.Url(), "Lou");
    TestPlayer::Beats(kim, lou);
    TestPlayer::Beats(kim, ann);
    TestPlayer::Beats(ann, lou);
  }
  // The same three rating periods by hand.
  using server::Glicko2;
  const auto play = [](Glicko2::Rating& winner, Glicko2::Rating& loser) {
    const Glicko2::Game won{loser, 1}, lost{winner, 0};
    winner = Glicko2::Update(winner, {&won, 1}, 0.75);
    loser = Glicko2::Update(loser, {&lost, 1}, 0.75);
  };
  Glicko2::Rating ann, kim, lou;
  play(kim, lou);
  play(kim, ann);
  play(ann, lou);
  ASSERT_GT(kim.rating, ann.rating);
  ASSERT_GT(ann.rating, lou.rating);
  const auto shown = [](const Glicko2::Rating& r) {
    return LeaderboardScreen::RatingText(std::llround(r.rating), std::llround(r.deviation));
  };

  prefs->SetInt("totalwins", 9);
  Press("LeaderboardButton");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(Screen().tab(), LeaderboardScreen::Tab::Wins);
  EXPECT_EQ(TextOf("LeaderboardRow1Wins"), "9");
  EXPECT_EQ(TextOf("LeaderboardHeadRating"), "");

  Press("LeaderboardTabRating");
  EXPECT_EQ(Screen().state(), LeaderboardScreen::State::Loading);
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(TextOf("LeaderboardSubtitle"), LeaderboardScreen::kRatingSubtitle);
  EXPECT_EQ(TextOf("LeaderboardHeadRating"), "RATING");
  const struct {
    const char* name;
    std::string rating;
    const char* wins;
  } rows[] = {{"Kim", shown(kim), "2"}, {"Ann", shown(ann), "1"}, {"Lou", shown(lou), "0"}};
  for (int i = 0; i < 3; ++i) {
    const std::string row = "LeaderboardRow" + std::to_string(i + 1);
    SCOPED_TRACE(row);
    EXPECT_EQ(TextOf(row + "Rank"), std::to_string(i + 1));
    EXPECT_EQ(TextOf(row + "Name"), rows[i].name);
    EXPECT_EQ(TextOf(row + "Rating"), rows[i].rating);
    EXPECT_EQ(TextOf(row + "Wins"), rows[i].wins);
  }
  EXPECT_TRUE(rows[0].rating.ends_with("?")) << "one period in, every deviation is still high";
  EXPECT_FALSE(Shown("LeaderboardRow4"));
  EXPECT_EQ(TextOf("LeaderboardOwnRank"), "#2");
  EXPECT_EQ(TextOf("LeaderboardOwnName"), "You: Ann");
  EXPECT_EQ(TextOf("LeaderboardOwnRating"), shown(ann));
  EXPECT_EQ(TextOf("LeaderboardOwnWins"), "1");
  EXPECT_EQ(TextOf("LeaderboardTotal"), "3 rated players; ? while a rating is still new");

  // Closed and opened again, it comes back on the tab it showed.
  Key("escape");
  Press("LeaderboardButton");
  EXPECT_EQ(Screen().tab(), LeaderboardScreen::Tab::Rating);
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(TextOf("LeaderboardRow1Name"), "Kim");
  Press("LeaderboardTabWins");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(TextOf("LeaderboardRow1Name"), "Ann");
  EXPECT_EQ(TextOf("LeaderboardRow1Rating"), "");
  EXPECT_FALSE(Shown("LeaderboardRow2")) << "the others reported no wins";
}

// A rating tab opened by a player without a rated match yet.
TEST_F(LeaderboardTest, TheRatingTabOfANewServiceSaysThatNobodyIsRated) {
  Service service;
  UseService(service.Url());
  OpenHome();
  Press("LeaderboardButton");
  Press("LeaderboardTabRating");
  ASSERT_TRUE(RunUntil([&] { return Screen().state() == LeaderboardScreen::State::Shown; }));
  EXPECT_EQ(TextOf("LeaderboardStatus"), LeaderboardScreen::kNoRatings);
  EXPECT_FALSE(Shown("LeaderboardRow1"));
  EXPECT_FALSE(Shown("LeaderboardOwn"));
  EXPECT_EQ(TextOf("LeaderboardTotal"), "");
}

}  // namespace
