// The advertising package: its game id, starting once, and where the id comes from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/AdvertService.h"
#include "services/AdvertSettings.h"
#include "services/Advertisement.h"
#include "support/TempDir.h"

namespace {

TEST(AdvertisementTest, AGameIdIsExactlySevenAsciiDigits) {
  const struct {
    const char* id;
    bool valid;
  } cases[] = {
      {"1234567", true},
      {"0000000", true},
      {"123456", false},
      {"12345678", false},
      {"", false},
      {"12a4567", false},
      {" 1234567", false},
      {"1234567 ", false},
      {"-123456", false},
      {"+123456", false},
      {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4", false},
      {"123\n567", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Advertisement::IsGameId(c.id), c.valid) << '"' << c.id << '"';
  }
}

TEST(AdvertisementTest, AWrongIdLeavesAdvertsOffAndSaysSo) {
  engine::Engine e;
  engine::LogCapture log;
  EXPECT_FALSE(Advertisement::Initialize("12345", true));
  EXPECT_FALSE(Advertisement::isInitialized());
  EXPECT_TRUE(log.Contains("adverts are off: the advert game id \"12345\" is not seven digits"));
  Advertisement::Show();
  e.Tick(0);
  EXPECT_FALSE(Advertisement::isShowing());
  EXPECT_EQ(e.Find("HouseAdvert"), nullptr);
  EXPECT_TRUE(log.Contains("no advert shown: adverts were not started"));

  // A right one later still starts the package.
  EXPECT_TRUE(Advertisement::Initialize("7654321", true));
  Advertisement::Show();
  EXPECT_TRUE(Advertisement::isShowing());
}

TEST(AdvertisementTest, StartingAgainChangesNothingAndShowingAgainStacksNothing) {
  engine::Engine e;
  engine::LogCapture log;
  ASSERT_TRUE(Advertisement::Initialize("1234567", true));
  EXPECT_TRUE(Advertisement::Initialize("1234567", true));
  EXPECT_TRUE(Advertisement::Initialize("7654321", false));
  e.Tick(0);
  EXPECT_EQ(e.FindObjectsOfType<AdvertService>().size(), 1u);
  EXPECT_EQ(AdvertService::Of(e, false)->gameId, "1234567");
  EXPECT_TRUE(AdvertService::Of(e, false)->testMode);
  EXPECT_TRUE(log.Lines().empty()) << "a start is quiet, and so is the next";

  Advertisement::Show();
  Advertisement::Show();
  e.Tick(0);
  EXPECT_EQ(e.FindAll("HouseAdvert").size(), 1u);
}

TEST(AdvertisementTest, WithoutTestModeThereIsNothingToShow) {
  engine::Engine e;
  engine::LogCapture log;
  ASSERT_TRUE(Advertisement::Initialize("1234567", false));
  Advertisement::Show();
  EXPECT_FALSE(Advertisement::isShowing());
  EXPECT_TRUE(log.Contains("no advert shown: there is no advert network here, only test mode"));
}

class AdvertSettingsTest : public ::testing::Test {
 protected:
  void WriteSettings(const std::string& text) {
    std::ofstream(dir.path() / AdvertSettings::kFileName) << text;
  }
  std::string GameId() {
    return AdvertSettings::GameId(
        dir.path(), [this](const char* name) -> std::optional<std::string> {
          auto it = env.find(name);
          return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
  }

  TempDir dir;
  std::map<std::string, std::string> env;
};

TEST_F(AdvertSettingsTest, TheEnvironmentThenTheSettingsFileThenOurOwnTestId) {
  EXPECT_EQ(GameId(), AdvertSettings::kDefaultGameId) << "no file, no variable";

  WriteSettings(
      "# account settings\n"
      "[adverts]\n"
      "; advert_game_id = 1111111\n"
      "advert_game_idx = 2222222\n"
      "  advert_game_id =  3456789 \r\n"
      "advert_game_id = 9999999\n");
  EXPECT_EQ(GameId(), "3456789") << "the first line of the key, trimmed; comments skipped";

  env[AdvertSettings::kEnvironment] = "";
  EXPECT_EQ(GameId(), "3456789") << "an empty variable counts as unset";
  env[AdvertSettings::kEnvironment] = "7000001";
  EXPECT_EQ(GameId(), "7000001");

  env.clear();
  WriteSettings("advert_game_id = 12ab\n");
  EXPECT_EQ(GameId(), "12ab") << "handed on as found: the package refuses it, with a line";
  WriteSettings("mail_server = smtp.example.org\n");
  EXPECT_EQ(GameId(), AdvertSettings::kDefaultGameId);
}

}  // namespace
