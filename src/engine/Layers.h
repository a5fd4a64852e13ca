#pragma once

#include <initializer_list>
#include <string_view>

namespace engine {

// A set of layers, one bit per layer number (bit n for layer n).
using LayerMask = int;

// The project's named layers. The table is fixed: objects carry layer numbers
// and ray casts select layers by name.
namespace Layers {

inline constexpr LayerMask kEverything = ~0;
// Every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = ~(1 << 2);

// The number of a named layer; -1 for a name that is not in the table.
int NameToLayer(std::string_view name);
// The name of a layer number; empty for an unnamed or out-of-range number.
std::string_view LayerToName(int layer);
// The mask of the named layers; unknown names add nothing.
LayerMask GetMask(std::initializer_list<std::string_view> names);
// Whether a mask selects a layer; numbers outside 0 to 31 are never selected.
bool Contains(LayerMask mask, int layer);

}  // namespace Layers
}  // namespace engine
