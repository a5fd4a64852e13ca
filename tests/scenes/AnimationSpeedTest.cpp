// The animation speed setting in the real match scene: how long a piece takes
// to reach its square at each pace, and the knight's hop, which stays.
#include <string>

#include "MatchPlayFixture.h"
#include "presentation/AnimationSpeed.h"
#include "rules/ChessPiece.h"

namespace {

class AnimationSpeedTest : public MatchPlayFixture {
 protected:
  // Frames of 1/60 s until the piece stands on its target.
  int FramesToSettle(const ChessPiece* piece) {
    auto& object = PieceHost::Of(piece)->gameObject();
    // Counts ticks from 1, so a piece on its target after the first tick gives 1. After 600
    // frames, ten seconds, it gives up with -1, which the callers' checks reject.
    for (int frame = 1; frame <= 600; ++frame) {
      engine->Tick(1.0 / 60);
      if (object.transform().position() == TargetOf(piece)) {
        return frame;
      }
    }
    return -1;
  }
  GamePlayManager& OpenAt(const char* pace) {
    // The pace is stored before the match opens, so that it is already there when the scene loads.
    prefs->SetString(std::string(kAnimationSpeedKey), pace);
    auto& gm = OpenPlayedMatch();
    SetUp(gm, {{WK, 0, 0}, {BK, 7, 7}, {WR, 3, 3}, {WN, 1, 1}, {BP, 6, 4}});
    return gm;
  }
};

TEST_F(AnimationSpeedTest, EachPaceIsQuickerThanTheOneBeforeAndOffIsAtOnce) {
  int frames[3] = {};
  const char* paces[] = {"normal", "fast", "off"};
  for (int i = 0; i < 3; ++i) {
    // A new context and world for each pace, so that no match starts from the one before.
    FreshContext();
    FreshWorld();
    auto& gm = OpenAt(paces[i]);
    PlayWhite(gm, 3, 3, 3, 6);
    frames[i] = FramesToSettle(gm.board.m_Piece[3][6]);
  }
  EXPECT_GT(frames[0], 2 * frames[1]) << "normal " << frames[0] << ", fast " << frames[1];
  EXPECT_GT(frames[1], 1);
  EXPECT_EQ(frames[2], 1) << "off: on its square in the next frame";
}

TEST_F(AnimationSpeedTest, WithTheAnimationsOffTheKnightStillHops) {
  auto& gm = OpenAt("off");
  PlayWhite(gm, 1, 1, 2, 3);
  const ChessPiece* knight = gm.board.m_Piece[2][3];
  auto& object = PieceHost::Of(knight)->gameObject();
  float highest = 0;
  // Samples the height for half a second and keeps the peak, since the frame at which the knight
  // is highest isn't fixed here.
  for (int frame = 0; frame < 30; ++frame) {
    engine->Tick(1.0 / 60);
    highest = std::max(highest, object.transform().position().y);
  }
  EXPECT_GT(highest, 0.3f) << "in the air on its way";
  // This count starts after the 30 frames above; a knight already down gives 1, one that never
  // lands -1.
  const int more = FramesToSettle(knight);
  EXPECT_TRUE(more > 0 && more < 60) << "down within a second: " << more;
}

TEST_F(AnimationSpeedTest, AnUnknownPaceIsNormal) {
  for (const char* name : {"", "slow", "NORMAL"}) {
    EXPECT_EQ(AnimationSpeedFromName(name), AnimationSpeed::Normal) << name;
  }
  // Shows that the fallback doesn't swallow a known name.
  EXPECT_EQ(AnimationSpeedFromName("off"), AnimationSpeed::Off);
}

}  // namespace
