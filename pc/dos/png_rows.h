#pragma once
// A PNG written a row at a time, for pictures too big to hold: each row is compressed as it comes and handed
// on to the sink, so nothing but the compressor's window stays in memory. Built only where the PNG library is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace pc {

class PngRows {
 public:
  // Takes the encoded bytes as they are made; returns false to give up.
  using Sink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

  // An 8-bit RGB PNG of width x height; its header goes out at once.
  PngRows(int32_t width, int32_t height, Sink sink);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // The next row, top first: width pixels of red, green, blue bytes. False once anything failed.
  bool Row(const uint8_t* rgb);
  // After the last row: the end of the picture. False when it is not whole.
  bool Finish();
  bool failed() const { return failed_; }

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  Sink sink_;
  bool failed_ = false;
};

}  // namespace pc
