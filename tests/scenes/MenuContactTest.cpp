// The contact panel as a player fills it in: the mail link that SEND hands to
// the system, and nothing at all when the scene leaves SEND switched off.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "engine/Settings.h"
#include "engine/ui/InputField.h"
#include "services/Emailer.h"

namespace {

class MenuContactTest : public MenuSceneFixture {
 protected:
  MenuContactTest() {
    settings.Set("mail_receiver", "help@cornerchess.example");
    engine->SetSettings(&settings);
    prefs->SetString("PLAYERDATA", "Ann:0");
    prefs->SetString("logintime", "-8584035868854775808");
  }
  ~MenuContactTest() override { engine->SetSettings(nullptr); }

  void OpenHome() {
    OpenMenu();
    Press("DailyBonusCollect");  // today's bonus is offered first
    ASSERT_TRUE(Shown("MainPanel"));
  }

  void FillIn() {
    ASSERT_TRUE(Shown("ContactUsPanel"));
    Press("ContactSubject");
    Type("Pawn + king?");
    Key("return");  // ends the subject's edit
    Press("ContactMessage");
    Type("Hi & thanks.");
    Key("return");  // a new line in the message
    Type("Caf\xc3\xa9 100%");
  }

  std::vector<std::string> OpenedUrls() {
    std::vector<std::string> urls;
    for (const engine::PlatformRequest& r : engine->TakeRequests()) {
      if (r.kind == engine::PlatformRequest::Kind::OpenUrl) {
        urls.push_back(r.url);
      }
    }
    return urls;
  }

  engine::Settings settings;
};

TEST_F(MenuContactTest, SendOpensTheMailLinkWithTheTypedSubjectAndMessage) {
  OpenHome();
  Press("ContactButton");
  FillIn();
  EXPECT_EQ(engine->Find("ContactMessage")->GetComponent<engine::InputField>()->text(),
            "Hi & thanks.\nCaf\xc3\xa9 100%");
  EXPECT_TRUE(OpenedUrls().empty()) << "typing sends nothing";
  Press("ContactSubmit");
  EXPECT_EQ(OpenedUrls(),
            std::vector<std::string>{"mailto:help@cornerchess.example?subject=Pawn%20%2B%20king%3F"
                                     "&body=Hi%20%26%20thanks.%0D%0ACaf%C3%A9%20100%25"});
  EXPECT_TRUE(Shown("ContactUsPanel")) << "the form stays for another go";
}

TEST_F(MenuContactTest, WithSendDirectUnsetSendDoesNothing) {
  OpenHome();
  Press("ContactButton");
  engine->Find("ContactUsPanel")->GetComponent<Emailer>()->sendDirect = false;
  FillIn();
  Press("ContactSubmit");
  EXPECT_TRUE(OpenedUrls().empty());
  EXPECT_TRUE(Shown("ContactUsPanel"));
}

}  // namespace
