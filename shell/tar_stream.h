#pragma once
// The pieces of a tar stream (POSIX ustar) whose bytes depend on nothing but its members' names and bytes:
// every member is a regular file of owner 0:0, mode 0644 and time 0, so that the same run gives the same
// archive, as data-set loaders read it shard by shard.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::size_t kTarBlock = 512;

// The 512-byte header of a member of that name and size; none for a name longer than ustar holds (100
// bytes, or 255 split at a '/').
std::optional<std::string> TarHeader(std::string_view name, uint64_t size);
// The zero bytes that fill a member of that size to whole blocks.
std::size_t TarPadding(uint64_t size);
// The end of the archive: two blocks of zeros.
inline constexpr std::size_t kTarEndBytes = 2 * kTarBlock;

}  // namespace shell
