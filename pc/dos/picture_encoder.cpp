/*
 * Turns a picture into its output format's bytes along two paths. A picture held whole as BMP
 * bytes goes through EncodeFromBmp, which copies it, rewrites it as netpbm or passes it to the PNG
 * code. One computed row by row goes through the RowEncoder that EncodeRows picks, and its bytes
 * leave through the caller's sink. Both netpbm paths take their header from one function, so they
 * produce the same layout. KeptPictureEncoder wraps the whole-picture path in a function that can
 * outlive the settings it was made from.
 */
#include "pc/dos/picture_encoder.h"

#include <string>

#include "pc/dos/bmp_view.h"
#include "pc/fast/pixel_copy.h"
#ifdef PICTUREGEN_PNG
#include "pc/dos/png_rows.h"
#endif

namespace pc {

namespace {

// The netpbm formats: a short text header, then top-down rows of red, green, blue bytes, nothing after;
// so that they can follow each other in one stream.
std::string NetpbmHeader(PictureFormat format, uint32_t width, uint32_t height) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  if (format == PictureFormat::kPpm) return "P6\n" + w + " " + h + "\n255\n";
  return "P7\nWIDTH " + w + "\nHEIGHT " + h + "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
}

bool NetpbmFromBmp(PictureFormat format, const BmpView& bmp, std::vector<uint8_t>* out) {
  const std::string header = NetpbmHeader(format, bmp.width, bmp.height);
  const std::size_t rowBytes = static_cast<std::size_t>(bmp.width) * 3;
  // The exact size is known up front: 640 by 480 as PPM is a 15-byte header and 921600 bytes of
  // pixels. The result is built apart from out and moved in only when done.
  std::vector<uint8_t> bytes(header.size() + rowBytes * bmp.height);
  std::copy(header.begin(), header.end(), bytes.begin());
  uint8_t* next = bytes.data() + header.size();
  // Turning blue, green, red round gives red, green, blue: the frame's own fast copy does it.
  for (uint32_t y = 0; y < bmp.height; ++y, next += rowBytes) CopyPixelsReversed(next, bmp.TopDownRow(y), bmp.width);
  *out = std::move(bytes);
  return true;
}

class NetpbmRows final : public RowEncoder {
 public:
  NetpbmRows(PictureFormat format, int32_t width, int32_t height, Sink sink)
      : rowBytes_(static_cast<std::size_t>(width) * 3), sink_(std::move(sink)) {
    const std::string header = NetpbmHeader(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    ok_ = sink_(reinterpret_cast<const uint8_t*>(header.data()), header.size());
  }
  // Testing ok_ first means that once the sink has refused the header or a row, it is not called
  // again and the failure lasts through Finish.
  bool Row(const uint8_t* rgb) override { return ok_ = ok_ && sink_(rgb, rowBytes_); }
  bool Finish() override { return ok_; }

 private:
  std::size_t rowBytes_;
  Sink sink_;
  bool ok_ = false;
};

#ifdef PICTUREGEN_PNG
class PngRowEncoder final : public RowEncoder {
 public:
  PngRowEncoder(int32_t width, int32_t height, const PngText& text, Sink sink)
      : png_(width, height, Settings(text), std::move(sink)) {}
  bool Row(const uint8_t* rgb) override { return png_.Row(rgb); }
  bool Finish() override { return png_.Finish(); }

 private:
  // Static because it runs while png_ is still being constructed.
  static PngSettings Settings(const PngText& text) {
    PngSettings settings;
    settings.text = text;
    return settings;
  }
  PngRows png_;
};
#endif

}  // namespace

bool EncodeFromBmp(PictureFormat format, std::span<const uint8_t> bmp, const PngText& text,
                   std::vector<uint8_t>* out) {
  switch (format) {
    case PictureFormat::kBmp: {
      BmpView view;
      // The view itself is not needed here: reading it only refuses bytes that are no BMP before
      // out is changed.
      if (!ReadBmp(bmp, &view)) return false;
      out->assign(bmp.begin(), bmp.end());
      return true;
    }
    case PictureFormat::kPng:
      return PngFromBmp(bmp, text, out);
    case PictureFormat::kPam:
    case PictureFormat::kPpm: {
      BmpView view;
      return ReadBmp(bmp, &view) && NetpbmFromBmp(format, view, out);
    }
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return false;
}

std::unique_ptr<RowEncoder> EncodeRows(PictureFormat format, int32_t width, int32_t height, const PngText& text,
                                       RowEncoder::Sink sink) {
  switch (format) {
    case PictureFormat::kBmp:
      return nullptr;
    case PictureFormat::kPng:
#ifdef PICTUREGEN_PNG
      return std::make_unique<PngRowEncoder>(width, height, text, std::move(sink));
#else
      (void)text;
      return nullptr;
#endif
    case PictureFormat::kPam:
    case PictureFormat::kPpm:
      return std::make_unique<NetpbmRows>(format, width, height, std::move(sink));
  }
  return nullptr;
}

std::function<bool(std::span<const uint8_t>, uint64_t, std::vector<uint8_t>*)> KeptPictureEncoder(
    const PictureOutput& output) {
  // Format and text are captured by value, and a call changes neither, so calls on several threads
  // share no changing state.
  return [format = output.format, text = output.text](std::span<const uint8_t> bmp, uint64_t number,
                                                      std::vector<uint8_t>* bytes) {
    if (format != PictureFormat::kPng) return EncodeFromBmp(format, bmp, {}, bytes);
    // Each call extends its own copy, so numbers do not pile up: picture 7 gets the output's text,
    // then "number" with "7".
    PngText told = text;
    told.emplace_back("number", std::to_string(number));
    return EncodeFromBmp(format, bmp, told, bytes);
  };
}

}  // namespace pc
