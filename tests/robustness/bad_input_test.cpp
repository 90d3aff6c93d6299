// Bad command lines, given to the real executable: one clear line on standard error, exit code 2,
// and nothing written, neither a picture nor a screenshot.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/robustness/child_process.h"
#include "tests/support/headless_run.h"

namespace {

using robustness::FolderEntries;
using robustness::RunToEnd;
using testing_support::ScratchFolder;

// One refused command line: what follows the program's path, and a piece of the message that must
// come back. The reason is matched as a substring, so a case gives just the part that tells its
// error from the others.
struct BadCommandLine {
  std::vector<std::string> arguments;  // "{shot}" stands for a writable screenshot path, "{folder}" for a folder
  std::string reason;
};

// GoogleTest prints a failing case's parameter through this. The quotes keep an empty argument
// visible, as '' after '--buttons'.
std::ostream& operator<<(std::ostream& out, const BadCommandLine& c) {
  for (const auto& argument : c.arguments) out << "'" << argument << "' ";
  return out;
}

class BadCommandLines : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLines, GetOneLineExitCodeTwoAndWriteNothing) {
  // The child runs in work, so a file written under a relative name shows up there. The screenshot
  // path points into outside, which keeps the two kinds of stray output apart.
  ScratchFolder work, outside;
  std::vector<std::string> argv{PLASMAGEN_PROGRAM};
  for (const auto& argument : GetParam().arguments) {
    // The scratch folders have no path yet when the list of cases is built, so placeholders are
    // filled in here. An argument must equal the placeholder exactly: "{n}{seed" and "../{n}" are
    // name patterns that reach the program unchanged.
    if (argument == "{shot}") {
      argv.push_back((outside.path() / "shot.bmp").string());
    } else if (argument == "{folder}") {
      // An existing folder, given where the program wants a file: the screenshot case must be
      // refused for that, and so must the seed list case.
      argv.push_back(outside.path().string());
    } else {
      argv.push_back(argument);
    }
  }

  const auto run = RunToEnd(argv, work.path());

  // Stops the test here if the child had to be killed at the deadline, since the checks below
  // describe a run that ended by itself.
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("plasmagen: ")) << run.err;
  EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
  // One newline alone would also fit "a\nb". Together with the check that the text ends in a
  // newline, it means exactly one complete line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
  // The refusal must come before any file is created. An empty work folder rules out pictures, an
  // empty outside folder rules out the screenshot, even though most cases name a path that could
  // be written.
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
  EXPECT_EQ(FolderEntries(outside.path()), std::vector<std::string>{});
}

// Every case but the screenshot ones names a good screenshot, which must not appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    testing::Values(
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--fast"}, "unknown option '--fast'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "42"}, "unexpected argument '42'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed", "0x10"}, "not '0x10'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed", "4294967296"}, "not '4294967296'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed=-3"}, "not '-3'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed", "1", "--seed", "2"}, "more than once"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--granularity", "1e3"}, "not '1e3'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", ""}, "--buttons needs a value"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", "0*479;2"}, "repeat count '479;2'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", "3*0"}, "repeat count '0'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons"}, "--buttons needs a value"},
        BadCommandLine{{"--headless", "--buttons", "3", "--screenshot", "{folder}"}, "is a folder"},
        BadCommandLine{{"--headless", "--buttons", "3", "--screenshot", "/nonexistent-folder/shot.bmp"},
                       "no such folder"},
        BadCommandLine{{"--headless", "--buttons", "3", "--screenshot", "--seed", "1"},
                       "--screenshot needs a value, not the option '--seed'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", "(0*480,1*1999"},
                       "unbalanced group: a '(' without its ')'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", "0,1)*2"},
                       "unbalanced group: a ')' without its '('"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--buttons", "2,()*3"}, "empty group '()'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--count", "0"},
                       "--count takes a number of pictures from 1 to 4294967295, not '0'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--count", "4294967296"}, "not '4294967296'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--count=-1"}, "not '-1'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--count", "2", "--count", "3"}, "more than once"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--keep-going=yes"}, "--keep-going takes no value"},
        // "--" ends the options, and the programs take nothing else.
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--", "--seed", "1"}, "unexpected argument '--seed'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--", "--"}, "unexpected argument '--'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--format", "jpeg"},
                       "bmp, png, pam, ppm or tar, not 'jpeg'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--name", "../{n}"}, "has a '/'"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--name", "{n}{seed"}, "without its '}'"},
        // With the widest number, the widest suffix and the extension, one byte past a file name's 255.
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--name", std::string(211, 'x') + "{n}"},
                       "longer than the 255 bytes of a file name"},
        // The same with the fine picture's "@16x".
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--scale", "16", "--name", std::string(207, 'x') + "{n}"},
                       "longer than the 255 bytes of a file name"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--scale", "16", "--name", std::string(246, 'x')},
                       "longer than the 255 bytes of a file name"},
        // The seeds of a range, as unfit as any other setting.
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seeds", "9-3"}, "'9-3' ends before it begins"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed", "1", "--seeds", "1-2"},
                       "both choose the seeds"},
        BadCommandLine{{"--headless", "--screenshot", "{shot}", "--seed-list", "{folder}"},
                       "cannot read the seed list"}));

// --help and --version have nothing to do but write: where that fails, they say so in one line, exit code 1.
struct UnwritableOutput {
  std::string option;
  std::string target;  // where standard output goes, as the shell writes it
  // The whole of standard error, newline included, because this test compares for equality and not
  // for a substring.
  std::string error;
};

// Prints the case much as typed in a shell, for example --help>/dev/full.
std::ostream& operator<<(std::ostream& out, const UnwritableOutput& c) { return out << c.option << c.target; }

class UnwritableOutputs : public testing::TestWithParam<UnwritableOutput> {};

TEST_P(UnwritableOutputs, GetOneLineAndExitCodeOne) {
  ScratchFolder work;
  const UnwritableOutput& c = GetParam();
  // The words after the script become $0 and $1, so the program's path and the option need no
  // quoting of their own. Only the target is pasted into the script text, because a redirection
  // must be parsed as shell syntax. With exec the program replaces the shell, so the exit code and
  // the error text are the program's own.
  const auto run = RunToEnd({"/bin/sh", "-c", "exec \"$0\" \"$1\" " + c.target, PLASMAGEN_PROGRAM, c.option},
                            work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, c.error);
}

// /dev/full accepts being opened but fails writes with ENOSPC, while >&- starts the program with
// descriptor 1 closed, so writing gives EBADF. The expected texts end in the system's wording for
// those two errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutputs,
    testing::Values(
        UnwritableOutput{"--help", ">/dev/full", "plasmagen: cannot write the help: No space left on device\n"},
        UnwritableOutput{"--version", ">/dev/full", "plasmagen: cannot write the version: No space left on device\n"},
        UnwritableOutput{"-h", ">&-", "plasmagen: cannot write the help: Bad file descriptor\n"}));

// "--" itself is taken: the options before it count, and the run is the same as without it.
TEST(OptionsEnd, IsTakenAndChangesNothing) {
  ScratchFolder work;
  const auto help = RunToEnd({PLASMAGEN_PROGRAM, "--help", "--"}, work.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: plasmagen ")) << help.out;
  // Seed and count stand before the "--", so the one file name expected below shows that both
  // still took effect: one picture, and the one that belongs to seed 1.
  const auto run = RunToEnd({PLASMAGEN_PROGRAM, "--headless", "--seed", "1", "--count", "1", "--"}, work.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{"MEGQVHLH.BMP"});
}

// One environment variable and a value the program must refuse. Both also appear in the expected
// message, so the test builds that message from the case itself.
struct BadEnvironment {
  std::string variable;
  std::string value;
};

// The quotes make an empty value and a trailing blank visible in a failure, as in
// PICTUREGEN_THREADS='4 '.
std::ostream& operator<<(std::ostream& out, const BadEnvironment& c) {
  return out << c.variable << "='" << c.value << "'";
}

class BadEnvironments : public testing::TestWithParam<BadEnvironment> {};

// Refused as a bad option is, before anything is drawn: never taken silently for the default.
TEST_P(BadEnvironments, GetOneLineThatNamesThemAndExitCodeTwo) {
  ScratchFolder work;
  const BadEnvironment& c = GetParam();

  // env sets the variable for this child alone and then becomes the program, so the test's own
  // environment stays as it was and the exit code is the program's. The button script is a good
  // one, the same that draws a picture in the test of good settings, so that only the variable can
  // cause the refusal.
  const auto run = RunToEnd({"/usr/bin/env", c.variable + "=" + c.value, PLASMAGEN_PROGRAM, "--headless", "--buttons",
                             "0*479,2,3"},
                            work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  // Only the two ends of the message are fixed: for the value abc it runs "plasmagen:
  // PICTUREGEN_THREADS takes ", then any description of the accepted values, then ", not 'abc'".
  EXPECT_TRUE(run.err.starts_with("plasmagen: " + c.variable + " takes ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(", not '" + c.value + "'\n")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
}

// The thread counts 0 and 257 lie just outside the 1 and 256 accepted by the next test, so moving
// a limit means changing both. A variable set to nothing is refused too and does not count as
// unset. Target names are case-sensitive, as AVX2 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEnvironments,
    testing::Values(BadEnvironment{"PICTUREGEN_THREADS", "abc"}, BadEnvironment{"PICTUREGEN_THREADS", "-1"},
                    BadEnvironment{"PICTUREGEN_THREADS", "0"}, BadEnvironment{"PICTUREGEN_THREADS", "100000"},
                    BadEnvironment{"PICTUREGEN_THREADS", "257"}, BadEnvironment{"PICTUREGEN_THREADS", ""},
                    BadEnvironment{"PICTUREGEN_THREADS", "4 "}, BadEnvironment{"PICTUREGEN_PORTABLE", "yes"},
                    BadEnvironment{"PICTUREGEN_PORTABLE", ""}, BadEnvironment{"PICTUREGEN_PORTABLE", "2"},
                    BadEnvironment{"PICTUREGEN_TARGET", "avx9"}, BadEnvironment{"PICTUREGEN_TARGET", "AVX2"},
                    BadEnvironment{"PICTUREGEN_TARGET", ""}, BadEnvironment{"PICTUREGEN_TARGET", "scalar"}));

// The settings' own ends are taken, and give the pictures of the default.
TEST(GoodEnvironment, AtItsEndsDrawsTheSamePictures) {
  ScratchFolder plain, fewest, most, portable;
  const std::vector<std::string> run{PLASMAGEN_PROGRAM, "--headless", "--seed", "4", "--buttons", "0*479,2,3"};
  // The reference run, without an added setting. It must succeed before anything is compared with
  // its folder.
  ASSERT_EQ(RunToEnd(run, plain.path()).exitCode, 0);
  // The first element spells out its pair type because the list's type is deduced from it; the
  // bare braces that follow are converted to that type. The folders go in by pointer, as the
  // elements of such a list are copies.
  for (const auto& [setting, folder] : {std::pair<std::string, const ScratchFolder*>{"PICTUREGEN_THREADS=1", &fewest},
                                        {"PICTUREGEN_THREADS=256", &most},
                                        {"PICTUREGEN_PORTABLE=0", &portable}}) {
    std::vector<std::string> argv{"/usr/bin/env", setting};
    // Appends the reference command unchanged after env and the setting, so the two runs differ in
    // nothing but that variable.
    argv.insert(argv.end(), run.begin(), run.end());
    const auto result = RunToEnd(argv, folder->path());
    EXPECT_EQ(result.exitCode, 0) << setting << ": " << result.err;
    const auto names = FolderEntries(folder->path());
    EXPECT_EQ(names, FolderEntries(plain.path())) << setting;
    for (const auto& name : names) {
      EXPECT_EQ(testing_support::ReadFile(folder->path() / name), testing_support::ReadFile(plain.path() / name))
          << setting;
    }
  }
}

// The start command refuses a name that is none of the programs before it installs, builds or creates anything.
TEST(StartCommand, RefusesAnUnknownProgramWithOneLine) {
  ScratchFolder work;
  // Goes from the script up through its folder to the folder above: /a/scripts/start gives /a.
  const std::filesystem::path top = std::filesystem::path(SCRIPTS_START).parent_path().parent_path();
  // Both folders may be there already from earlier use of the start command. The test therefore
  // remembers whether each existed and later expects the same answer, instead of demanding that
  // they be absent.
  const bool hadPictures = std::filesystem::exists(top / "pictures");
  const bool hadBuild = std::filesystem::exists(top / "build-start");

  const auto run = RunToEnd({"/bin/bash", SCRIPTS_START, "foo"}, work.path());

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  // The message lists the programs by name, so adding or renaming one in the start command means
  // changing this line as well.
  EXPECT_EQ(run.err, "scripts/start: unknown program 'foo'; choose landgen, plasmagen, scenegen or tilegen\n");
  EXPECT_EQ(std::filesystem::exists(top / "pictures"), hadPictures);
  EXPECT_EQ(std::filesystem::exists(top / "build-start"), hadBuild);
  // The script was started in the scratch folder, so anything it created under a relative name
  // would be found here.
  EXPECT_EQ(FolderEntries(work.path()), std::vector<std::string>{});
}

}  // namespace
