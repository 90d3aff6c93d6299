#pragma once
// The seeds of one run over many, each run in turn as a run of that seed alone: --seeds A-B, or --seed-list
// FILE with one seed a line. Kept as spans of seeds that follow one another, so that a range of four billion
// seeds, or a list written by seq, costs a few bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

struct SeedSpan {
  uint32_t first = 0, last = 0;  // both in it
};
using SeedSpans = std::vector<SeedSpan>;

// "A-B" with A <= B, each 0..4294967295; otherwise the line that says what is wrong, after the option's name.
std::variant<SeedSpan, std::string> ParseSeedRange(std::string_view text);

// The seeds of a list's text, in its order: one whole number a line, each line ended by a newline but for
// the last one's, which may be; otherwise the line that says what is wrong.
std::variant<SeedSpans, std::string> ParseSeedList(std::string_view text);

// The seeds in all.
uint64_t SeedCount(const SeedSpans& spans);

// Calls run with every seed in turn, until it returns false.
template <typename Run>
void ForEachSeed(const SeedSpans& spans, Run&& run) {
  for (const SeedSpan& span : spans) {
    // Counted in 64 bits, so that a span ending at the last seed ends.
    for (uint64_t seed = span.first; seed <= span.last; ++seed) {
      if (!run(static_cast<uint32_t>(seed))) return;
    }
  }
}

}  // namespace shell
