#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kivo {

// Name tables of the record enumerations: `names[i]` is the stored name of the
// value whose underlying integer is i (values are declared in table order).

template <class E, std::size_t N>
constexpr std::string_view enumName(const std::array<std::string_view, N>& names, E value) {
  return names[static_cast<std::size_t>(value)];
}

// The value stored under `text` (exact, case-sensitive), or `fallback`.
template <class E, std::size_t N>
constexpr E enumFromName(const std::array<std::string_view, N>& names, std::string_view text, E fallback) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<E>(i);
  }
  return fallback;
}

}  // namespace kivo
