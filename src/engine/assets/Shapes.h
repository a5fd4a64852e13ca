#pragma once

#include <functional>
#include <vector>

#include "engine/assets/Mesh.h"

namespace assets {

// A point of a lathe's outline: distance from the Y axis and height. A crease
// keeps a sharp edge there instead of rounding the normals across it.
struct ProfilePoint {
  float radius = 0;
  float height = 0;
  bool crease = false;
};

// Scales a lathe's radius by angle about the axis (radians, 0 along +Z, rising
// towards +X) and height, for shapes that are not quite round.
using RadiusScale = std::function<float(float angle, float height)>;

// Turns an outline, listed bottom to top, about the Y axis. An outline that
// starts and ends on the axis makes a closed solid.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments, const RadiusScale& scale = {});

// An axis-aligned box; texture coordinates run in object units over each face.
Mesh Box(const glm::vec3& min, const glm::vec3& max);

Mesh Sphere(const glm::vec3& centre, float radius, int segments = 16);

// Upright, standing on y = 0.
Mesh Cylinder(float radius, float height, int segments = 24);

// A prism from a simple polygon given as (z, y) points in either winding,
// reaching from x = -halfWidth to +halfWidth, with its rims cut back by
// `bevel`. `widthScale` varies the thickness over the outline.
Mesh Extrude(const std::vector<glm::vec2>& outline, float halfWidth, float bevel,
             const std::function<float(glm::vec2)>& widthScale = {});

// Splits a simple polygon (counter-clockwise) into counter-clockwise triangles
// by clipping ears; indices into `polygon`.
std::vector<std::uint32_t> Triangulate(const std::vector<glm::vec2>& polygon);

// Recomputes normals: faces meeting at less than `creaseDegrees` share a
// rounded normal, sharper meetings keep an edge. Corners that end up equal are
// merged.
Mesh SmoothNormals(const Mesh& mesh, float creaseDegrees);

}  // namespace assets
