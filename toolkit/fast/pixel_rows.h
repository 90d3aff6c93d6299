#pragma once
// A whole picture's rows of bytes, each computed in full before it is read. Left uncleared, as clearing would
// only be overwritten. Their pages are had from the system in one call, on a worker while the program goes on
// (or up front when it computes alone): a fault a page costs more, and workers that each fault in the pages of
// their own rows were measured to compute them at half their speed.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace toolkit {

class PixelRows {
 public:
  PixelRows(int32_t rowBytes, int32_t rows);

  uint8_t* Row(int32_t y) const { return bytes_.get() + static_cast<std::ptrdiff_t>(y) * rowBytes_; }

 private:
  int32_t rowBytes_;
  std::shared_ptr<uint8_t[]> bytes_;  // shared with the worker that has their pages ready
};

}  // namespace toolkit
