// The low clock in the real match scene: red from 30 s left, the running
// clock beating each second, a tick for each of its last ten seconds; and the
// clock texts it reads.
#include <optional>
#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/ui/Text.h"
#include "match/LowClock.h"

namespace {

// Hears which clips start.
class Ears : public engine::AudioDevice {
 public:
  void StartVoice(const engine::VoiceStart& start) override { heard.push_back(start.clip->name); }
  void StopVoice(engine::VoiceId) override {}
  void PauseVoice(engine::VoiceId, bool) override {}
  void SetVoiceVolume(engine::VoiceId, float, bool) override {}
  void SetVoiceLoop(engine::VoiceId, bool) override {}
  int Ticks() const { return static_cast<int>(std::count(heard.begin(), heard.end(), kTick)); }

  static constexpr const char* kTick = "Audio/ClockTick";
  std::vector<std::string> heard;
};

class LowClockTest : public MatchPlayFixture {
 protected:
  engine::Text& Clock(GamePlayManager& gm, int i) { return *gm.m_TimerValue[i]; }
  Ears ears;
};

TEST_F(LowClockTest, TheLastThirtySecondsAreRedAndTheLastTenTick) {
  auto& gm = OpenPlayedMatch();
  engine->SetAudioDevice(&ears);
  const engine::Color normal = Clock(gm, 0).color;
  const int size = Clock(gm, 0).fontSize;
  gm.playerRemainingTime = 31'800;
  Wait(0.5, 1.0 / 60);
  EXPECT_EQ(Clock(gm, 0).text, "00:31");
  EXPECT_EQ(Clock(gm, 0).color, normal);

  Wait(0.4, 1.0 / 60);  // 00:30 now
  EXPECT_EQ(Clock(gm, 0).color, LowClock::kRed);
  EXPECT_GT(Clock(gm, 0).fontSize, size) << "the second's beat";
  Wait(0.6, 1.0 / 60);
  EXPECT_EQ(Clock(gm, 0).fontSize, size) << "back to its size within half a second";
  EXPECT_EQ(Clock(gm, 1).color, normal) << "the other clock has time";
  EXPECT_EQ(ears.Ticks(), 0);

  gm.playerRemainingTime = 10'500;
  Wait(0.6, 1.0 / 60);
  EXPECT_EQ(Clock(gm, 0).text, "00:09");
  EXPECT_EQ(ears.Ticks(), 2) << "00:10 and 00:09";
  Wait(3, 1.0 / 60);
  EXPECT_EQ(ears.Ticks(), 5);

  // The turn passes: the player's clock stands, red and still; black's runs.
  PlayWhite(gm, 3, 3, 3, 4);
  Wait(2, 1.0 / 60);
  EXPECT_EQ(ears.Ticks(), 5);
  EXPECT_EQ(Clock(gm, 0).color, LowClock::kRed);
  EXPECT_EQ(Clock(gm, 0).fontSize, size);
  engine->SetAudioDevice(nullptr);
}

TEST_F(LowClockTest, ItReadsOnlyClockTexts) {
  const struct {
    const char* text;
    std::optional<int> seconds;
  } cases[] = {{"10:00", 600},          {"00:30", 30},         {"00:00", 0},
               {"123:05", 7385},        {"", std::nullopt},    {"0:7", std::nullopt},
               {"00:60", std::nullopt}, {":30", std::nullopt}, {"ab:cd", std::nullopt},
               {"00:3x", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(LowClock::SecondsShown(c.text), c.seconds) << c.text;
  }
}

}  // namespace
