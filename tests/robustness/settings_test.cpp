/*
 * Checks how a command line becomes either usable settings or one line of refusal, and how values
 * taken from it are then worked with. ParseSettings and ParseSeedList hand back a variant, so a
 * test first asserts which alternative it holds and then reads it. Accepted seeds are followed on
 * into the seed loop and the 64-bit count, and the script made from a picture count is given back
 * to the button parser. No program is started; the functions are called directly.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "shell/programs.h"
#include "shell/run_summary.h"

namespace {

struct BadSettings {
  std::vector<std::string_view> arguments;
  std::string_view reason;  // a part of the one line that must say what is wrong
};

// GoogleTest prints a failing case through this. The suite below numbers its cases instead of
// naming them, so the quoted arguments tell one row from another, even an empty one.
std::ostream& operator<<(std::ostream& out, const BadSettings& c) {
  for (const auto argument : c.arguments) out << "'" << argument << "' ";
  return out;
}

class RejectedSettings : public testing::TestWithParam<BadSettings> {};

// The reason is looked for as a substring, so a row pins down just the telling part of a message.
// The newline search guards the one-line rule, which a value echoed raw could break.
TEST_P(RejectedSettings, AreAnsweredWithOneLineThatNamesTheFault) {
  const auto parsed = shell::ParseSettings(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  const auto& problem = std::get<std::string>(parsed);
  EXPECT_NE(problem.find(GetParam().reason), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

// Several rows sit just past a limit: 4294967296 is one more than a 32-bit seed holds, 65536 one
// more than a 16-bit button state. '1*2*3' splits at its first star, so the count at fault is
// '2*3'. The control character row is two literals because \x01b would be read as one longer hex
// escape. The seed list rows rely on / being a directory, /dev/null reading as empty and the
// system's own error words.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedSettings,
    testing::Values(BadSettings{{"--sed", "1"}, "unknown option '--sed'"},
                    BadSettings{{"-x"}, "unknown option '-x'"},
                    BadSettings{{"pictures"}, "unexpected argument 'pictures'"},
                    BadSettings{{"-"}, "unexpected argument '-'"},
                    BadSettings{{"--headless=yes"}, "--headless takes no value"},
                    BadSettings{{"--seed"}, "--seed needs a value"},
                    BadSettings{{"--seed="}, "--seed needs a value"},
                    BadSettings{{"--seed", "12x"}, "not '12x'"},
                    BadSettings{{"--seed", "-1"}, "not '-1'"},
                    BadSettings{{"--seed", "+1"}, "not '+1'"},
                    BadSettings{{"--seed", "4294967296"}, "not '4294967296'"},
                    BadSettings{{"--seed", "99999999999999999999999"}, "not '99999999999999999999999'"},
                    BadSettings{{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
                    BadSettings{{"--seed", "--headless"}, "--seed needs a value, not the option '--headless'"},
                    BadSettings{{"--granularity", "65536"}, "not '65536'"},
                    BadSettings{{"--rows-per-second", "10000001"}, "not '10000001'"},
                    BadSettings{{"--buttons", ""}, "--buttons needs a value"},
                    BadSettings{{"--buttons", "1,,2"}, "empty item"},
                    BadSettings{{"--buttons", "2,"}, "empty item"},
                    BadSettings{{"--buttons", "65536"}, "'65536' is not a number from 0 to 65535"},
                    BadSettings{{"--buttons", "1*0"}, "repeat count '0'"},
                    BadSettings{{"--buttons", "1*"}, "repeat count ''"},
                    BadSettings{{"--buttons", "*3"}, "button state ''"},
                    BadSettings{{"--buttons", " 1"}, "button state ' 1'"},
                    BadSettings{{"--buttons", "1*2*3"}, "repeat count '2*3'"},
                    BadSettings{{"--screenshot", "-h"}, "--screenshot needs a file name, not the option '-h'"},
                    BadSettings{{"--screenshot", "a.bmp", "--screenshot", "b.bmp"}, "given more than once"},
                    BadSettings{{"--format", "gif"}, "--format takes bmp, png, pam, ppm or tar, not 'gif'"},
                    BadSettings{{"--output"}, "--output needs a value"},
                    BadSettings{{"-o", "--count"}, "--output needs a value, not the option '--count'"},
                    BadSettings{{"--name", ""}, "--name needs a value"},
                    BadSettings{{"--name", "{seed"}, "a '{' without its '}' in '{seed'"},
                    BadSettings{{"--name", "a{n{n}}"}, "a '{' without its '}'"},
                    BadSettings{{"--name", "n}-x"}, "a '}' without its '{' in 'n}-x'"},
                    BadSettings{{"--name", "{size}"}, "no field '{size}'"},
                    BadSettings{{"--name", "{}"}, "no field '{}'"},
                    BadSettings{{"--name", "{N}"}, "no field '{N}'"},
                    BadSettings{{"--name", "{n:5}"}, "the padding ':5'"},
                    BadSettings{{"--name", "{n:}"}, "the padding ':'"},
                    BadSettings{{"--name", "{n:0}"}, "the padding ':0'"},
                    BadSettings{{"--name", "{n:021}"}, "the padding ':021'"},
                    BadSettings{{"--name", "{program:08}"}, "{program} is no number"},
                    BadSettings{{"--name", "shard/{n}"}, "has a '/'"},
                    BadSettings{{"--name", "../{n}"}, "has a '/'"},
                    BadSettings{{"--name", "/tmp/{n}"}, "has a '/'"},
                    BadSettings{{"--name", ".{n}"}, "hidden files"},
                    BadSettings{{"--name", "a\tb"}, "'a\\x09b'"},
                    BadSettings{{"--name", "a\x01" "b{n}"}, "control character"},
                    BadSettings{{"--name", "{n}", "--name", "{seed}"}, "--name is given more than once"},
                    BadSettings{{"--seeds", "9-3"}, "'9-3' ends before it begins"},
                    BadSettings{{"--seeds", "5"}, "a range FIRST-LAST of seeds from 0 to 4294967295"},
                    BadSettings{{"--seeds", "1-"}, "not '1-'"},
                    BadSettings{{"--seeds=-1-2"}, "not '-1-2'"},
                    BadSettings{{"--seeds", "1-4294967296"}, "not '1-4294967296'"},
                    BadSettings{{"--seeds", "1-2-3"}, "not '1-2-3'"},
                    BadSettings{{"--seed", "1", "--seeds", "1-2"}, "--seeds and --seed both choose the seeds"},
                    BadSettings{{"--seeds", "1-2", "--seed", "1"}, "--seed and --seeds or --seed-list both choose"},
                    BadSettings{{"--seeds", "1-2", "--seed-list", "/dev/null"}, "--seed-list and --seeds or"},
                    BadSettings{{"--seed-list", "/no/such/list"}, "cannot read the seed list '/no/such/list': No such"},
                    BadSettings{{"--seed-list", "/"}, "cannot read the seed list '/': Is a directory"},
                    BadSettings{{"--seed-list", "/dev/null"}, "the seed list '/dev/null': it holds no seed"}));

// Pairs hold the first and last seed of a span, both included. An empty spans vector picks the
// refusal branch and makes reason count; with spans given, reason is ignored.
struct SeedListCase {
  std::string_view text;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // empty: refused with
  std::string_view reason;
};

// A list is its seeds in its order, seeds that follow one another run together, and a line that is not a
// seed alone is refused by its number.
TEST(SeedLists, AreTheirSeedsInOrderOrTheLineThatIsNone) {
  // In 7, 3, 4, 3 just the 4 is one above the seed before it, so the spans are 7-7, 3-4 and 3-3.
  // After 4294967295 a 0 must open a new span, although adding one in 32 bits would wrap to 0 and
  // look like a neighbour.
  const SeedListCase cases[] = {
      {"1\n2\n3\n", {{1, 3}}, ""},
      {"1\n2\n3", {{1, 3}}, ""},
      {"7\n3\n4\n3\n", {{7, 7}, {3, 4}, {3, 3}}, ""},
      {"4294967294\n4294967295\n0\n", {{4294967294u, 4294967295u}, {0, 0}}, ""},
      {"1\n\n2\n", {}, "line 2 holds no seed"},
      {"1\r\n", {}, "line 1 holds no seed (a whole number from 0 to 4294967295 alone on its line): '1\\x0D'"},
      {" 1\n", {}, "line 1 holds no seed"},
      {"1\n2\n4294967296\n", {}, "line 3 holds no seed"},
      {"", {}, "it holds no seed"},
  };
  for (const SeedListCase& c : cases) {
    const auto parsed = shell::ParseSeedList(c.text);
    if (c.spans.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
      EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos) << std::get<std::string>(parsed);
      continue;
    }
    // The message after << is built just when the assertion fails, which is when the variant does
    // hold a string; on success this std::get is not reached and cannot throw.
    ASSERT_TRUE(std::holds_alternative<shell::SeedSpans>(parsed)) << std::get<std::string>(parsed);
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const auto& span : std::get<shell::SeedSpans>(parsed)) spans.emplace_back(span.first, span.last);
    EXPECT_EQ(spans, c.spans) << c.text;
  }
}

// A range up to the last seed ends after it, and the seeds are counted in 64 bits.
TEST(SeedRanges, EndAtTheLastSeedAndCountPastThirtyTwoBits) {
  // The range ends at the largest 32-bit value. A 32-bit loop that ran while seed <= last would
  // wrap from 4294967295 to 0 and never stop.
  const auto parsed = shell::ParseSettings({"--seeds", "4294967293-4294967295"});
  ASSERT_TRUE(std::holds_alternative<shell::Settings>(parsed)) << std::get<std::string>(parsed);
  std::vector<uint32_t> seeds;
  shell::ForEachSeed(std::get<shell::Settings>(parsed).seeds, [&](uint32_t seed) {
    seeds.push_back(seed);
    return true;
  });
  EXPECT_EQ(seeds, (std::vector<uint32_t>{4294967293u, 4294967294u, 4294967295u}));
  // From 0 to 4294967295 inclusive is 4294967295 - 0 + 1 = 4294967296 seeds, which 32 bits would
  // cut to 0.
  EXPECT_EQ(shell::SeedCount({{0, 4294967295u}}), 4294967296u);
}

TEST(AcceptedSettings, TakeBothValueFormsAndTheExtremes) {
  // The equals form lets a value begin with a dash: -odd.bmp and -pics are taken here, while the
  // rejected cases show --screenshot followed by a separate -h refused as an option.
  const auto parsed = shell::ParseSettings({"--headless", "--seed=4294967295", "--granularity", "65535",
                                         "--screenshot=-odd.bmp", "--buttons", "0", "--pictures=-pics", "--verbose"});
  ASSERT_TRUE(std::holds_alternative<shell::Settings>(parsed)) << std::get<std::string>(parsed);
  const auto& settings = std::get<shell::Settings>(parsed);
  EXPECT_TRUE(settings.headless);
  EXPECT_EQ(settings.seed, 4294967295u);
  EXPECT_EQ(settings.granularityKiB, 65535);
  EXPECT_EQ(settings.screenshot, "-odd.bmp");
  EXPECT_TRUE(settings.buttons);
  EXPECT_EQ(settings.pictures, "-pics");
  EXPECT_TRUE(settings.verbose);
  // One template mixes a plain field, fields padded to widths 10 and 5, and a field in triple
  // braces. The test asks that it is accepted, not which names it yields.
  const auto pictures =
      shell::ParseSettings({"--format", "png", "--name", "{program}-{seed:010}-{n:05}-{{{name}}}"});
  ASSERT_TRUE(std::holds_alternative<shell::Settings>(pictures)) << std::get<std::string>(pictures);
  EXPECT_EQ(std::get<shell::Settings>(pictures).format, pc::PictureFormat::kPng);
  ASSERT_TRUE(std::get<shell::Settings>(pictures).names);
  // A format in any case, as the files' extensions are capitals; "-" alone is standard output, no option.
  const std::pair<std::string_view, pc::PictureFormat> formats[] = {
      {"PNG", pc::PictureFormat::kPng}, {"Pam", pc::PictureFormat::kPam}, {"ppm", pc::PictureFormat::kPpm},
      {"TAR", pc::PictureFormat::kPng}};
  // TAR is no picture format of its own: its row expects the tar flag together with kPng, and the
  // other rows expect the flag off. The dash refused as a bare argument is accepted here as the
  // value of -o.
  for (const auto& [written, format] : formats) {
    const auto stream = shell::ParseSettings({"--format", written, "-o", "-"});
    ASSERT_TRUE(std::holds_alternative<shell::Settings>(stream)) << std::get<std::string>(stream);
    EXPECT_EQ(std::get<shell::Settings>(stream).format, format) << written;
    EXPECT_EQ(std::get<shell::Settings>(stream).tar, written == "TAR");
    EXPECT_EQ(std::get<shell::Settings>(stream).output, "-");
  }
  // The adapter may report a granularity of 0; the programs keep their bank step then.
  const auto zero = shell::ParseSettings({"--granularity", "0"});
  ASSERT_TRUE(std::holds_alternative<shell::Settings>(zero));
  EXPECT_EQ(std::get<shell::Settings>(zero).granularityKiB, 0);
}

// A value from outside is shown quoted, on one line, with nothing in it that a terminal would act on.
TEST(RefusedValues, AreShownQuotedEscapedAndCut) {
  struct Case {
    std::string value;
    std::string shown;
  };
  // Control bytes become \x and two capital hex digits, while a quote or backslash gets a
  // backslash, so the end of the value stays clear. In the broken row \xC3 announces a second byte
  // that '(' is not, and \xC2\x9B is well-formed UTF-8 for the control U+009B. A value of exactly
  // 256 bytes is shown whole; one of 300 keeps its first 256 and states its full length.
  const Case cases[] = {
      {"12x", "'12x'"},
      {"a\nb", R"('a\x0Ab')"},
      {"\x1b]0;title\x07", R"('\x1B]0;title\x07')"},
      {"it's \\", R"('it\'s \\')"},
      {"Bild\xc3\xa4", "'Bild\xc3\xa4'"},                 // UTF-8 prints as it is
      {"\xc3(\xc2\x9b", R"('\xC3(\xC2\x9B')"},             // broken UTF-8 and a C1 control do not
      {std::string(256, 'x'), "'" + std::string(256, 'x') + "'"},  // a whole file name
      {std::string(300, 'x'), "'" + std::string(256, 'x') + "'... (300 bytes)"},
  };
  for (const Case& c : cases) {
    // The option takes a number, so each of these texts is refused. Comparing the whole message
    // shows any stray byte outside the quotes.
    const std::string argument = "--rows-per-second=" + c.value;
    const auto refused = shell::ParseSettings({argument});
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << c.value;
    EXPECT_EQ(std::get<std::string>(refused),
              "--rows-per-second takes a whole number from 0 (full speed) to 10000000, not " + c.shown);
  }
}

// The script holds 3 + 1 + 2 + 1 = 7 turns. Nine are taken, so the eighth and ninth show the last
// state, 1, being repeated.
TEST(ButtonScriptSteps, RepeatCountsThenTheLastStateForEver) {
  std::string error;
  auto script = pc::ButtonScript::Parse("0*3,2,4*2,1", &error);
  ASSERT_TRUE(script) << error;
  std::vector<uint16_t> states;
  std::vector<bool> usedUp;
  for (int i = 0; i < 9; ++i) {
    // Next comes before UsedUp in each round. The other way about, the flags would lag by one and
    // first turn true at the eighth turn, not the seventh.
    states.push_back(script->Next());
    usedUp.push_back(script->UsedUp());
  }
  EXPECT_EQ(states, (std::vector<uint16_t>{0, 0, 0, 2, 4, 4, 1, 1, 1}));
  // Used up once the last step has had its turn: a window then waits like a person's mouse.
  EXPECT_EQ(usedUp, (std::vector<bool>{false, false, false, false, false, false, true, true, true}));
}

}  // namespace

namespace {

// Each program's count script, as --count runs it and --help shows it: N and (N-1) filled in, an item
// counted 0 times left out, and what comes out a script the parser takes.
TEST(CountScripts, FillInTheCountForEveryProgram) {
  struct Case {
    const char* program;
    uint32_t count;
    std::string script;
  };
  // For landgen a count of 2000 gives the group 1999 times and then the closing part once. A count
  // of 1 would leave the group a repeat of 0, which the parser refuses, so the group has to
  // vanish.
  const Case cases[] = {
      {"plasmagen", 1, "2*1,3"},
      {"scenegen", 5, "2*5,3"},
      {"tilegen", 4294967295u, "2*4294967295,3"},
      {"landgen", 1, "0*480,2,0"},
      {"landgen", 2, "(0*480,1)*1,0*480,2,0"},
      {"landgen", 2000, "(0*480,1)*1999,0*480,2,0"},
      {"landgen", 4294967295u, "(0*480,1)*4294967294,0*480,2,0"},
  };
  for (const Case& c : cases) {
    const shell::Program* program = shell::FindProgram(c.program);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(shell::CountScript(*program, c.count), c.script) << c.program << " " << c.count;
    std::string error;
    EXPECT_TRUE(pc::ButtonScript::Parse(shell::CountScript(*program, c.count), &error)) << error;
  }
}

}  // namespace

namespace {

TEST(BatchSettings, TakeTheCountKeepGoingAndTheEndOfTheOptions) {
  const auto parsed = shell::ParseSettings({"--count", "4294967295", "--keep-going", "--headless", "--"});
  ASSERT_TRUE(std::holds_alternative<shell::Settings>(parsed)) << std::get<std::string>(parsed);
  const auto& settings = std::get<shell::Settings>(parsed);
  EXPECT_EQ(settings.count, 4294967295u);
  EXPECT_TRUE(settings.keepGoing);
  EXPECT_TRUE(settings.headless);
  EXPECT_FALSE(settings.buttons) << "a count alone leaves the script to the run";
}

}  // namespace

namespace {

TEST(RunSummaryLine, SaysWhatWasKeptHowFastAndWhatFailed) {
  struct Case {
    // Filled by position: pictures saved, pictures failed, the number asked for if there was one,
    // seconds taken, whether a failure ended the run, and fine pictures lost, which the shorter
    // rows leave out.
    shell::RunSummary summary;
    std::string line;
  };
  // The unit follows the rounded time: 0.9996 s would round to 1000 ms, so it is shown as 1.0 s.
  // 7300 s is 2 h and 100 s over, which rounds to 2 min. The number asked for appears just when
  // the saved count falls short, and the noun then agrees with it: 0 of 1 picture, 1 of 5
  // pictures.
  const Case cases[] = {
      {{1000, 0, std::nullopt, 1.234, false}, "1000 pictures saved in 1.2 s"},
      {{1, 0, std::nullopt, 0.0123, false}, "1 picture saved in 12 ms"},
      {{0, 0, std::nullopt, 0.5, false}, "0 pictures saved in 500 ms"},
      {{1000, 0, 1000, 75, false}, "1000 pictures saved in 1 min 15 s"},
      {{3, 0, 10, 7300, false}, "3 of 10 pictures saved in 2 h 2 min"},
      {{0, 0, 1, 0.9996, false}, "0 of 1 picture saved in 1.0 s"},
      {{2, 3, std::nullopt, 2, false}, "2 pictures saved in 2.0 s; 3 could not be saved"},
      {{1, 1, 5, 0.02, true},
       "1 of 5 pictures saved in 20 ms; 1 could not be saved and ended the run (--keep-going goes on after it)"},
      {{0, 2, std::nullopt, 0.02, true},
       "0 pictures saved in 20 ms; 2 could not be saved, and the first ended the run (--keep-going goes on after "
       "it)"},
      // A run that lost only fine pictures says so too.
      {{2, 0, std::nullopt, 0.02, false, 1}, "2 pictures saved in 20 ms; 1 fine picture could not be saved"},
      {{2, 1, 3, 0.02, false, 2},
       "2 of 3 pictures saved in 20 ms; 1 could not be saved; 2 fine pictures could not be saved"},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::SummaryLine(c.summary), c.line);
}

}  // namespace
