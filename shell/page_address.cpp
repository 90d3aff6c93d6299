#include "shell/page_address.h"

#include "pc/text/quoted_text.h"

namespace shell {

namespace {

constexpr std::string_view kProgramKey = "program";

std::string_view KeyOf(std::string_view part) { return part.substr(0, part.find('=')); }

// "landgen, scenegen, plasmagen or tilegen", from the program table.
std::string ProgramChoice() {
  std::string text;
  const auto programs = Programs();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (i > 0) text += i + 1 == programs.size() ? " or " : ", ";
    text += programs[i].name;
  }
  return text;
}

}  // namespace

std::variant<AddressRun, AddressProblem> ReadAddress(const std::vector<std::string_view>& parts) {
  const Program* program = nullptr;
  std::size_t programPart = parts.size();
  std::vector<std::string> arguments;  // the command line the other parts make, in their order
  std::vector<std::size_t> argumentPart;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;  // "a&&b", as a form sends it: no part at all
    if (KeyOf(parts[i]) != kProgramKey) {
      arguments.push_back("--" + std::string(parts[i]));
      argumentPart.push_back(i);
      continue;
    }
    // As a command line gives an option once: which of two programs was meant is left open.
    if (programPart != parts.size()) return AddressProblem{"program is given more than once", i};
    programPart = i;
    const std::string_view name = parts[i].size() > kProgramKey.size() ? parts[i].substr(kProgramKey.size() + 1)
                                                                          : std::string_view{};
    program = FindProgram(name);
    if (!program) {
      return AddressProblem{"no program called " + pc::Quoted(name) + " (program= takes " + ProgramChoice() + ")", i};
    }
  }
  if (!program) {
    return AddressProblem{"the address names no program (program= takes " + ProgramChoice() + ")", parts.size()};
  }

  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  auto parsed = ParseSettings(views, OptionsTaken::kAddress);
  if (auto* settings = std::get_if<Settings>(&parsed)) return AddressRun{program, std::move(*settings)};
  // The reading stops at its first problem, so the shortest beginning that is refused ends with the part at
  // fault.
  std::size_t accepted = 0, refused = views.size();
  while (refused - accepted > 1) {
    const std::size_t middle = accepted + (refused - accepted) / 2;
    const std::vector<std::string_view> beginning(views.begin(), views.begin() + middle);
    if (std::holds_alternative<Settings>(ParseSettings(beginning, OptionsTaken::kAddress))) {
      accepted = middle;
    } else {
      refused = middle;
    }
  }
  return AddressProblem{std::string(program->name) + ": " + std::get<std::string>(parsed), argumentPart[refused - 1]};
}

}  // namespace shell
