// The advertising package: its game id, starting once, and where the id comes from.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/AdvertService.h"
#include "services/AdvertSettings.h"
#include "services/Advertisement.h"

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
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].find("adverts are off: the advert game id is not seven digits"), 0u);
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

TEST(AdvertSettingsTest, TheAccountSettingElseOurOwnTestId) {
  engine::Settings settings;
  EXPECT_EQ(AdvertSettings::GameId(settings), AdvertSettings::kDefaultGameId);
  EXPECT_TRUE(Advertisement::IsGameId(AdvertSettings::kDefaultGameId));
  settings.Set(AdvertSettings::kKey, "7000001");
  EXPECT_EQ(AdvertSettings::GameId(settings), "7000001");
  settings.Set(AdvertSettings::kKey, "12ab");
  EXPECT_EQ(AdvertSettings::GameId(settings), "12ab") << "handed on for the package to refuse";
}

}  // namespace
