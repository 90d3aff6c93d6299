/*
 * Builds the quoted form in one pass that takes a character at a time: printable ASCII and
 * well-formed UTF-8 are copied, and a byte that fits neither is written as hex, after which the
 * scan resumes at the very next byte.
 */
#include "pc/text/quoted_text.h"

#include <cstdint>
#include <cstdio>

namespace pc {

namespace {

// The length of the UTF-8 sequence at the start of text when it is well formed and prints (no C1 control),
// else 0.
std::size_t PrintableSequence(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Indexed by length, the smallest code that needs so many bytes: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code < 0xA0 ? 0 : length;
}

}  // namespace

std::string Quoted(std::string_view value) {
  std::string quoted = "'";
  std::size_t i = 0;
  // The limit is tested only where a character starts, so a four-byte one starting at index 255 is
  // still shown whole, up to byte 259.
  while (i < value.size() && i < kQuotedBytesShown) {
    const auto byte = static_cast<uint8_t>(value[i]);
    if (byte == '\'' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = PrintableSequence(value.substr(i)); length > 0) {
      quoted.append(value.substr(i, length));
      i += length;
    } else {
      // Room for the backslash, the x, two digits and the closing null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
      ++i;
    }
  }
  quoted += '\'';
  if (i < value.size()) quoted += "... (" + std::to_string(value.size()) + " bytes)";
  return quoted;
}

}  // namespace pc
