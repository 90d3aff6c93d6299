#pragma once
// A name made of literal text and fields in braces, such as "plasma-{seed}-{n:05}": "{n:05}" pads the field's
// value with zeros on the left to five characters, and "{{" and "}}" stand for the braces themselves.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pc {

struct TemplateField {
  std::string_view name;
  bool number;  // only a number may be padded
};

class NameTemplate {
 public:
  // The template, or the line that says what is wrong with it: an unknown field, a brace without its pair, a
  // padding that is not "0" and a width up to 20, or one given to a field that is no number.
  static std::variant<NameTemplate, std::string> Parse(std::string_view text, std::span<const TemplateField> fields);

  // The name with every field replaced by its value.
  std::string Expand(const std::function<std::string(std::string_view field)>& valueOf) const;
  const std::string& text() const { return text_; }

 private:
  struct Piece {
    std::string literal;  // the text before the field
    std::string field;    // empty after the last field
    int width = 0;        // pads the value with zeros on the left to this many characters
  };
  std::string text_;
  std::vector<Piece> pieces_;
};

}  // namespace pc
