#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>
#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "support/VectorExpect.h"

namespace engine {
namespace {

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_LT(Angle(actual, expected), 1e-3f);
}

// A parent turned, moved and scaled, with one child below it.
class TransformFixture : public testing::Test {
 protected:
  TransformFixture() {
    parent.localPosition({1, 2, 3});
    parent.localEulerAngles({0, 90, 0});
    parent.localScale(Vector3(2));
    child.SetParent(&parent, false);
    child.localPosition({1, 0, 0});
  }

  Transform parent{nullptr};
  Transform child{nullptr};
};

TEST_F(TransformFixture, ChildWorldPoseFollowsTheParent) {
  // (1, 0, 0) scaled by 2 and turned to -Z, then moved.
  ExpectNear(child.position(), {1, 2, 1});
  ExpectSameRotation(child.rotation(), Euler(0, 90, 0));
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), Vector3(2));
  const glm::vec4 viaMatrix = child.localToWorldMatrix() * glm::vec4(0.5f, 1, 0, 1);
  ExpectNear(Vector3(viaMatrix), child.TransformPoint({0.5f, 1, 0}));
}

TEST_F(TransformFixture, WorldSettersRewriteTheLocalValues) {
  child.position({5, 2, 3});
  ExpectNear(child.localPosition(), {0, 0, 2});
  ExpectNear(child.position(), {5, 2, 3});

  child.rotation(Euler(0, 90, 0));
  ExpectSameRotation(child.localRotation(), Quaternion(1, 0, 0, 0));
  child.eulerAngles({30, 180, 0});
  ExpectNear(child.eulerAngles(), {30, 180, 0}, 2e-3f);
  ExpectNear(child.localEulerAngles(), {30, 90, 0}, 2e-3f);
}

TEST_F(TransformFixture, PointsAndDirectionsRoundTrip) {
  const std::vector<Vector3> points = {{0, 0, 0}, {1, -2, 0.5f}, {-3, 4, 10}};
  for (const Vector3& p : points) {
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(p)), p);
    ExpectNear(child.TransformPoint(child.InverseTransformPoint(p)), p);
    ExpectNear(child.InverseTransformDirection(child.TransformDirection(p)), p);
  }
  // Directions turn but do not stretch with the parent's scale.
  ExpectNear(child.TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST_F(TransformFixture, TurningTheParentSwingsTheChild) {
  parent.Rotate({0, 90, 0});
  ExpectNear(child.position(), {-1, 2, 3});
  ExpectNear(child.forward(), {0, 0, -1});
  // The child's own values are untouched.
  ExpectNear(child.localPosition(), {1, 0, 0});
}

TEST_F(TransformFixture, ReparentingKeepsTheWorldPoseWhenAsked) {
  Transform other(nullptr);
  other.localPosition({-4, 0, 0});
  other.localEulerAngles({0, 0, 90});

  const Vector3 worldPosition = child.position();
  const Quaternion worldRotation = child.rotation();
  child.SetParent(&other);
  ExpectNear(child.position(), worldPosition);
  ExpectSameRotation(child.rotation(), worldRotation);
  ExpectNear(child.lossyScale(), Vector3(2));
  EXPECT_EQ(child.parent(), &other);
  EXPECT_EQ(parent.childCount(), 0);
  ASSERT_EQ(other.childCount(), 1);
  EXPECT_EQ(other.GetChild(0), &child);

  child.SetParent(nullptr);
  ExpectNear(child.localPosition(), worldPosition);
  ExpectSameRotation(child.localRotation(), worldRotation);
  ExpectNear(child.localScale(), Vector3(2));
  EXPECT_EQ(other.childCount(), 0);
}

TEST_F(TransformFixture, ReparentingWithoutKeepingTheWorldPoseKeepsTheLocalValues) {
  Transform other(nullptr);
  other.localPosition({-4, 0, 0});
  child.SetParent(&other, false);
  ExpectNear(child.localPosition(), {1, 0, 0});
  ExpectNear(child.position(), {-3, 0, 0});
  ExpectNear(child.localScale(), Vector3(1));
}

TEST_F(TransformFixture, ChildrenKeepTheOrderTheyJoinedIn) {
  Transform second(nullptr);
  Transform third(nullptr);
  third.SetParent(&parent);
  second.SetParent(&parent);
  ASSERT_EQ(parent.childCount(), 3);
  EXPECT_EQ(parent.GetChild(0), &child);
  EXPECT_EQ(parent.GetChild(1), &third);
  EXPECT_EQ(parent.GetChild(2), &second);
  child.SetParent(&parent);  // already there: stays first
  EXPECT_EQ(parent.GetChild(0), &child);
  EXPECT_EQ(parent.children(), (std::vector<Transform*>{&child, &third, &second}));
  EXPECT_EQ(second.root(), &parent);
  EXPECT_TRUE(second.IsChildOf(&parent));
  EXPECT_FALSE(parent.IsChildOf(&second));
}

TEST_F(TransformFixture, RefusesToMakeATransformItsOwnAncestor) {
  Transform grandchild(nullptr);
  grandchild.SetParent(&child);
  EXPECT_DEBUG_DEATH(parent.SetParent(&grandchild), "own ancestor");
  EXPECT_DEBUG_DEATH(parent.SetParent(&parent), "own ancestor");
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(grandchild.parent(), &child);
}

TEST(TransformLifetimeTest, DestroyedTransformsLeaveNoDanglingLinks) {
  auto parent = std::make_unique<Transform>(nullptr);
  auto first = std::make_unique<Transform>(nullptr);
  auto second = std::make_unique<Transform>(nullptr);
  first->SetParent(parent.get());
  second->SetParent(parent.get());

  first.reset();
  ASSERT_EQ(parent->childCount(), 1);
  EXPECT_EQ(parent->GetChild(0), second.get());

  parent->localPosition({5, 0, 0});
  second->localPosition({1, 0, 0});
  parent.reset();
  EXPECT_EQ(second->parent(), nullptr);
  ExpectNear(second->position(), {1, 0, 0});
}

TEST(TransformMotionTest, RotateTurnsAboutTheObjectsOwnAxes) {
  Transform t(nullptr);
  t.eulerAngles({0, 90, 0});
  t.Rotate({30, 0, 0});
  // Its own X axis now points along world -Z, so the tilt is still a tilt.
  ExpectSameRotation(t.rotation(), Euler(30, 90, 0));
  EXPECT_LT(t.forward().y, 0);
}

TEST(TransformMotionTest, RotateAroundSwingsPositionAndRotation) {
  Transform t(nullptr);
  t.position({3, 1, 4});
  t.RotateAround({3, 0, 3}, {0, 2, 0}, 90);
  ExpectNear(t.position(), {4, 1, 3});
  ExpectSameRotation(t.rotation(), Euler(0, 90, 0));
}

TEST(TransformMotionTest, LookAtPointsForwardAtTheTarget) {
  struct Case {
    Vector3 from;
    Vector3 at;
    Vector3 euler;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {5, 0, 0}, {0, 90, 0}},
      {{0, 0, 0}, {0, 0, -2}, {0, 180, 0}},
      {{0, 10, 0}, {0, 0, 10}, {45, 0, 0}},
      {{-9.5f, 18.1f, -9.3f}, {-9.5f + 5, 18.1f - 5 * std::sqrt(2.0f), -9.3f + 5}, {45, 45, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
    Transform t(nullptr);
    t.position(c.from);
    t.LookAt(c.at);
    ExpectNear(t.forward(), glm::normalize(c.at - c.from));
    ExpectSameRotation(t.rotation(), Euler(c.euler));
  }
  Transform t(nullptr);
  t.eulerAngles({10, 20, 0});
  t.LookAt(t.position());
  ExpectSameRotation(t.rotation(), Euler(10, 20, 0));
}

}  // namespace
}  // namespace engine
