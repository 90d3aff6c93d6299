#pragma once
// A headless emulated PC installed as the current machine for one test: every interrupt call recorded, the
// console captured and a fresh scratch folder as the current directory. The toolkit starts from zero.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "tests/support/headless_run.h"
#include "toolkit/program_frame.h"

namespace testing_support {

class EmulatedPc {
 public:
  explicit EmulatedPc(pc::MachineConfig config = {}, std::unique_ptr<pc::Face> face = nullptr)
      : machine_(Prepare(std::move(config)), std::move(face)), scope_(machine_) {
    toolkit::ResetToolkit();
  }

  pc::Machine& machine() { return machine_; }
  const std::string& output() const { return output_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The registers handed to one interrupt, in call order; only those of function ah when it is given.
  std::vector<pc::Registers> Calls(uint8_t number, std::optional<uint8_t> ah = std::nullopt) const {
    std::vector<pc::Registers> found;
    for (const pc::IntrCall& call : machine_.calls()) {
      if (call.number == number && (!ah || call.in.ah() == *ah)) found.push_back(call.in);
    }
    return found;
  }

  // The window positions (DX of each AX = 4F05h call) asked for since the call with the given index.
  std::vector<uint16_t> WindowMovesSince(std::size_t firstCall) const {
    std::vector<uint16_t> moves;
    const auto& calls = machine_.calls();
    for (std::size_t i = firstCall; i < calls.size(); ++i) {
      if (calls[i].number == 0x10 && calls[i].in.ax == 0x4F05) moves.push_back(calls[i].in.dx);
    }
    return moves;
  }

 private:
  pc::MachineConfig Prepare(pc::MachineConfig config) {
    config.currentDirectory = folder_.path().string();
    config.consoleOutput = [this](std::string_view text) { output_ += text; };
    config.recordCalls = true;
    return config;
  }

  std::string output_;
  ScratchFolder folder_;
  pc::Machine machine_;
  pc::MachineScope scope_;
};

}  // namespace testing_support
