#pragma once
// What the page's toolchain (emscripten 3.1.6 and its C++ library) lacks of C++20, included ahead of every
// source of the page's build.

#include <memory>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
// As the standard one: the array left uninitialised, to be written before it is read.
template <class T>
  requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t count) {
  return unique_ptr<T>(new remove_extent_t<T>[count]);
}
}  // namespace std
#endif
