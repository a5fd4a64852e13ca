#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "presentation/SmoothMovement.h"
#include "rules/PieceTypes.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

Vector3 Center(int x, int y) {
  return {x + 0.5f, 0.0f, y + 0.5f};
}

float PlanarDistance(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

::testing::AssertionResult SameVector(const Vector3& actual, const Vector3& expected) {
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not exactly ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The travel time the match gives a move: a fifth of its length, 0.2 to 0.5 s.
float MoveDamp(const Vector3& from, const Vector3& to) {
  return std::clamp(glm::length(to - from) / 5.0f, 0.2f, 0.5f);
}

// A scene with a stepped clock and pieces spawned as the match spawns them.
class SmoothMovementTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  int spawned = 0;

  SmoothMovement& Spawn(CharacterType kind, const Vector3& at,
                        const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
    engine::GameObject& object = engine.CreateObject("piece" + std::to_string(++spawned));
    object.transform().position(at);
    object.transform().rotation(rotation);
    return SmoothMovement::AttachTo(object, kind);
  }

  // Steps the clock until the piece rests on its target (or time runs out),
  // calling `frame` after every step with the position before it.
  bool RunToRest(SmoothMovement& piece, double dt, double maxSeconds,
                 const std::function<void(const Vector3& before)>& frame = {}) {
    const double end = engine.time() + maxSeconds;
    while (engine.time() < end) {
      const Vector3 before = piece.transform().position();
      engine.Tick(dt);
      if (frame) {
        frame(before);
      }
      if (piece.transform().position() == piece.TargetTransform().position() &&
          engine::Angle(piece.transform().rotation(), piece.TargetTransform().rotation()) < 1e-3f) {
        return true;
      }
    }
    return false;
  }
};

// Names a frame-time case by its rate: 1/60 s is "60fps".
std::string FramesPerSecond(const ::testing::TestParamInfo<double>& p) {
  return std::to_string(static_cast<int>(std::lround(1.0 / p.param))) + "fps";
}

struct AttachCase {
  CharacterType kind;
  float yaw;  // black pawns and knights stand turned to face white
  bool slides;
  bool turnsFirst;
};

// "Knight", or "KnightTurned" for one that faces white.
std::string AttachCaseName(const ::testing::TestParamInfo<AttachCase>& p) {
  static constexpr const char* kKinds[] = {"King", "Queen", "Knight", "Bishop", "Rook", "Pawn"};
  return kKinds[static_cast<int>(p.param.kind)] + std::string(p.param.yaw == 0 ? "" : "Turned");
}

class SmoothMovementAttachTest : public SmoothMovementTest,
                                 public ::testing::WithParamInterface<AttachCase> {};

TEST_P(SmoothMovementAttachTest, AimsAtItsOwnPoseAndRestsThere) {
  const AttachCase c = GetParam();
  const Quaternion facing = engine::Euler(0, c.yaw, 0);
  SmoothMovement& piece = Spawn(c.kind, Center(2, 5), facing);

  EXPECT_EQ(piece.m_CanSlide, c.slides);
  EXPECT_EQ(piece.m_CanRotate, c.turnsFirst);
  EXPECT_TRUE(SameVector(piece.TargetTransform().position(), Center(2, 5)));
  EXPECT_LT(engine::Angle(piece.TargetTransform().rotation(), facing), 1e-3f);
  EXPECT_EQ(piece.TargetTransform().gameObject()->name, piece.gameObject().name + "Target");

  for (int i = 0; i < 30; ++i) {
    engine.Tick(1.0 / 60);
  }
  EXPECT_TRUE(SameVector(piece.transform().position(), Center(2, 5)));
  EXPECT_LT(engine::Angle(piece.transform().rotation(), facing), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SmoothMovementAttachTest,
                         ::testing::Values(AttachCase{CharacterType::King, 0, true, false},
                                           AttachCase{CharacterType::Queen, 0, true, false},
                                           AttachCase{CharacterType::Bishop, 0, true, false},
                                           AttachCase{CharacterType::Rook, 0, true, false},
                                           AttachCase{CharacterType::Knight, 0, false, false},
                                           AttachCase{CharacterType::Knight, 180, false, false},
                                           AttachCase{CharacterType::Pawn, 0, true, true},
                                           AttachCase{CharacterType::Pawn, 180, true, true}),
                         AttachCaseName);

TEST_F(SmoothMovementTest, TargetMadeOnFirstUseFacesThePiecesWay) {
  engine::GameObject& object = engine.CreateObject("loose");
  object.transform().position({3, 0, 4});
  object.transform().rotation(engine::Euler(0, 90, 0));
  auto& piece = object.AddComponent<SmoothMovement>();

  EXPECT_TRUE(SameVector(piece.TargetTransform().position(), {3, 0, 4}));
  EXPECT_LT(engine::Angle(piece.TargetTransform().rotation(), engine::Euler(0, 90, 0)), 1e-3f);
  EXPECT_EQ(engine.Find("looseTarget"), piece.TargetTransform().gameObject());
}

TEST_F(SmoothMovementTest, TargetGoesWithThePiece) {
  SmoothMovement& piece = Spawn(CharacterType::Rook, Center(0, 3));
  const std::string targetName = piece.gameObject().name + "Target";
  ASSERT_NE(engine.Find(targetName), nullptr);

  engine.Destroy(piece.gameObject());
  engine.Tick(1.0 / 60);
  EXPECT_EQ(engine.Find(targetName), nullptr);
}

struct AimCase {
  const char* name;
  bool slides;
  Vector3 point;  // the piece stands at the origin
  float height;
};

class SmoothMovementAimTest : public SmoothMovementTest,
                              public ::testing::WithParamInterface<AimCase> {};

TEST_P(SmoothMovementAimTest, HeightFollowsSlidingAndDistance) {
  const AimCase c = GetParam();
  SmoothMovement& piece = Spawn(CharacterType::Bishop, {0, 0, 0});
  piece.m_CanSlide = c.slides;
  EXPECT_FLOAT_EQ(piece.AimHeight(c.point), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothMovementAimTest,
    ::testing::Values(AimCase{"SlidingFar", true, {3, 0, 0}, 0.0f},
                      AimCase{"SlidingBesideBoard", true, {0.05f, -0.3f, 0}, 0.0f},
                      AimCase{"HopFarFliesAtOne", false, {2, 0, 2}, 1.0f},
                      AimCase{"HopAtOneUnit", false, {0, 0, 1}, 1.0f},
                      AimCase{"HopClosingIn", false, {0.3f, 0, 0.4f}, 0.5f},
                      AimCase{"HopIgnoresTheTargetsHeight", false, {0.3f, 2, 0.4f}, 0.5f},
                      AimCase{"CapturedFarStillHops", false, {0.6f, -0.3f, 0.8f}, 1.0f},
                      AimCase{"CapturedJustOutside", false, {0.1f, -0.3f, 0}, 0.1f},
                      AimCase{"CapturedSinks", false, {0.06f, -0.3f, 0.08f}, -0.3f},
                      AimCase{"BoardSquareCloseIn", false, {0.06f, 0, 0.08f}, 0.1f}),
    [](const auto& c) { return std::string(c.param.name); });

class SmoothMovementRookTest : public SmoothMovementTest,
                               public ::testing::WithParamInterface<double> {};

// A rook three squares along its file, at several frame rates.
TEST_P(SmoothMovementRookTest, SlidesFlatAndStopsOnItsSquareWithoutOvershoot) {
  const double dt = GetParam();
  const Vector3 start = Center(0, 3);
  const Vector3 goal = Center(3, 3);
  SmoothMovement& rook = Spawn(CharacterType::Rook, start);
  rook._positionDamp = MoveDamp(start, goal);
  rook.TargetPosition(goal);

  int frames = 0;
  const bool rested = RunToRest(rook, dt, 5.0, [&](const Vector3& before) {
    ++frames;
    const Vector3 now = rook.transform().position();
    EXPECT_EQ(now.y, 0.0f) << "frame " << frames;
    EXPECT_LE(glm::length(goal - now), glm::length(goal - before)) << "frame " << frames;
    EXPECT_GE(glm::dot(goal - now, goal - start), 0.0f) << "passed the square, frame " << frames;
    if (frames == 1) {
      EXPECT_GT(now.x, start.x) << "a rook sets off at once";
    }
  });
  EXPECT_TRUE(rested);
  EXPECT_TRUE(SameVector(rook.transform().position(), goal));
  EXPECT_GT(frames, 3);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SmoothMovementRookTest,
                         ::testing::Values(1.0 / 144, 1.0 / 60, 1.0 / 30, 0.1), FramesPerSecond);

TEST_F(SmoothMovementTest, KnightRisesWhileFarAndLandsOnTheBoard) {
  const Vector3 start = Center(1, 0);
  const Vector3 goal = Center(2, 2);
  SmoothMovement& knight = Spawn(CharacterType::Knight, start);
  knight._positionDamp = MoveDamp(start, goal);
  knight.TargetPosition(goal);

  float peak = 0;
  bool sawHighAim = false;
  bool sawLowAim = false;
  const bool rested = RunToRest(knight, 1.0 / 60, 5.0, [&](const Vector3&) {
    const Vector3 now = knight.transform().position();
    const float away = PlanarDistance(now, goal);
    const float aim = knight.AimHeight(goal);
    if (away >= 1) {
      sawHighAim = true;
      EXPECT_FLOAT_EQ(aim, 1.0f);
    } else {
      sawLowAim = true;
      EXPECT_FLOAT_EQ(aim, away);
    }
    EXPECT_GE(now.y, 0.0f);
    EXPECT_LE(now.y, 1.0f);
    peak = std::max(peak, now.y);
  });
  EXPECT_TRUE(sawHighAim);
  EXPECT_TRUE(sawLowAim);
  EXPECT_GT(peak, 0.5f) << "a knight hops over the pieces in its way";
  EXPECT_TRUE(rested);
  EXPECT_TRUE(SameVector(knight.transform().position(), goal));
}

struct CapturedCase {
  const char* name;
  Vector3 place;
};

class SmoothMovementCapturedTest : public SmoothMovementTest,
                                   public ::testing::WithParamInterface<CapturedCase> {};

// Captured pieces stop sliding and have their place set directly.
TEST_P(SmoothMovementCapturedTest, HopsBesideTheBoardAndSinksIntoPlace) {
  const CapturedCase c = GetParam();
  SmoothMovement& piece = Spawn(CharacterType::Pawn, Center(4, 4));
  piece.m_CanSlide = false;
  piece.TargetTransform().position(c.place);

  float peak = 0;
  bool sank = false;
  const bool rested = RunToRest(piece, 1.0 / 60, 8.0, [&](const Vector3&) {
    const Vector3 now = piece.transform().position();
    peak = std::max(peak, now.y);
    EXPECT_GE(now.y, -0.3f);
    if (now.y < 0) {
      sank = true;
      EXPECT_LT(PlanarDistance(now, c.place), 0.1f) << "sank before reaching its place";
    }
  });
  EXPECT_GT(peak, 0.5f);
  EXPECT_TRUE(sank);
  EXPECT_TRUE(rested);
  EXPECT_TRUE(SameVector(piece.transform().position(), c.place));
}

INSTANTIATE_TEST_SUITE_P(Places, SmoothMovementCapturedTest,
                         ::testing::Values(CapturedCase{"FirstWhite", {-2, -0.3f, 7.5f}},
                                           CapturedCase{"EleventhWhite", {-2.75f, -0.3f, 7.5f}},
                                           CapturedCase{"FirstBlack", {10, -0.3f, 7.5f}}),
                         [](const auto& c) { return std::string(c.param.name); });

struct SetOffCase {
  const char* name;
  CharacterType kind;
  float turnDegrees;  // the new facing given before the move
  double setsOffAfter;
};

class SmoothMovementSetOffTest : public SmoothMovementTest,
                                 public ::testing::WithParamInterface<SetOffCase> {};

TEST_P(SmoothMovementSetOffTest, PawnWaitsForItsTurnBeforeMoving) {
  const SetOffCase c = GetParam();
  const Vector3 start = Center(1, 2);
  const Vector3 goal = Center(1, 4);
  SmoothMovement& piece = Spawn(c.kind, start);
  piece.TargetTransform().rotation(engine::Euler(0, c.turnDegrees, 0));
  piece._positionDamp = MoveDamp(start, goal);
  piece.TargetPosition(goal);

  const double dt = 0.02;  // exact on the stepped clock
  while (engine.time() < c.setsOffAfter + 0.1) {
    engine.Tick(dt);
    const bool moved = piece.transform().position() != start;
    EXPECT_EQ(moved, engine.time() > c.setsOffAfter + 1e-9) << "at " << engine.time() << " s";
  }
  if (c.turnDegrees != 0) {
    EXPECT_LT(engine::Angle(piece.transform().rotation(), piece.TargetTransform().rotation()),
              std::abs(c.turnDegrees))
        << "turns while it waits";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothMovementSetOffTest,
    ::testing::Values(SetOffCase{"PawnTurningWaits", CharacterType::Pawn, 51, 0.5},
                      SetOffCase{"PawnFacingItsWayGoesAtOnce", CharacterType::Pawn, 0, 0},
                      SetOffCase{"PawnAllButTurnedGoesAtOnce", CharacterType::Pawn, 0.05f, 0},
                      SetOffCase{"RookNeverWaits", CharacterType::Rook, 90, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SmoothMovementTest, DirectTargetBypassesThePawnsWait) {
  SmoothMovement& pawn = Spawn(CharacterType::Pawn, Center(1, 2));
  pawn.TargetTransform().rotation(engine::Euler(0, 51, 0));
  pawn.TargetTransform().position(Center(1, 3));
  engine.Tick(0.02);
  EXPECT_NE(pawn.transform().position(), Center(1, 2));
}

class SmoothMovementTurnTest : public SmoothMovementTest,
                               public ::testing::WithParamInterface<double> {};

// In place, the remaining turn shrinks by the fraction 5 x frame time each frame.
TEST_P(SmoothMovementTurnTest, TurnsInPlaceByFiveTimesFrameTime) {
  const double dt = GetParam();
  const float fraction = std::min(1.0f, 5.0f * static_cast<float>(dt));
  const Vector3 square = Center(5, 6);
  SmoothMovement& piece = Spawn(CharacterType::Bishop, square);
  const Quaternion goal = engine::Euler(0, 120, 0);
  piece.TargetTransform().rotation(goal);

  float remaining = engine::Angle(piece.transform().rotation(), goal);
  for (int frame = 1; frame <= 40 && remaining > 0.01f; ++frame) {
    engine.Tick(dt);
    const float now = engine::Angle(piece.transform().rotation(), goal);
    EXPECT_NEAR(now, remaining * (1 - fraction), 1e-3f + remaining * 1e-4f) << "frame " << frame;
    EXPECT_TRUE(SameVector(piece.transform().position(), square));
    remaining = now;
  }
  if (fraction == 1) {
    EXPECT_LT(remaining, 1e-3f) << "a long frame turns all the way";
  }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SmoothMovementTurnTest,
                         ::testing::Values(1.0 / 60, 1.0 / 30, 0.1, 0.25), FramesPerSecond);

}  // namespace
