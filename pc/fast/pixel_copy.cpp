#include "pc/fast/pixel_copy.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pc {

void CopyPixelsReversedPlain(uint8_t* to, const uint8_t* from, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, to += 3, from += 3) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
  }
}

void CopyBytesReversedPlain(uint8_t* to, const uint8_t* from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = from[count - 1 - i];
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Five pixels a step: 16 bytes loaded, the first 15 turned round three by three and all 16 stored; the 16th,
// a byte of the next pixel, is stored again by the next step. So a step reads and writes one byte past its
// five pixels, and the last five or fewer are left to the plain form.
[[gnu::target("ssse3")]] void CopyFiveAtATime(uint8_t* to, const uint8_t* from, std::size_t pixels) {
  const __m128i turn = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  std::size_t done = 0;
  for (; done + 5 < pixels; done += 5) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * done));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * done), _mm_shuffle_epi8(bytes, turn));
  }
  CopyPixelsReversedPlain(to + 3 * done, from + 3 * done, pixels - done);
}

// Sixteen bytes a step from the end of from to the start of to, the rest the plain way.
[[gnu::target("ssse3")]] void CopySixteenAtATime(uint8_t* to, const uint8_t* from, std::size_t count) {
  const __m128i turn = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - done - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), _mm_shuffle_epi8(bytes, turn));
  }
  CopyBytesReversedPlain(to + done, from, count - done);
}

bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}

}  // namespace

bool CopyPixelsReversedSsse3(uint8_t* to, const uint8_t* from, std::size_t pixels) {
  if (HaveSsse3()) CopyFiveAtATime(to, from, pixels);
  return HaveSsse3();
}

bool CopyBytesReversedSsse3(uint8_t* to, const uint8_t* from, std::size_t count) {
  if (HaveSsse3()) CopySixteenAtATime(to, from, count);
  return HaveSsse3();
}

#else

bool CopyPixelsReversedSsse3(uint8_t*, const uint8_t*, std::size_t) { return false; }
bool CopyBytesReversedSsse3(uint8_t*, const uint8_t*, std::size_t) { return false; }

#endif

void CopyPixelsReversed(uint8_t* to, const uint8_t* from, std::size_t pixels) {
  if (!CopyPixelsReversedSsse3(to, from, pixels)) CopyPixelsReversedPlain(to, from, pixels);
}

void CopyBytesReversed(uint8_t* to, const uint8_t* from, std::size_t count) {
  if (!CopyBytesReversedSsse3(to, from, count)) CopyBytesReversedPlain(to, from, count);
}

}  // namespace pc
