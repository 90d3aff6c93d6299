#pragma once
// A PNG's pixel data, its rows filtered and compressed in bands on several threads and joined into the one
// zlib stream the format wants: each band is compressed on its own, primed with the end of the band before
// it, flushed to a byte boundary and so simply followed by the next; the last one ends the stream, and the
// bands' checksums are combined into the stream's. The rows are taken as they come and the bands handed on
// in order, with only a few of them held at a time, so a picture of any size takes bounded memory.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace pc {

class BandWorkers;

struct BandCoding {
  std::size_t rowBytes = 0;
  std::size_t pixelBytes = 3;
  uint8_t filters = 0;  // PngFilterBits allowed, one chosen a row
  int level = 1;        // the compressor's, 0-9
  int strategy = 0;     // the compressor's (Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE...)
  // Another strategy to weigh against that one on the first band, or -1: whichever makes it smaller then
  // compresses the whole picture.
  int rivalStrategy = -1;
  bool bgr = false;     // rows handed in as blue, green, red, a BMP's order, to be stored as red, green, blue
};

class PngBands {
 public:
  // Takes each piece of the zlib stream in order, a band's at a time; returns false to give up.
  using Sink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

  PngBands(const BandCoding& coding, uint32_t height, Sink sink);
  ~PngBands();
  PngBands(const PngBands&) = delete;
  PngBands& operator=(const PngBands&) = delete;

  // The next row, top first, of rowBytes bytes. False once anything failed.
  bool Row(const uint8_t* row);
  // After the last row. False when the stream is not whole.
  bool Finish();

  struct Band;

 private:
  void StartBand();
  // The first band compressed with both strategies; the smaller one's stays, and its strategy is kept.
  void ChooseStrategy(Band& first);
  // Hands the filled band on; holds the caller up while too many are unsent.
  void Submit();
  // The finished bands at the front, in order.
  void Send();

  BandCoding coding_;
  uint32_t height_;
  Sink sink_;
  uint32_t rowsTaken_ = 0;
  uint32_t bandRows_;
  std::size_t contextRows_;  // rows before a band that it needs: the one above and those that prime it
  std::size_t mostInFlight_;
  BandWorkers* workers_ = nullptr;  // none: each band compressed where it is handed in
  std::shared_ptr<Band> filling_;
  std::shared_ptr<Band> previous_;  // the last handed on, whose end the next one starts from
  std::deque<std::shared_ptr<Band>> inFlight_;
  uint32_t checksum_ = 1;  // of the stream so far, as the format's trailer wants it
  bool failed_ = false;
};

}  // namespace pc
