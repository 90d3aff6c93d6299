#pragma once
// The kept pictures offered finer on request, as the page offers each one at 4x: the rows the program handed
// over as it kept the picture, computed only when a person asks, long after the program went on. Only the
// newest few are kept, as each holds its program's plan for the picture (half a megabyte for a plasma at 4x).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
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

  // An offer's number, given once (from 1), and the name it was offered under.
  struct Named {
    uint32_t number;
    std::string name;
    bool operator==(const Named&) const = default;
  };

  // Keeps the offer under name and returns its number; the offers it takes the place of go into *givenUp: one
  // of the same name, and the oldest, to stay within the capacity.
  uint32_t Add(std::string name, FineOffer offer, std::vector<Named>* givenUp);
  void Remove(uint32_t number);
  // Shared, so that an offer being computed outlives its giving up.
  std::shared_ptr<const FineOffer> Find(uint32_t number) const;

 private:
  struct Kept {
    Named named;
    std::shared_ptr<const FineOffer> offer;
  };
  std::size_t capacity_;
  uint32_t numbered_ = 0;
  std::deque<Kept> offers_;  // the oldest first
};

// Rows first .. first + count - 1 of an offer as opaque red, green, blue, alpha bytes, as a canvas takes them.
void FineRowsRgba(const FineOffer& offer, int32_t first, int32_t count, uint8_t* rgba);

}  // namespace shell
