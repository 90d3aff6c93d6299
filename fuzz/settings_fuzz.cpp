// Arbitrary command lines and button scripts: the parser must answer every one, never crash or misread memory.
// The input is split at NUL bytes into arguments; the whole input is also tried as a button script.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/mouse/button_script.h"
#include "shell/settings.h"

namespace {

// More steps than any script's first items, so the last state's repeat is reached too.
constexpr int kStepsTaken = 4096;

// Once used up, a script answers its last state for ever, groups and all.
void StepThrough(pc::ButtonScript script) {
  for (int i = 0; i < kStepsTaken; ++i) {
    const bool usedUp = script.UsedUp();
    const uint16_t state = script.Next();
    if (usedUp && (state != script.LastState() || !script.UsedUp())) __builtin_trap();
  }
}

}  // namespace

// libFuzzer's entry point, which it declares nowhere for us.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = input.find('\0', start);
    arguments.push_back(input.substr(start, end == std::string_view::npos ? input.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const auto parsed = shell::ParseSettings(arguments);
  if (const auto* settings = std::get_if<shell::Settings>(&parsed)) {
    if (settings->buttons) StepThrough(*settings->buttons);
  } else if (std::get<std::string>(parsed).empty()) {
    __builtin_trap();  // a refusal must say why
  }

  std::string error;
  if (auto script = pc::ButtonScript::Parse(input, &error)) {
    StepThrough(std::move(*script));
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
