#pragma once
// A manifest of kept pictures, in JSON Lines: one object a picture, written as it is kept, with what makes
// it again (program, seed, button script, picture number, scale, format, version) and what it must then be
// (its bytes' count and SHA-256).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct ManifestEntry {
  std::string name;
  std::string program;
  uint32_t seed = 0;
  uint64_t number = 0;  // in its run, from 1
  std::string buttons;  // the run's button script
  int32_t scale = 1;
  std::string format;   // "png", as --format takes it
  uint64_t bytes = 0;
  std::string sha256;   // 64 lower-case hex digits
  std::string version;  // of the program that made it
};

// The entry's line, without its line end; its keys always in this order.
std::string ManifestLine(const ManifestEntry& entry);

// The entry of one line; none, with the reason, for a line that is no such object.
std::optional<ManifestEntry> ParseManifestLine(std::string_view line, std::string* problem);

}  // namespace shell
