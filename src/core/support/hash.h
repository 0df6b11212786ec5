#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kivo {

// Hash of a value for record hashing: std::hash, extended element by element
// to vectors and pairs so that list fields hash in order.
template <class T>
struct ValueHash {
  std::size_t operator()(const T& value) const { return std::hash<T>{}(value); }
};

// Mixes the hash of `value` into `seed` (order-sensitive).
template <class T>
void hashCombine(std::size_t& seed, const T& value) {
  seed ^= ValueHash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class A, class B>
struct ValueHash<std::pair<A, B>> {
  std::size_t operator()(const std::pair<A, B>& value) const {
    std::size_t seed = 0;
    hashCombine(seed, value.first);
    hashCombine(seed, value.second);
    return seed;
  }
};

template <class T>
struct ValueHash<std::vector<T>> {
  std::size_t operator()(const std::vector<T>& values) const {
    std::size_t seed = values.size();
    for (const auto& value : values) hashCombine(seed, value);
    return seed;
  }
};

// One hash over all `values` in the given order; records pass their fields in
// declaration order so the hash agrees with their operator==.
template <class... Ts>
std::size_t hashValues(const Ts&... values) {
  std::size_t seed = 0;
  (hashCombine(seed, values), ...);
  return seed;
}

}  // namespace kivo
