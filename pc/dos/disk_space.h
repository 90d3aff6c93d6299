#pragma once
// The bytes a disk's files take, counted over the files it holds, so that deleting gives the room back.

#include <cstdint>
#include <string>

namespace pc {

// The bytes of every regular file in folder and the folders in it; links are not followed. Dot-led names are
// the working files of pictures still being written, which their writer counts.
uint64_t BytesUnder(const std::string& folder);

}  // namespace pc
