/*
 * Keeps a bounded queue of offers and expands an offer's rows to RGBA when asked. Add appends at
 * the back and gives up offers from the front, while Find and Remove go by the number Add
 * returned. An offer replaced under its name gets a new number, so the old number no longer finds
 * anything.
 */
#include "shell/fine_offers.h"

#include <algorithm>

namespace shell {

uint32_t FineOffers::Add(std::string name, FineOffer offer, std::vector<Named>* givenUp) {
  auto sameName = [&name](const Kept& kept) { return kept.named.name == name; };
  for (const Kept& kept : offers_) {
    if (sameName(kept)) givenUp->push_back(kept.named);
  }
  std::erase_if(offers_, sameName);
  const uint32_t number = ++numbered_;
  offers_.push_back({{number, std::move(name)}, std::make_shared<const FineOffer>(std::move(offer))});
  // With a capacity of 0 the new offer itself goes into *givenUp, and the number returned finds
  // nothing.
  while (offers_.size() > capacity_) {
    givenUp->push_back(std::move(offers_.front().named));
    offers_.pop_front();
  }
  return number;
}

void FineOffers::Remove(uint32_t number) {
  std::erase_if(offers_, [number](const Kept& kept) { return kept.named.number == number; });
}

std::shared_ptr<const FineOffer> FineOffers::Find(uint32_t number) const {
  const auto found =
      std::find_if(offers_.begin(), offers_.end(), [number](const Kept& kept) { return kept.named.number == number; });
  return found == offers_.end() ? nullptr : found->offer;
}

void FineRowsRgba(const FineOffer& offer, int32_t first, int32_t count, uint8_t* rgba) {
  const auto width = static_cast<std::size_t>(offer.width);
  // One buffer serves each row in turn; rgba must hold 4 x width x count bytes.
  std::vector<uint8_t> rgb(3 * width);
  for (int32_t y = first; y < first + count; ++y, rgba += 4 * width) {
    offer.row(y, rgb.data());
    for (std::size_t x = 0; x < width; ++x) {
      std::copy_n(&rgb[3 * x], 3, rgba + 4 * x);
      rgba[4 * x + 3] = 255;
    }
  }
}

}  // namespace shell
