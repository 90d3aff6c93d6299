/*
 * Splits a template once into pieces, each a run of literal text and the field that follows it, so
 * that Expand only has to join them with the values. Parse scans from left to right and returns at
 * the first fault with a message instead of a template. Field names are checked against the
 * caller's list there, so Expand asks for no name outside that list.
 */
#include "pc/text/name_template.h"

#include <algorithm>

#include "pc/text/number_parse.h"
#include "pc/text/quoted_text.h"

namespace pc {

namespace {
constexpr uint64_t kWidestPadding = 20;  // as many digits as the widest number has

std::string KnownFields(std::span<const TemplateField> fields) {
  std::string list;
  for (const TemplateField& field : fields) list += (list.empty() ? "{" : ", {") + std::string(field.name) + "}";
  return list;
}
}  // namespace

std::variant<NameTemplate, std::string> NameTemplate::Parse(std::string_view text,
                                                            std::span<const TemplateField> fields) {
  NameTemplate parsed;
  parsed.text_ = std::string(text);
  Piece piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        piece.literal.push_back('}');
        ++i;
        continue;
      }
      return "a '}' without its '{' in " + Quoted(text) + " (write '}}' for the brace itself)";
    }
    if (c != '{') {
      piece.literal.push_back(c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      piece.literal.push_back('{');
      ++i;
      continue;
    }
    const std::size_t close = text.find_first_of("{}", i + 1);
    // The search stops at either brace, so in "{a{b}" the second '{' ends it and the first counts
    // as unclosed.
    if (close == std::string_view::npos || text[close] != '}') {
      return "a '{' without its '}' in " + Quoted(text) + " (write '{{' for the brace itself)";
    }
    std::string_view inside = text.substr(i + 1, close - i - 1);
    std::string_view padding;
    if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
      padding = inside.substr(colon + 1);
      inside = inside.substr(0, colon);
    }
    const auto known = std::find_if(fields.begin(), fields.end(),
                                    [inside](const TemplateField& field) { return field.name == inside; });
    if (known == fields.end()) {
      return "no field " + Quoted("{" + std::string(inside) + "}") + " in " + Quoted(text) + "; the fields are " +
             KnownFields(fields);
    }
    // The padding is empty for "{n}" and for "{n:}" alike; the character after the name tells them
    // apart, and "{n:}" is refused. That index is at most close, so it stays inside the text.
    if (!padding.empty() || text[i + 1 + inside.size()] == ':') {
      // ":05" gives the width 5; ":5" lacks the 0, ":0" lacks the width, and ":00" parses to 0 and
      // is refused below.
      const auto width = padding.starts_with('0') && padding.size() > 1
                             ? ParseUnsigned(padding.substr(1), kWidestPadding)
                             : std::nullopt;
      if (!width || *width == 0) {
        return "the padding " + Quoted(":" + std::string(padding)) + " in " + Quoted(text) +
               " is not a 0 and a width from 1 to 20, as in {" + std::string(inside) + ":05}";
      }
      if (!known->number) return "{" + std::string(inside) + "} is no number, to be padded, in " + Quoted(text);
      piece.width = static_cast<int>(*width);
    }
    piece.field = std::string(inside);
    parsed.pieces_.push_back(std::move(piece));
    piece = Piece{};
    i = close;
  }
  // Text after the last field gets a piece without a field, and an empty template one empty piece.
  if (!piece.literal.empty() || parsed.pieces_.empty()) parsed.pieces_.push_back(std::move(piece));
  return parsed;
}

std::string NameTemplate::Expand(const std::function<std::string(std::string_view field)>& valueOf) const {
  std::string name;
  for (const Piece& piece : pieces_) {
    name += piece.literal;
    if (piece.field.empty()) continue;
    const std::string value = valueOf(piece.field);
    // "42" at width 5 becomes "00042". A longer value is kept whole, and the test also keeps the
    // unsigned subtraction from wrapping.
    if (value.size() < static_cast<std::size_t>(piece.width)) name.append(piece.width - value.size(), '0');
    name += value;
  }
  return name;
}

}  // namespace pc
