#pragma once
// A whole picture's rows of bytes, each computed in full before it is read. Left uncleared, as clearing would
// only be overwritten: with workers, each row's pages then come from the system as the worker that computes
// it first writes them, the cost shared out among them; a program that computes alone has them all in one call
// up front, which costs less than a fault a page.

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
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace toolkit
