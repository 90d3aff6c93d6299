#pragma once
// Byte buffers that read as zero from the start but cost nothing until they are used: a large block comes
// straight from the system, which zeroes each page when it is first touched, instead of being cleared byte
// by byte up front. The emulated PC's megabytes of memory are mostly never touched by a run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace pc {

template <typename T>
struct ZeroedPages {
  using value_type = T;

  ZeroedPages() = default;
  template <typename U>
  ZeroedPages(const ZeroedPages<U>&) {}

  T* allocate(std::size_t count) {
    if (void* block = std::calloc(count, sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) { std::free(block); }

  // Value-initialising would write every byte; calloc's zeros already are the values.
  template <typename U>
    requires std::is_trivially_default_constructible_v<U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* where, Args&&... args) {
    ::new (static_cast<void*>(where)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroedPages&, const ZeroedPages&) { return true; }
};

using ZeroedBytes = std::vector<uint8_t, ZeroedPages<uint8_t>>;

inline bool operator==(const ZeroedBytes& a, const std::vector<uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace pc
