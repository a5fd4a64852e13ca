#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/assets/Mesh.h"

namespace assets {

// Every mesh the game draws, by the name renderables give ("Piece/Knight").
std::span<const std::string_view> MeshNames();
// Builds the named mesh; nothing for a name no maker knows.
std::optional<Mesh> MakeMesh(std::string_view name);
// A coarser mesh in its place, for a picture in motion drawn at a lower
// resolution; nothing where the mesh has none (it is drawn as it is).
std::optional<Mesh> MakeCoarseMesh(std::string_view name);

}  // namespace assets
