#pragma once

#include <string>

#include "engine/assets/Mesh.h"

namespace assets::testing {

// What is wrong with a mesh as the renderer takes it: indices out of range, a
// NaN, a normal that is not unit length. "" when nothing is.
std::string Problems(const Mesh& mesh);

// What keeps a mesh from being closed and wound outwards: once the vertices
// at the same place are taken as one, every edge must be met by exactly two
// triangles running it in opposite directions, and the enclosed volume must
// come out positive. "" when it is a proper solid.
std::string NotSolid(const Mesh& mesh);

// The volume the mesh encloses, by the divergence theorem.
float Volume(const Mesh& mesh);

}  // namespace assets::testing
