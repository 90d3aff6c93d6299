#include "pc/fast/host_pages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pc {

void PopulatePages(void* start, std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
  // An older system refuses the advice; the pages then come a fault at a time, as they would have anyway.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer sees no system call's memory: it is shown the pages the advice touched, so that
  // advice on memory already freed is reported as any other use of it would be.
  for (uintptr_t at = reinterpret_cast<uintptr_t>(start); at < end; at += page) {
    (void)*reinterpret_cast<volatile const uint8_t*>(at);
  }
#endif
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace pc
