#include "shell/fine_offers.h"

#include <algorithm>

namespace shell {

std::vector<std::string> FineOffers::Add(std::string name, FineOffer offer) {
  Remove(name);
  offers_.emplace_back(std::move(name), std::make_shared<const FineOffer>(std::move(offer)));
  std::vector<std::string> givenUp;
  while (offers_.size() > capacity_) {
    givenUp.push_back(std::move(offers_.front().first));
    offers_.pop_front();
  }
  return givenUp;
}

void FineOffers::Remove(std::string_view name) {
  std::erase_if(offers_, [name](const auto& offer) { return offer.first == name; });
}

std::shared_ptr<const FineOffer> FineOffers::Find(std::string_view name) const {
  const auto found = std::find_if(offers_.begin(), offers_.end(), [name](const auto& offer) { return offer.first == name; });
  return found == offers_.end() ? nullptr : found->second;
}

void FineRowsRgba(const FineOffer& offer, int32_t first, int32_t count, uint8_t* rgba) {
  const auto width = static_cast<std::size_t>(offer.width);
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
