// The match plays the sounds our code made, not stand-ins known by length.
#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "scenes/MatchSceneFixture.h"
#include "scenes/Sounds.h"

namespace {

class SceneSoundsTest : public MatchSceneFixture {};

TEST_F(SceneSoundsTest, TheMatchPicksUpEveryMadeClip) {
  RegisterSounds(engine->resources());
  GamePlayManager& gm = OpenMatch();
  const std::shared_ptr<engine::AudioClip> clips[] = {
      gm.pieceMove,      gm.pieceKill,   gm.checkSound,  gm.checkMateSound,
      gm.promotionSound, gm.winnerSound, gm.tavernMusic, gm.parkMusic};
  for (const auto& clip : clips) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    EXPECT_FALSE(clip->samples.empty());
    EXPECT_GT(clip->sampleRate, 0);
    EXPECT_DOUBLE_EQ(clip->length, static_cast<double>(clip->samples.size()) / clip->sampleRate);
  }
  // The tavern, the environment of a first run, is what the music player plays.
  EXPECT_EQ(gm.mainMusic->clip(), gm.tavernMusic);
  EXPECT_TRUE(gm.mainMusic->isPlaying());
  for (const char* path : {"Audio/Battle", "Audio/Loser", "Audio/MenuClick", "Audio/Back",
                           "Audio/Play", "Audio/Scroll", "Audio/Select"}) {
    const auto clip = engine->resources().Load<engine::AudioClip>(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_FALSE(clip->samples.empty()) << path;
  }
}

}  // namespace
