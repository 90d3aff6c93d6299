#include "shell/tar_stream.h"

#include <cstdio>

namespace shell {

namespace {
// An octal field of width bytes: digits, then a NUL.
void PutOctal(std::string& header, std::size_t offset, std::size_t width, uint64_t value) {
  char digits[24];
  std::snprintf(digits, sizeof(digits), "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
  header.replace(offset, width - 1, digits, width - 1);
}
}  // namespace

std::optional<std::string> TarHeader(std::string_view name, uint64_t size) {
  constexpr std::size_t kNameBytes = 100, kPrefixBytes = 155;
  std::string_view prefix, rest = name;
  if (name.size() > kNameBytes) {
    const std::size_t slash = name.rfind('/', kPrefixBytes);
    if (slash == std::string_view::npos || name.size() - slash - 1 > kNameBytes) return std::nullopt;
    prefix = name.substr(0, slash);
    rest = name.substr(slash + 1);
  }
  // An 11-digit size field holds 8 GiB less a byte.
  if (size >= (uint64_t{1} << 33)) return std::nullopt;
  std::string header(kTarBlock, '\0');
  header.replace(0, rest.size(), rest);
  PutOctal(header, 100, 8, 0644);  // mode
  PutOctal(header, 108, 8, 0);     // owner
  PutOctal(header, 116, 8, 0);     // group
  PutOctal(header, 124, 12, size);
  PutOctal(header, 136, 12, 0);    // modification time
  header[156] = '0';               // a regular file
  header.replace(257, 6, "ustar\0", 6);
  header.replace(263, 2, "00");
  header.replace(345, prefix.size(), prefix);
  // The checksum is taken with its own field as blanks.
  header.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  char digits[8];
  std::snprintf(digits, sizeof(digits), "%06o", sum);
  header.replace(148, 7, digits, 7);  // six digits, a NUL, and the blank left in place
  return header;
}

std::size_t TarPadding(uint64_t size) { return static_cast<std::size_t>((kTarBlock - size % kTarBlock) % kTarBlock); }

}  // namespace shell
