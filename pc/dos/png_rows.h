#pragma once
// The one PNG encoder: a PNG written a row at a time, the rows filtered and compressed in bands on all
// processors as they come (png_bands.h) and handed on to the sink in order, so that only a few bands stay in
// memory. Every PNG the host makes comes from here: the
// kept pictures and the screenshot (whole, see png_picture.h) as well as the fine pictures, too big to hold.
// Built only where the PNG library is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pc {

// How hard the compressor works, chosen for what the picture is.
enum class PngEffort : uint8_t {
  kFine,      // hundreds of megabytes of pixels: the fastest compression that still finds smooth gradients
  kPicture,   // a full screen: a near-thorough result at a fraction of a full search's cost
  kThorough,  // a tile, or palette indices: every filter and the highest level cost next to nothing here
};

struct PngSettings {
  PngEffort effort = PngEffort::kFine;
  // Rows of blue, green, red bytes (a BMP's order) rather than red, green, blue.
  bool bgr = false;
  // Red, green, blue triples: rows are then one palette index a pixel.
  std::vector<uint8_t> palette;
  // Text chunks (keyword, text), before the pixels, in this order.
  std::vector<std::pair<std::string, std::string>> text;
};

class PngRows {
 public:
  // Takes the encoded bytes as they are made; returns false to give up.
  using Sink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

  // An 8-bit PNG of width x height; its header goes out at once.
  PngRows(int32_t width, int32_t height, Sink sink) : PngRows(width, height, PngSettings{}, std::move(sink)) {}
  PngRows(int32_t width, int32_t height, const PngSettings& settings, Sink sink);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // The next row, top first: width pixels as the settings say. False once anything failed.
  bool Row(const uint8_t* pixels);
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
