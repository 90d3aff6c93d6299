/*
 * Turns the text of a seed range or a seed list into spans, and counts the seeds in them. Both
 * parsers return either their result or a sentence naming the trouble, and take in nothing of a
 * text that is partly wrong. No state is kept between calls.
 */
#include "shell/seed_spans.h"

#include "pc/text/number_parse.h"
#include "pc/text/quoted_text.h"

namespace shell {

namespace {
constexpr std::string_view kSeedsAre = "seeds from 0 to 4294967295";
}  // namespace

std::variant<SeedSpan, std::string> ParseSeedRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  const auto first = pc::ParseUnsigned(text.substr(0, dash), UINT32_MAX);
  // Without a dash the first number is read from the whole text and this one stays empty, so "7"
  // alone is refused.
  const auto last = dash == std::string_view::npos ? std::nullopt : pc::ParseUnsigned(text.substr(dash + 1), UINT32_MAX);
  if (!first || !last) {
    return "takes a range FIRST-LAST of " + std::string(kSeedsAre) + ", such as 1-1000, not " + pc::Quoted(text);
  }
  if (*first > *last) return "takes its seeds in rising order: " + pc::Quoted(text) + " ends before it begins";
  return SeedSpan{static_cast<uint32_t>(*first), static_cast<uint32_t>(*last)};
}

std::variant<SeedSpans, std::string> ParseSeedList(std::string_view text) {
  SeedSpans spans;
  uint64_t line = 0;
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    const std::string_view item = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto seed = pc::ParseUnsigned(item, UINT32_MAX);
    if (!seed) {
      return "line " + std::to_string(line) + " holds no seed (a whole number from 0 to 4294967295 alone on its "
             "line): " + pc::Quoted(item);
    }
    // A seed that follows the last one lengthens its span: seq's list is one span.
    if (!spans.empty() && spans.back().last != UINT32_MAX && spans.back().last + 1 == *seed) {
      // Seeds 5, 6, 7, 7, 3 give the spans 5-7, 7-7 and 3-3: repeats and order survive. Past
      // UINT32_MAX the sum would wrap to 0, hence the test before it.
      ++spans.back().last;
    } else {
      spans.push_back({static_cast<uint32_t>(*seed), static_cast<uint32_t>(*seed)});
    }
  }
  if (spans.empty()) return "it holds no seed";
  return spans;
}

uint64_t SeedCount(const SeedSpans& spans) {
  uint64_t count = 0;
  // Widened before subtracting, since the full range counts 4294967296.
  for (const SeedSpan& span : spans) count += uint64_t{span.last} - span.first + 1;
  return count;
}

}  // namespace shell
