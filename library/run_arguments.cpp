#include "library/run_arguments.h"

namespace library {

std::vector<std::string> CommandLineOf(const RunDescription& run) {
  std::vector<std::string> arguments{"--headless"};
  if (run.seed) arguments.push_back("--seed=" + std::to_string(*run.seed));
  // An empty script is "no script", as leaving the option out is; the table has its own word for a script
  // given empty, which a caller who leaves the field alone never meant.
  if (!run.buttons.empty()) arguments.push_back("--buttons=" + run.buttons);
  if (run.count) arguments.push_back("--count=" + std::to_string(*run.count));
  if (run.scale != 1) arguments.push_back("--scale=" + std::to_string(run.scale));
  if (run.format == picturegen::Format::kPng) arguments.push_back("--format=png");
  if (!run.names.empty()) arguments.push_back("--name=" + run.names);
  if (!run.folder.empty()) arguments.push_back("--pictures=" + run.folder);
  return arguments;
}

}  // namespace library
