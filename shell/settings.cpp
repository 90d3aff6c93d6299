/*
 * Turns the argument list into settings in one pass from left to right, stopping at the first
 * problem and returning it as a line of text. Each argument is split into a name and an optional
 * =value; options without a value are settled first, and the others then take theirs from after
 * the = or from the next argument. Checks common to all values come before the parsing that
 * belongs to each option.
 */
#include "shell/settings.h"

#include <set>

#include "pc/number_parse.h"
#include "pc/quoted_text.h"

namespace pc {

namespace {

constexpr uint32_t kMostRowsPerSecond = 10'000'000;

}  // namespace

std::variant<Settings, std::string> ParseSettings(const std::vector<std::string_view>& arguments) {
  Settings settings;
  std::set<std::string_view> given;  // a value option given twice leaves it open which one was meant
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    if (!option.starts_with('-') || option == "-") {
      return "unexpected argument " + Quoted(option) + ": the programs take options only (see --help)";
    }
    std::optional<std::string_view> inlineValue;
    // Only the first = splits, so a value may contain more of them. A single-dash form such as
    // "-h=1" stays whole and ends as an unknown option.
    if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    auto flag = [&]() -> bool { return !inlineValue; };
    // Taking the next argument moves i past it, so this may be called only once per option, and
    // arguments[i] may no longer be the option afterwards.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    const std::string name(option);
    if (option == "--headless" || option == "--verbose" || option == "--help" || option == "-h" ||
        option == "--version") {
      if (!flag()) return name + " takes no value";
      if (option == "--headless") settings.headless = true;
      if (option == "--verbose") settings.verbose = true;
      if (option == "--help" || option == "-h") settings.help = true;
      if (option == "--version") settings.version = true;
      continue;
    }
    if (option != "--seed" && option != "--buttons" && option != "--screenshot" && option != "--pictures" &&
        option != "--granularity" && option != "--rows-per-second") {
      return "unknown option " + Quoted(arguments[i]) + " (see --help)";
    }
    // The name has lost its =value by now, so "--seed 1 --seed=2" counts as a repeat. Flags never
    // get here and may be repeated.
    if (!given.insert(option).second) return name + " is given more than once";
    const bool separate = !inlineValue;
    const auto text = value();
    if (!text || text->empty()) return name + " needs a value";
    // The value is missing and the next option was taken for it; only the = form can say such a name is meant.
    if (separate && text->starts_with("--")) return name + " needs a value, not the option " + Quoted(*text);
    // A single dash is refused for paths only: "--pictures -x" fails while "--pictures=-x" names
    // the folder. For other options such a value goes on to their own parsing.
    if (separate && (option == "--screenshot" || option == "--pictures") && text->starts_with('-')) {
      return name + (option == "--screenshot" ? " needs a file name" : " needs a folder name") + ", not the option " + Quoted(*text) + " (write " + name + "=" + Quoted(*text) +
             " if that is the name)";
    }
    if (option == "--seed") {
      const auto seed = ParseUnsigned(*text, UINT32_MAX);
      if (!seed) return "--seed takes a whole number from 0 to 4294967295, not " + Quoted(*text);
      settings.seed = static_cast<uint32_t>(*seed);
    } else if (option == "--buttons") {
      std::string error;
      settings.buttons = ButtonScript::Parse(*text, &error);
      if (!settings.buttons) return "--buttons: " + error;
    } else if (option == "--screenshot") {
      settings.screenshot = std::string(*text);
    } else if (option == "--pictures") {
      settings.pictures = std::string(*text);
    } else if (option == "--granularity") {
      // 0 too: an adapter can report it, and the programs then keep their bank step.
      const auto granularity = ParseUnsigned(*text, 65535);
      if (!granularity) {
        return "--granularity takes a window granularity in KiB from 0 to 65535, not " + Quoted(*text);
      }
      settings.granularityKiB = static_cast<uint16_t>(*granularity);
    } else {
      // Only --rows-per-second is left here; a name added to the list of known options above needs
      // its own branch, or its value would be read as this rate.
      const auto rows = ParseUnsigned(*text, kMostRowsPerSecond);
      if (!rows) {
        return "--rows-per-second takes a whole number from 0 (full speed) to " + std::to_string(kMostRowsPerSecond) +
               ", not " + Quoted(*text);
      }
      settings.rowsPerSecond = static_cast<uint32_t>(*rows);
    }
  }
  return settings;
}

}  // namespace pc
