// PLAY ONLINE with no room service to reach, through the real room client
// over a loopback port that refuses the connection.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "MenuSceneFixture.h"
#include "engine/net/RoomClient.h"
#include "engine/net/RoomUrl.h"
#include "engine/ui/Text.h"
#include "support/ClosedUrl.h"

namespace {

class OnlineUnreachableTest : public MenuSceneFixture {
 protected:
  OnlineUnreachableTest() {
    std::string error;
    client.SetUrl(*engine::RoomUrl::Parse(ClosedUrl(), error));
    client.Attach(*engine);
    prefs->SetString("PLAYERDATA", "Ann:2");
  }
  ~OnlineUnreachableTest() override {
    // As the game does: the client stops being pumped, the world (and its
    // online controller) goes, then the client.
    client.Detach();
    engine.reset();
  }

  // Frames until `done` or ten seconds of real time: the refusal comes on
  // the client's own thread.
  bool RunUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      engine->Tick(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }

  engine::RoomClient client;
};

TEST_F(OnlineUnreachableTest, PlayOnlineSaysAtOnceThatTheServiceCannotBeReachedAndTriesAgain) {
  ASSERT_TRUE(engine->LoadScene(kLoaderScene));
  Run(1.2);
  Run(3.5);  // the menu's intro
  if (Shown("DailyBonusCollect")) {
    Press("DailyBonusCollect");
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "PLAY ONLINE" : "TRY AGAIN");
    Press(attempt == 0 ? "PlayOnlineButton" : "WaitingRetry");
    ASSERT_TRUE(Shown("GameWaitingPanel"));
    EXPECT_TRUE(Shown("Searching"));
    EXPECT_FALSE(Shown("ServiceUnreachable"));
    const auto start = engine->time();
    ASSERT_TRUE(RunUntil([&] { return Shown("ServiceUnreachable"); }));
    EXPECT_LT(engine->time() - start, 5) << "seconds, not the two minutes of the countdown";
    EXPECT_FALSE(Shown("Searching"));
    EXPECT_EQ(TextOf("ServiceUnreachableText"), "Could not reach the room service.");
    EXPECT_TRUE(Shown("WaitingRetry"));
    const std::string countdown = TextOf("WaitingTimer");
    Run(3);
    EXPECT_EQ(TextOf("WaitingTimer"), countdown) << "the countdown stopped with the search";
    EXPECT_FALSE(Shown("UniPopup"));
  }
  Press("WaitingExit");
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(prefs->HasKey("STAT")) << "no match, no loss";
}

}  // namespace
