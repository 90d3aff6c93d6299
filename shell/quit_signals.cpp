#include "shell/quit_signals.h"

#include <atomic>
#include <csignal>

namespace shell {

namespace {

std::atomic<pc::Machine*> signalTarget = nullptr;
std::atomic<bool> quitPending = false;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnQuitSignal(int);
extern "C" void OnQuitSignal(int) {
  // Every repeat asks again instead of killing: a hard end would leave a picture in progress half written.
  quitPending = true;
  if (pc::Machine* machine = signalTarget.load()) machine->RequestQuit();
}

}  // namespace

void InstallQuitSignals() {
  for (const int signal : kQuitSignals) std::signal(signal, OnQuitSignal);
}

void SendQuitSignalsTo(pc::Machine* machine) {
  signalTarget = machine;
  if (machine && quitPending) machine->RequestQuit();
}

}  // namespace shell
