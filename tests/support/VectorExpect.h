#pragma once

#include <gtest/gtest.h>

#include "engine/Math.h"

// Component-wise closeness, naming the component that is off.
inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                       float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}
