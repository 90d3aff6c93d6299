// Ending from outside: a real signal to a running headless program ends it through its own ending, with every
// file it wrote complete.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <thread>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"
#include "toolkit/picturefile.h"

namespace {

namespace fs = std::filesystem;
using robustness::ChildProcess;
using robustness::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr std::size_t kPictureBytes = 921654;
constexpr const char* kProbeLine = "Vesa Mode 640x400:64 KB Gran.\n";

// Waits until the folder holds something, which a save in progress already does.
bool AwaitFirstEntry(const fs::path& folder, ChildProcess& child) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (child.Running() && std::chrono::steady_clock::now() < end) {
    if (!fs::is_empty(folder)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void ExpectCompletePicture(const fs::path& path) {
  const auto bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), kPictureBytes) << path;
  const auto header = toolkit::PictureHeader(640, 480);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << path;
}

struct QuitSignals {
  std::string name;
  std::vector<int> signals;  // sent back to back
};

std::ostream& operator<<(std::ostream& out, const QuitSignals& c) { return out << c.name; }

class QuitSignalsToPlasmagen : public testing::TestWithParam<QuitSignals> {};

// Thirty saves in a row, then pictures without end: the signal lands in a save or soon after one.
TEST_P(QuitSignalsToPlasmagen, FinishTheSaveInProgressAndEndNormally) {
  ScratchFolder work, outside;
  const fs::path shot = outside.path() / "shot.bmp";
  ChildProcess child({PLASMAGEN_PROGRAM, "--headless", "--seed", "7", "--buttons", "2*30,0", "--screenshot",
                      shot.string()},
                     work.path());
  ASSERT_TRUE(AwaitFirstEntry(work.path(), child)) << "no save began";
  for (const int signal : GetParam().signals) child.Signal(signal);

  const auto run = child.Wait(std::chrono::seconds(30));

  ASSERT_TRUE(run.ended) << "still running long after the signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kProbeLine);
  EXPECT_EQ(run.err, "");
  const auto files = FolderEntries(work.path());
  EXPECT_GE(files.size(), 1u);
  for (const auto& name : files) ExpectCompletePicture(work.path() / name);
  EXPECT_EQ(ReadFile(shot).size(), kPictureBytes) << "the normal end writes the screenshot";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignalsToPlasmagen,
                         testing::Values(QuitSignals{"Interrupt", {SIGINT}}, QuitSignals{"Terminate", {SIGTERM}},
                                         QuitSignals{"HangUp", {SIGHUP}},
                                         QuitSignals{"InterruptTwice", {SIGINT, SIGINT}},
                                         QuitSignals{"InterruptThenTerminate", {SIGINT, SIGTERM}}),
                         [](const auto& info) { return info.param.name; });

// A quit request at a chosen moment of the run. The moment is held open by strace, which delays the return
// of one system call that the run makes there: the signal comes while the program waits in it.
struct QuitMoment {
  std::string name;
  std::vector<std::string> settings;  // after --headless and the screenshot
  std::string syscall;                // empty: no call held, the signal comes after a while
  std::string anchor;                 // a part of strace's line for the call held
  std::string after;                  // a part of the line of an earlier write it must follow, if any
  std::vector<int> signals;           // 100 ms apart
  bool keepsAPicture = false;
};

std::ostream& operator<<(std::ostream& out, const QuitMoment& c) { return out << c.name; }

constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kEnv = "/usr/bin/env";
constexpr auto kHeldFor = std::chrono::seconds(3);
constexpr auto kSignalAfter = std::chrono::seconds(1);  // well inside the call held, however slow the start

// The number strace gives the call among the calls of its name, from a run that ends by itself.
std::optional<int> CallNumber(const QuitMoment& c, const std::vector<std::string>& trialSettings) {
  ScratchFolder work, outside;
  const fs::path trace = outside.path() / "trace";
  std::vector<std::string> argv{kEnv, "-u", "TZ", kStrace, "-o", trace.string(), "-e", "trace=write," + c.syscall,
                                PLASMAGEN_PROGRAM, "--headless"};
  argv.insert(argv.end(), trialSettings.begin(), trialSettings.end());
  if (robustness::RunToEnd(argv, work.path()).exitCode != 0) return std::nullopt;
  std::ifstream lines(trace);
  int number = 0;
  bool afterSeen = c.after.empty();
  for (std::string line; std::getline(lines, line);) {
    if (!afterSeen && line.find(c.after) != std::string::npos) afterSeen = true;
    if (!line.starts_with(c.syscall + "(")) continue;
    ++number;
    if (afterSeen && line.find(c.anchor) != std::string::npos) return number;
  }
  return std::nullopt;
}

// The program that strace runs: the signal is for it, not for strace.
pid_t Tracee(pid_t strace) {
  const std::string path = "/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children";
  pid_t child = -1;
  std::ifstream(path) >> child;
  return child;
}

class QuitAtEveryMoment : public testing::TestWithParam<QuitMoment> {};

TEST_P(QuitAtEveryMoment, EndsThroughTheProgramsOwnEndingWithExitCodeZero) {
  const QuitMoment& c = GetParam();
  ScratchFolder work, outside;
  const fs::path shot = outside.path() / "shot.bmp";
  std::vector<std::string> argv;
  if (!c.syscall.empty()) {
    if (!fs::exists(kStrace) || robustness::RunToEnd({kStrace, "-o", "/dev/null", "/bin/true"}, outside.path())
                                        .exitCode != 0) {
      GTEST_SKIP() << "strace cannot trace here (Debian: strace)";
    }
    // The same start as the run below, with a script that ends after three saves.
    std::vector<std::string> trial = c.settings;
    trial.back() = "2*3,3";
    const auto number = CallNumber(c, trial);
    ASSERT_TRUE(number) << "no " << c.syscall << " call with " << c.anchor;
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(kHeldFor).count();
    // A traced process cannot be stopped by the leak checker of a sanitizer build, which would say so.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
    argv = {kEnv, "-u", "TZ", noLeakCheck, kStrace, "-o", "/dev/null", "-e", "trace=" + c.syscall, "-e",
            "inject=" + c.syscall + ":delay_exit=" + std::to_string(delay) + ":when=" + std::to_string(*number)};
  }
  argv.insert(argv.end(), {PLASMAGEN_PROGRAM, "--headless", "--screenshot", shot.string()});
  argv.insert(argv.end(), c.settings.begin(), c.settings.end());
  ChildProcess child(argv, work.path());
  std::this_thread::sleep_for(kSignalAfter);
  const pid_t target = c.syscall.empty() ? child.pid() : Tracee(child.pid());
  if (target <= 0) FAIL() << "strace runs no program: " << child.Wait(std::chrono::seconds(5)).err;
  for (const int signal : c.signals) {
    kill(target, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  const auto run = child.Wait(std::chrono::seconds(30));
  // strace killed at the deadline leaves the program running on its own, saving for ever.
  if (!run.ended && target != child.pid()) kill(target, SIGKILL);

  ASSERT_TRUE(run.ended) << "still running long after the signal";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kProbeLine);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(shot).size(), kPictureBytes) << "the normal end writes the screenshot";
  const auto files = FolderEntries(work.path());
  if (c.keepsAPicture) {
    EXPECT_GE(files.size(), 1u);
  }
  for (const auto& name : files) ExpectCompletePicture(work.path() / name);
}

// The script keeps the run going for ever, so only the signal can end it.
const std::vector<std::string> kSeededSaves{"--seed", "7", "--buttons", "2*100000000"};

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitAtEveryMoment,
    testing::Values(
        // Our handlers are the first thing the program installs; the settings are read after them.
        QuitMoment{"BeforeTheSettingsAreRead", kSeededSaves, "rt_sigaction", "SIGHUP, {sa_handler=0x", "", {SIGTERM}},
        // The probe's line, before the fade and the start-up's own switch back to text mode.
        QuitMoment{"DuringTheStartUp", kSeededSaves, "write", "write(1, \"Vesa Mode", "", {SIGINT}},
        QuitMoment{"DuringTheStartUpTwice", kSeededSaves, "write", "write(1, \"Vesa Mode", "", {SIGINT, SIGTERM}},
        // The workers woken for the first picture, in true-colour mode, just before the first poll.
        QuitMoment{"BeforeTheFirstPoll", kSeededSaves, "futex", "FUTEX_WAKE", "write(1, \"Vesa Mode", {SIGHUP}},
        QuitMoment{"DuringASave", kSeededSaves, "write", "\"BM", "", {SIGTERM}, true},
        QuitMoment{"DuringASaveTwice", kSeededSaves, "write", "\"BM", "", {SIGINT, SIGINT}, true},
        // A new picture at every row.
        QuitMoment{"BetweenPictures", {"--seed", "7", "--buttons", "1*100000000"}, "", "", "", {SIGTERM}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// A request that is there before the program's first instruction: raised while its signal is blocked, which
// the exec keeps, pending and blocked. The program unblocks its quit signals once its handlers are in, so
// the request is heard, at the first poll, and nothing is kept.
TEST(QuitSignalPendingAtTheExec, IsHeardAndEndsTheRunAtItsFirstPoll) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchFolder work;
    const std::string where = work.path().string();
    const pid_t child = fork();
    if (child == 0) {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, signal);
      const int quiet = open("/dev/null", O_WRONLY);
      if (sigprocmask(SIG_BLOCK, &blocked, nullptr) != 0 || chdir(where.c_str()) != 0 || quiet < 0 ||
          dup2(quiet, 1) < 0 || kill(getpid(), signal) != 0) {
        _exit(126);
      }
      execl(PLASMAGEN_PROGRAM, PLASMAGEN_PROGRAM, "--headless", "--buttons", "2*20,3", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed it: " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal;
    EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{}) << "signal " << signal << " was not heard";
  }
}

}  // namespace
