/*
 * Copies all that a test may check of one program run into a RunResult before the machine goes
 * away. RunHeadless settles the folder, the console capture and the toolkit run first, calls the
 * entry, then gathers the machine's records and the files. A ScratchFolder made here lasts until
 * the return, so its files are read into memory first.
 */
#include "tests/support/headless_run.h"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "pc/run_entry.h"
#include "toolkit/run.h"

namespace testing_support {

ScratchFolder::ScratchFolder() {
  std::random_device entropy;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("picturegen-test-" + std::to_string(entropy()));
    // False means the name is already taken, so another number is drawn; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Gives the owner access back in case a test took it away, as the removal could fail without it.
  // The error code keeps the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

RunResult RunHeadless(int (*entry)(), pc::MachineConfig config, const std::string& buttons,
                      const std::filesystem::path& folder, std::unique_ptr<pc::Face> face) {
  std::optional<ScratchFolder> scratch;
  if (folder.empty()) scratch.emplace();
  const std::filesystem::path where = folder.empty() ? scratch->path() : folder;
  RunResult result;
  config.currentDirectory = where.string();
  config.consoleOutput = [&result](std::string_view text) { result.output += text; };
  if (!buttons.empty()) {
    std::string error;
    // A script that does not parse fails the test, yet the run still goes ahead.
    config.buttons = pc::ButtonScript::Parse(buttons, &error);
    EXPECT_TRUE(config.buttons) << error;
  }
  pc::Machine machine(std::move(config), std::move(face));
  // The thread's run when it has one, so that a test can look at its records afterwards; else one of its own.
  std::optional<toolkit::Run> ownRun;
  if (!toolkit::InstalledRun()) ownRun.emplace();
  const toolkit::RunScope runScope(ownRun ? *ownRun : toolkit::CurrentRun());
  result.exitCode = pc::RunOnMachine(machine, entry).code;
  result.frame.assign(machine.video().memory.begin(), machine.video().memory.begin() + pc::kTrueColourFrameBytes);
  result.calls = machine.calls();
  result.bells = machine.bells();
  result.keptFiles = machine.keptFiles();
  result.failedSaves = machine.failedSaves();
  result.endedByFailedSave = machine.endedByFailedSave();
  result.countReached = machine.countReached();
  // Subfolders are not searched, and files already in a caller's folder are counted too.
  for (const auto& entry : std::filesystem::directory_iterator(where)) {
    if (entry.is_regular_file()) result.files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return result;
}

}  // namespace testing_support
