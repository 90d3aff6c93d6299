#include "shell/settings.h"

#include <set>

#include "pc/number_parse.h"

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
      return "unexpected argument '" + std::string(option) + "': the programs take options only (see --help)";
    }
    std::optional<std::string_view> inlineValue;
    if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    auto flag = [&]() -> bool { return !inlineValue; };
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    const std::string name(option);
    if (option == "--headless" || option == "--help" || option == "-h" || option == "--version") {
      if (!flag()) return name + " takes no value";
      if (option == "--headless") settings.headless = true;
      if (option == "--help" || option == "-h") settings.help = true;
      if (option == "--version") settings.version = true;
      continue;
    }
    if (option != "--seed" && option != "--buttons" && option != "--screenshot" && option != "--granularity" &&
        option != "--rows-per-second") {
      return "unknown option '" + std::string(arguments[i]) + "' (see --help)";
    }
    if (!given.insert(option).second) return name + " is given more than once";
    const bool separate = !inlineValue;
    const auto text = value();
    if (!text || text->empty()) return name + " needs a value";
    // The value is missing and the next option was taken for it; only the = form can say such a name is meant.
    if (separate && text->starts_with("--")) {
      return name + " needs a value, not the option '" + std::string(*text) + "'";
    }
    if (separate && option == "--screenshot" && text->starts_with('-')) {
      return "--screenshot needs a file name, not the option '" + std::string(*text) + "' (write --screenshot=" +
             std::string(*text) + " if that is the name)";
    }
    if (option == "--seed") {
      const auto seed = ParseUnsigned(*text, UINT32_MAX);
      if (!seed) return "--seed takes a whole number from 0 to 4294967295, not '" + std::string(*text) + "'";
      settings.seed = static_cast<uint32_t>(*seed);
    } else if (option == "--buttons") {
      std::string error;
      settings.buttons = ButtonScript::Parse(*text, &error);
      if (!settings.buttons) return "--buttons: " + error;
    } else if (option == "--screenshot") {
      settings.screenshot = std::string(*text);
    } else if (option == "--granularity") {
      const auto granularity = ParseUnsigned(*text, 65535);
      if (!granularity || *granularity == 0) {
        return "--granularity takes a window granularity in KiB from 1 to 65535, not '" + std::string(*text) + "'";
      }
      settings.granularityKiB = static_cast<uint16_t>(*granularity);
    } else {
      const auto rows = ParseUnsigned(*text, kMostRowsPerSecond);
      if (!rows) {
        return "--rows-per-second takes a whole number from 0 (full speed) to " + std::to_string(kMostRowsPerSecond) +
               ", not '" + std::string(*text) + "'";
      }
      settings.rowsPerSecond = static_cast<uint32_t>(*rows);
    }
  }
  return settings;
}

}  // namespace pc
