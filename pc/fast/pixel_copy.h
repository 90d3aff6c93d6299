#pragma once
// Pixels of red, green, blue bytes copied as blue, green, red: the order the frame and the picture files keep
// them in. What a pixel a time of byte stores or one-byte writes leaves behind, a row at once.

#include <cstddef>
#include <cstdint>

namespace pc {

// Pixel i's bytes from[3i], from[3i + 1], from[3i + 2] go to to[3i + 2], to[3i + 1], to[3i]. The ranges do not
// overlap. The fastest form this processor has.
void CopyPixelsReversed(uint8_t* to, const uint8_t* from, std::size_t pixels);

// The bytes in reverse order, to[i] = from[count - 1 - i]: pixels drawn from right to left, the first one
// given the rightmost, as they lie in the frame. The ranges do not overlap.
void CopyBytesReversed(uint8_t* to, const uint8_t* from, std::size_t count);

// The forms it chooses from, for the tests that hold them equal: the plain one, and on x86 the SSSE3 one
// (false, with nothing copied, on a processor without SSSE3 or another processor).
void CopyPixelsReversedPlain(uint8_t* to, const uint8_t* from, std::size_t pixels);
bool CopyPixelsReversedSsse3(uint8_t* to, const uint8_t* from, std::size_t pixels);
void CopyBytesReversedPlain(uint8_t* to, const uint8_t* from, std::size_t count);
bool CopyBytesReversedSsse3(uint8_t* to, const uint8_t* from, std::size_t count);

}  // namespace pc
