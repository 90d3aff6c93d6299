#pragma once
// A 32-bit FNV-1a digest over signed entries taken as 32-bit words, to compare whole tables and banks with
// reference values worked out apart from this code.

#include <cstdint>

namespace testing_support {

template <typename Container>
uint32_t Digest(const Container& entries) {
  uint32_t hash = 2166136261u;
  for (const auto entry : entries) hash = (hash ^ static_cast<uint32_t>(static_cast<int32_t>(entry))) * 16777619u;
  return hash;
}

}  // namespace testing_support
