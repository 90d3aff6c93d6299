#pragma once
// A picture's SHA-256, as a manifest writes it: 64 lower-case hex digits. Nettle's, which uses the
// processor's own SHA instructions where it has them.

#include <cstdint>
#include <span>
#include <string>

namespace shell {

std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace shell
