#pragma once
// Room that one row's computation needs for its own length and only while it runs, taken from the heap by the
// row itself and aligned for vector loads: a thread_local array instead would be carried, and zeroed, by every
// thread of the process, drawing or not. Left uninitialised; the row writes what it reads.

#include <cstddef>
#include <new>

namespace toolkit {

template <typename T>
class RowScratch {
 public:
  explicit RowScratch(std::size_t count)
      : data_(static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{kAlignment}))) {}
  ~RowScratch() { ::operator delete(data_, std::align_val_t{kAlignment}); }
  RowScratch(const RowScratch&) = delete;
  RowScratch& operator=(const RowScratch&) = delete;

  T* data() { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }

 private:
  static constexpr std::size_t kAlignment = 64;  // a cache line, and the widest vector's alignment
  T* data_;
};

}  // namespace toolkit
