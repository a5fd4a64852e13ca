#include "engine/Layers.h"

#include <array>
#include <utility>

namespace engine::Layers {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 6> kTable{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "ChessPlane"},
}};

}  // namespace

int NameToLayer(std::string_view name) {
  for (const auto& [layer, layerName] : kTable) {
    if (layerName == name) {
      return layer;
    }
  }
  return -1;
}

std::string_view LayerToName(int layer) {
  for (const auto& [number, layerName] : kTable) {
    if (number == layer) {
      return layerName;
    }
  }
  return {};
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    if (const int layer = NameToLayer(name); layer >= 0) {
      mask |= 1u << layer;
    }
  }
  return static_cast<LayerMask>(mask);
}

bool Contains(LayerMask mask, int layer) {
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

}  // namespace engine::Layers
