#pragma once
// The kept pictures offered finer on request, as the page offers each one at 4x: the rows the program handed
// over as it kept the picture, computed only when a person asks, long after the program went on. Only the
// newest few are kept, as each holds its program's plan for the picture (half a megabyte for a plasma at 4x).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/fine_output.h"

namespace shell {

struct FineOffer {
  int32_t width = 0, height = 0;
  toolkit::FineRowFunction row;
};

class FineOffers {
 public:
  explicit FineOffers(std::size_t capacity) : capacity_(capacity) {}

  // Keeps the offer under name, in place of one of the same name; returns the names given up, the oldest,
  // to stay within the capacity.
  std::vector<std::string> Add(std::string name, FineOffer offer);
  void Remove(std::string_view name);
  // Shared, so that an offer being computed outlives its giving up.
  std::shared_ptr<const FineOffer> Find(std::string_view name) const;

 private:
  std::size_t capacity_;
  std::deque<std::pair<std::string, std::shared_ptr<const FineOffer>>> offers_;  // the oldest first
};

// Rows first .. first + count - 1 of an offer as opaque red, green, blue, alpha bytes, as a canvas takes them.
void FineRowsRgba(const FineOffer& offer, int32_t first, int32_t count, uint8_t* rgba);

}  // namespace shell
