#include "shell/quit_signals.h"

#include <atomic>
#include <csignal>

namespace shell {

namespace {

std::atomic<pc::Machine*> signalTarget = nullptr;
std::atomic<bool> quitPending = false;
std::atomic<bool> outputClosed = false;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnQuitSignal(int);
extern "C" void OnQuitSignal(int) {
  // Every repeat asks again instead of killing: a hard end would leave a picture in progress half written.
  quitPending = true;
  if (pc::Machine* machine = signalTarget.load()) machine->RequestQuit();
}

// Raised in the thread whose write found the pipe's reader gone; the write itself fails with EPIPE.
extern "C" void OnOutputClosed(int);
extern "C" void OnOutputClosed(int) {
  outputClosed = true;
  OnQuitSignal(SIGPIPE);
}

}  // namespace

void InstallQuitSignals() {
  for (const int signal : kQuitSignals) std::signal(signal, OnQuitSignal);
  std::signal(SIGPIPE, OnOutputClosed);
  // Blocked by whoever started the process, they would wait unheard; a request already pending is heard now.
  sigset_t heard;
  sigemptyset(&heard);
  for (const int signal : kQuitSignals) sigaddset(&heard, signal);
  sigaddset(&heard, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &heard, nullptr);
}

namespace {

// Run by the loader before any initialiser of the executable's own, static objects' constructors included:
// only the loader's work and the C library's start come before it.
extern "C" void InstallQuitSignalsFirst(int, char**, char**) { InstallQuitSignals(); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const kInstallFirst)(int, char**, char**) =
    InstallQuitSignalsFirst;

}  // namespace

bool OutputClosed() { return outputClosed; }

void SendQuitSignalsTo(pc::Machine* machine) {
  signalTarget = machine;
  if (machine && quitPending) machine->RequestQuit();
}

}  // namespace shell
