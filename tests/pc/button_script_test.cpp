// The button script: the states it answers in turn, groups counted out as they are answered, and one line for
// every text it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/mouse/button_script.h"

namespace {

// The two lists run in parallel, one entry an answer, and their length is how often the test asks.
// They may go on past the script's end, to show the last state repeated.
struct Answered {
  std::string script;
  std::vector<uint16_t> states;  // the first answers
  std::vector<bool> usedUp;      // after each of them
  // What LastState() gives, whatever has been answered so far.
  uint16_t last;
};

TEST(ButtonScript, AnswersItemsAndGroupsInTurnThenTheLastStateForEver) {
  // In "(0*2,1)*2,2,0" the group gives 0, 0, 1 twice, then come 2 and 0: eight answers. The
  // used-up flag turns with the eighth itself, and the ninth repeats its 0.
  const Answered cases[] = {
      {"0*3,2,4*2,1", {0, 0, 0, 2, 4, 4, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 1, 1}, 1},
      {"(0*2,1)*2,2,0", {0, 0, 1, 0, 0, 1, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 0},
      {"(1,(2,3)*2)*2", {1, 2, 3, 2, 3, 1, 2, 3, 2, 3, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 3},
      {"((((7))))", {7, 7}, {1, 1}, 7},
      {"(5)*3", {5, 5, 5, 5}, {0, 0, 1, 1}, 5},
      // A group that ends the script: its last state is the one repeated.
      {"9,(1,4)", {9, 1, 4, 4}, {0, 0, 1, 1}, 4},
      {"(0,(6)*2)*1", {0, 6, 6, 6}, {0, 0, 1, 1}, 6},
  };
  for (const Answered& c : cases) {
    std::string error;
    auto script = pc::ButtonScript::Parse(c.script, &error);
    ASSERT_TRUE(script) << c.script << ": " << error;
    // Asked before the first Next(), so the last state has to be known from the parse alone.
    EXPECT_EQ(script->LastState(), c.last) << c.script;
    std::vector<uint16_t> states;
    std::vector<bool> usedUp;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      states.push_back(script->Next());
      usedUp.push_back(script->UsedUp());
    }
    EXPECT_EQ(states, c.states) << c.script;
    EXPECT_EQ(usedUp, c.usedUp) << c.script;
  }
}

// landgen's way of keeping 2000 landscapes: 480 polls answered 0, then 1, 1999 times, then the last one ended.
TEST(ButtonScript, CountsOutAGroupAsTheWrittenOutScriptWould) {
  std::string error;
  auto grouped = pc::ButtonScript::Parse("(0*480,1)*1999,0*480,2,0", &error);
  ASSERT_TRUE(grouped) << error;
  std::vector<pc::ButtonScript::Step> steps;
  // Each round is two steps of a state and its count, so the written-out script has 1999 * 2 + 3 =
  // 4001 steps.
  for (int i = 0; i < 1999; ++i) steps.insert(steps.end(), {{0, 480}, {1, 1}});
  steps.insert(steps.end(), {{0, 480}, {2, 1}, {0, 1}});
  pc::ButtonScript plain(steps);
  // The script holds 1999 * 481 + 482 = 962,001 answers and the loop asks for 962,010, so the last
  // nine compare how both go on after their end.
  for (int i = 0; i < 2000 * 481 + 10; ++i) {
    ASSERT_EQ(grouped->Next(), plain.Next()) << "answer " << i;
    ASSERT_EQ(grouped->UsedUp(), plain.UsedUp()) << "answer " << i;
  }
  EXPECT_TRUE(grouped->UsedUp());
}

// Counted as answered: a group repeated far more often than memory could hold is no bigger than once.
TEST(ButtonScript, AGroupRepeatedForEverCostsNoMemory) {
  std::string error;
  // The inner count needs more than 32 bits, the outer one is the largest that 64 bits hold, and
  // their product fits in neither: a total multiplied out would overflow.
  auto script = pc::ButtonScript::Parse("((0*1000000,1)*4294967296)*18446744073709551615", &error);
  ASSERT_TRUE(script) << error;
  // With the next line these make the million zeros; then come the 1 and the first zero of the
  // second round.
  for (int i = 0; i < 999999; ++i) ASSERT_EQ(script->Next(), 0);
  EXPECT_EQ(script->Next(), 0);
  EXPECT_EQ(script->Next(), 1);
  EXPECT_EQ(script->Next(), 0);
  EXPECT_FALSE(script->UsedUp());
  // The end of the innermost group, although the latest answer was 0.
  EXPECT_EQ(script->LastState(), 1);
}

struct Refused {
  std::string script;
  std::string reason;
};

TEST(ButtonScript, RefusesWhatItCannotReadWithOneLine) {
  const std::string deep = std::string(65, '(') + "1" + std::string(65, ')');
  // Some texts have more than one fault, and the reason pins which is told: ")" lacks an item
  // before it is unbalanced, and in "1*2*3" all that follows the first '*' is the count.
  const Refused cases[] = {
      {"", "the button script is empty"},
      {"1,,2", "empty item in the button script"},
      {"1,", "empty item in the button script"},
      {"()", "empty group '()' in the button script"},
      {"1,()*3", "empty group '()' in the button script"},
      {"(1,)", "empty item in the button script"},
      {"(1,2", "unbalanced group: a '(' without its ')' in the button script"},
      {"((1),2", "unbalanced group: a '(' without its ')' in the button script"},
      {"1,2)", "unbalanced group: a ')' without its '(' in the button script"},
      {"(1))", "unbalanced group: a ')' without its '(' in the button script"},
      {")", "empty item in the button script"},
      {"2(3)", "unexpected '(' in the button script"},
      {"(3)2", "unexpected '2' in the button script"},
      {"(1)*0", "repeat count '0' is not a whole number of at least 1"},
      {"(1)*", "repeat count '' is not a whole number of at least 1"},
      {"(1)*x", "repeat count 'x' is not a whole number of at least 1"},
      {"1*2*3", "repeat count '2*3' is not a whole number of at least 1"},
      {"65536", "button state '65536' is not a number from 0 to 65535"},
      {"(1,-2)", "button state '-2' is not a number from 0 to 65535"},
      {"*3", "button state '' is not a number from 0 to 65535"},
      {deep, "groups nested deeper than 64 in the button script"},
  };
  for (const Refused& c : cases) {
    // Fresh for each case, so that no reason can be left over from the one before.
    std::string error;
    EXPECT_FALSE(pc::ButtonScript::Parse(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.reason) << c.script;
  }
  // Exactly at the limit, one level less than the text refused above.
  const std::string deepest = std::string(64, '(') + "1" + std::string(64, ')');
  std::string error;
  EXPECT_TRUE(pc::ButtonScript::Parse(deepest, &error)) << error;
}

}  // namespace
