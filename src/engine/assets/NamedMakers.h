#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace assets {

// One entry of a table of assets made on demand by name.
template <class T>
struct NamedMaker {
  std::string_view name;
  T (*make)();
};

// The table's names, in its order.
template <class T, std::size_t N>
constexpr std::array<std::string_view, N> NamesOf(const NamedMaker<T> (&makers)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) {
    names[i] = makers[i].name;
  }
  return names;
}

// Makes the asset of that name; none when the table has no such name.
template <class T, std::size_t N>
std::optional<T> MakeNamed(const NamedMaker<T> (&makers)[N], std::string_view name) {
  for (const NamedMaker<T>& m : makers) {
    if (m.name == name) {
      return m.make();
    }
  }
  return std::nullopt;
}

}  // namespace assets
