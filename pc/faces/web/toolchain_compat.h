#pragma once
// What the page's toolchain (emscripten 3.1.6, its C++ library and its C library) lacks, included ahead of
// every source of the page's build.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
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

#if !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE 1
// The rename that never replaces. The page's disk is in the module's memory and only the program's one thread
// touches it, so nothing can take the name between the look and the rename.
inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  struct stat existing;
  if ((flags & RENAME_NOREPLACE) && fstatat(toFolder, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return renameat(fromFolder, from, toFolder, to);
}
#endif
