// The progress line of a headless run, through a real pseudo-terminal as standard error: one line overwritten
// in place while the run goes on and cleared at its end; --verbose gives lines instead. Standard output, here a
// file, keeps only the program's own text. (With standard error not a terminal nothing is shown: the other
// process tests expect it empty.)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <thread>

#include "tests/support/headless_run.h"

namespace {

using testing_support::ReadFile;

// How many entries the folder holds.
std::size_t FilesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}
using testing_support::ScratchFolder;

struct TerminalRun {
  bool ended = false;
  int exitCode = -1;
  std::string terminal;  // what the program wrote to the terminal
};

// The line is shown anew at most every 100 ms of the run's clock: a run paced by the test is stopped for
// longer than that, again and again for a few milliseconds' turn, so that each turn shows it anew, however
// fast or busy the machine is.
constexpr auto kPacedStop = std::chrono::milliseconds(120);
constexpr auto kPacedTurn = std::chrono::milliseconds(5);

// Runs the program with standard error on a pseudo-terminal and standard output into out; killed at the limit.
// With paceUntil, the run is paced until the terminal has shown such a text, and then runs freely.
TerminalRun RunOnTerminal(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          const std::filesystem::path& out, const std::optional<std::regex>& paceUntil = {}) {
  std::vector<char*> arguments;
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const std::string outPath = out.string(), where = folder.string();
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || dup2(o, 1) < 0 || chdir(where.c_str()) != 0) _exit(126);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool pacing = paceUntil.has_value();
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (std::chrono::steady_clock::now() > end) break;
    pacing = pacing && !std::regex_search(run.terminal, *paceUntil);
    if (pacing) {
      kill(pid, SIGSTOP);
      std::this_thread::sleep_for(kPacedStop);
      kill(pid, SIGCONT);
    }
    const auto wait = pacing ? kPacedTurn : std::chrono::milliseconds(100);
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program and its terminal are gone
    run.terminal.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &status, WNOHANG) != pid) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(terminal);
      return run;
    }
  }
  close(terminal);
  run.ended = true;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// Sixty saves, long enough for the line to be shown anew several times.
const std::vector<std::string> kSixtySaves{PLASMAGEN_PROGRAM, "--headless", "--seed", "1", "--buttons", "2*60,3"};

TEST(ProgressLine, IsOverwrittenInPlaceAndGivesWayToTheSummaryAtTheEnd) {
  ScratchFolder work, outside;
  const auto out = outside.path() / "out";

  // The pace follows once the run has gone on for half a second, as a paced run soon has.
  const std::regex status(
      R"(plasmagen: ([2-9]|\d\d) pictures drawn, [1-9]\d* saved(, \d+(\.\d)? a second)?, last MEG[A-X]{5}\.BMP)");

  const auto run = RunOnTerminal(kSixtySaves, work.path(), out, status);

  ASSERT_TRUE(run.ended) << "still running at the time limit";
  EXPECT_EQ(run.exitCode, 0);
  const auto stdoutBytes = ReadFile(out);
  EXPECT_EQ(std::string(stdoutBytes.begin(), stdoutBytes.end()), "Vesa Mode 640x400:64 KB Gran.\n");
  const std::string& shown = run.terminal;
  // One line, overwritten in place; at the end it gives way to the summary, which stays.
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;  // the terminal's \r\n
  EXPECT_TRUE(shown.starts_with("\r\033[Kplasmagen: ")) << shown;
  EXPECT_TRUE(std::regex_search(shown, std::regex("\r\033\\[Kplasmagen: 60 pictures saved in \\d+(\\.\\d)? m?s\r\n$")))
      << "no summary at the end: " << shown;
  EXPECT_TRUE(std::regex_search(shown, status)) << shown;
}

TEST(ProgressLine, GivesWayToOneLinePerSaveWhenVerbose) {
  ScratchFolder work, outside;
  auto argv = kSixtySaves;
  argv.push_back("--verbose");

  const auto run = RunOnTerminal(argv, work.path(), outside.path() / "out");

  ASSERT_TRUE(run.ended) << "still running at the time limit";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.terminal.find('\033'), std::string::npos) << run.terminal;
  const std::regex line(R"(plasmagen: saved MEG[A-X]{5}(-\d+)?\.BMP\r\n)");
  const auto lines = std::distance(std::sregex_iterator(run.terminal.begin(), run.terminal.end(), line), {});
  EXPECT_EQ(lines, 60) << run.terminal;
  EXPECT_TRUE(std::regex_search(run.terminal, std::regex("\r\nplasmagen: 60 pictures saved in [^\r\n]+\r\n$")))
      << run.terminal;
}

// With --count the line tells how many of them are kept, and once the pace is known, the time left. tilegen's
// tiles are small, so that many of them make a run long enough to see the pace.
TEST(ProgressLine, TellsTheCountKeptThePaceAndTheTimeLeft) {
  ScratchFolder work, outside;

  const auto run = RunOnTerminal({TILEGEN_PROGRAM, "--headless", "--seed", "1", "--count", "1500"}, work.path(),
                                 outside.path() / "out", std::regex(" left, last "));

  ASSERT_TRUE(run.ended) << "still running at the time limit";
  EXPECT_EQ(run.exitCode, 0);
  // Whether the pace is known by the first line after a save depends on how long the start took.
  EXPECT_TRUE(std::regex_search(run.terminal, std::regex(R"(\r\x1B\[Ktilegen: [1-9]\d*/1500 saved, ([^\r]* )?last sma)")))
      << run.terminal;
  EXPECT_TRUE(std::regex_search(
      run.terminal,
      std::regex(R"(\r\x1B\[Ktilegen: [1-9]\d*/1500 saved, \d+(\.\d)? a second, (\d+ min )?\d+ s left, last sma[A-X]{5}\.BMP)")))
      << run.terminal;
  EXPECT_TRUE(std::regex_search(run.terminal, std::regex(R"(\r\x1B\[Ktilegen: 1500 pictures saved in [^\r\n]+\r\n$)")))
      << run.terminal;
  EXPECT_EQ(FilesIn(work.path()), 1500u);
}

}  // namespace
