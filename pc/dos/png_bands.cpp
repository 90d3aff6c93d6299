#include "pc/dos/png_bands.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "pc/dos/band_workers.h"
#include "pc/dos/png_filters.h"

namespace pc {

namespace {

// What the compressor can look back over: the end of the band before that primes a band.
constexpr std::size_t kWindowBytes = 32768;
// A picture this small is one band, compressed where it is handed in: sharing it would cost more than it saves.
constexpr uint64_t kOneBandBytes = 64 << 10;
// Bands are small enough that each of many threads gets a few, and large enough that priming each with its
// predecessor's end costs little beside compressing it.
constexpr uint64_t kBandsOfALargePicture = 64;
constexpr uint64_t kLeastBandBytes = 32 << 10;
constexpr uint64_t kMostBandBytes = 256 << 10;

// The stream's two header bytes: a 32 KiB window, the level as the format names it, and the check bits.
void PutHeader(int level, int strategy, std::vector<uint8_t>* out) {
  const int named = level < 2 || strategy == Z_HUFFMAN_ONLY || strategy == Z_RLE ? 0
                    : level < 6                                                   ? 1
                    : level == 6                                                  ? 2
                                                                                  : 3;
  const unsigned method = 0x78;
  unsigned flags = static_cast<unsigned>(named) << 6;
  flags += 31 - (method * 256 + flags) % 31;
  out->push_back(static_cast<uint8_t>(method));
  out->push_back(static_cast<uint8_t>(flags));
}

void PutBigEndian(uint32_t value, std::vector<uint8_t>* out) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// A compressor of bare deflate data for this thread, ready for a new band: made once a thread and level, as
// setting one up costs far more than starting it again.
z_stream* Compressor(int level, int strategy) {
  struct Kept {
    z_stream stream{};
    bool ready = false;
    int level = -1;
    int strategy = -1;
    ~Kept() {
      if (ready) deflateEnd(&stream);
    }
  };
  thread_local Kept kept;
  if (kept.ready && kept.level == level && kept.strategy == strategy) {
    return deflateReset(&kept.stream) == Z_OK ? &kept.stream : nullptr;
  }
  if (kept.ready) deflateEnd(&kept.stream);
  kept.stream = z_stream{};
  kept.ready = deflateInit2(&kept.stream, level, Z_DEFLATED, -15, 8, strategy) == Z_OK;
  kept.level = level;
  kept.strategy = strategy;
  return kept.ready ? &kept.stream : nullptr;
}

}  // namespace

struct PngBands::Band {
  std::vector<uint8_t> raw;  // rows as the picture has them: those before the band's own, then its own
  std::size_t before = 0;    // rows of raw before the band's own
  bool fromTop = false;      // raw starts at the picture's top row, which has no row above it
  std::size_t rows = 0;      // the band's own
  bool first = false;
  bool last = false;
  std::vector<uint8_t> out;  // the band's piece of the stream
  uint32_t checksum = 1;     // of its filtered rows
  std::size_t filteredBytes = 0;
  bool ok = false;
  std::atomic<bool> done{false};
};

namespace {

void Compress(const BandCoding& coding, PngBands::Band& band) {
  const std::size_t rowBytes = coding.rowBytes;
  const std::size_t line = rowBytes + 1;  // a filter's type byte, then the row
  const std::size_t start = band.fromTop ? 0 : 1;  // the first row of raw is there only as the one above
  const std::size_t total = band.before + band.rows;
  thread_local std::vector<uint8_t> filtered;
  filtered.resize((total - start) * line);
  for (std::size_t row = start; row < total; ++row) {
    FilterRow(coding.filters, coding.pixelBytes, row == 0 ? nullptr : band.raw.data() + (row - 1) * rowBytes,
              band.raw.data() + row * rowBytes, rowBytes, filtered.data() + (row - start) * line);
  }
  const std::size_t primingBytes = (band.before - start) * line;
  const uint8_t* own = filtered.data() + primingBytes;
  band.filteredBytes = band.rows * line;
  band.checksum = static_cast<uint32_t>(adler32(1, own, static_cast<uInt>(band.filteredBytes)));

  z_stream* stream = Compressor(coding.level, coding.strategy);
  if (!stream) return;
  if (primingBytes > 0) {
    const std::size_t priming = std::min(primingBytes, kWindowBytes);
    if (deflateSetDictionary(stream, own - priming, static_cast<uInt>(priming)) != Z_OK) return;
  }
  if (band.first) PutHeader(coding.level, coding.strategy, &band.out);
  // Flushed to a byte boundary but not ended, so that the next band's piece simply follows.
  const int flush = band.last ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t written = band.out.size();
  band.out.resize(written + deflateBound(stream, static_cast<uLong>(band.filteredBytes)) + 16);
  stream->next_in = const_cast<Bytef*>(own);
  stream->avail_in = static_cast<uInt>(band.filteredBytes);
  for (;;) {
    stream->next_out = band.out.data() + written;
    stream->avail_out = static_cast<uInt>(band.out.size() - written);
    const int result = deflate(stream, flush);
    if (result == Z_STREAM_ERROR) return;
    written = band.out.size() - stream->avail_out;
    if (band.last ? result == Z_STREAM_END : stream->avail_out > 0) break;
    band.out.resize(band.out.size() + (64 << 10));
  }
  band.out.resize(written);
  band.ok = true;
}

// The rows before a band that it needs: the one above its first, and those whose end primes the compressor.
// Run-length matches reach back one byte only: nothing before the band's own rows can help them.
std::size_t ContextRows(const BandCoding& coding) {
  return 1 + (coding.strategy == Z_RLE ? 0 : std::max<std::size_t>(1, kWindowBytes / (coding.rowBytes + 1)));
}

}  // namespace

PngBands::PngBands(const BandCoding& coding, uint32_t height, Sink sink)
    : coding_(coding), height_(height), sink_(std::move(sink)) {
  const uint64_t total = static_cast<uint64_t>(coding.rowBytes) * height;
  // The bands follow from the picture alone, never from the threads at hand: the same picture makes the same
  // file on every machine, as a manifest's checksum expects.
  const uint64_t bandBytes =
      total <= kOneBandBytes ? total : std::clamp<uint64_t>(total / kBandsOfALargePicture, kLeastBandBytes, kMostBandBytes);
  bandRows_ = static_cast<uint32_t>(std::clamp<uint64_t>(bandBytes / std::max<std::size_t>(coding.rowBytes, 1), 1,
                                                         std::max<uint32_t>(height, 1)));
  // Too small to share, or no one to share with.
  if (total > kOneBandBytes) workers_ = BandWorkers::ForThisThread();
  const int threads = workers_ ? workers_->threads() : 1;
  if (threads == 1) workers_ = nullptr;
  contextRows_ = ContextRows(coding_);
  // Enough to keep every thread busy while the caller hands in the next band, and no more.
  mostInFlight_ = static_cast<std::size_t>(threads + threads / 2 + 1);
}

PngBands::~PngBands() = default;

void PngBands::StartBand() {
  auto band = std::make_shared<Band>();
  band->first = rowsTaken_ == 0;
  const std::size_t rowBytes = coding_.rowBytes;
  band->raw.reserve((contextRows_ + bandRows_) * rowBytes);
  if (previous_) {
    const std::size_t held = previous_->before + previous_->rows;
    const std::size_t taken = std::min(contextRows_, held);
    band->raw.assign(previous_->raw.end() - static_cast<std::ptrdiff_t>(taken * rowBytes), previous_->raw.end());
    band->before = taken;
  }
  band->fromTop = band->before == rowsTaken_;
  filling_ = std::move(band);
}

bool PngBands::Row(const uint8_t* row) {
  if (failed_) return false;
  if (rowsTaken_ == height_) return !(failed_ = true);
  if (!filling_) StartBand();
  Band& band = *filling_;
  const std::size_t at = band.raw.size();
  band.raw.resize(at + coding_.rowBytes);
  uint8_t* into = band.raw.data() + at;
  if (coding_.bgr) {
    for (std::size_t i = 0; i + 2 < coding_.rowBytes; i += 3) {
      into[i] = row[i + 2];
      into[i + 1] = row[i + 1];
      into[i + 2] = row[i];
    }
  } else {
    std::memcpy(into, row, coding_.rowBytes);
  }
  ++band.rows;
  ++rowsTaken_;
  if (band.rows == bandRows_ || rowsTaken_ == height_) Submit();
  return !failed_;
}

void PngBands::ChooseStrategy(Band& first) {
  Compress(coding_, first);
  BandCoding rival = coding_;
  rival.strategy = coding_.rivalStrategy;
  std::vector<uint8_t> chosen = std::move(first.out);
  const bool ok = first.ok;
  first.out.clear();
  first.ok = false;
  Compress(rival, first);
  if (first.ok && (!ok || first.out.size() < chosen.size())) {
    coding_.strategy = rival.strategy;
    contextRows_ = ContextRows(coding_);
  } else {
    first.out = std::move(chosen);
    first.ok = ok;
  }
  coding_.rivalStrategy = -1;
}

void PngBands::Submit() {
  filling_->last = rowsTaken_ == height_;
  previous_ = filling_;
  inFlight_.push_back(std::move(filling_));
  if (coding_.rivalStrategy >= 0) {
    ChooseStrategy(*previous_);
    previous_->done.store(true, std::memory_order_release);
  } else if (!workers_) {
    Compress(coding_, *previous_);
    previous_->done.store(true, std::memory_order_release);
  } else {
    workers_->Post([coding = coding_, band = previous_] {
      Compress(coding, *band);
      band->done.store(true, std::memory_order_release);
    });
  }
  Send();
  while (workers_ && !failed_ && inFlight_.size() >= mostInFlight_) {
    workers_->RunUntil(inFlight_.front()->done);
    Send();
  }
}

void PngBands::Send() {
  while (!failed_ && !inFlight_.empty() && inFlight_.front()->done.load(std::memory_order_acquire)) {
    const std::shared_ptr<Band> band = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (!band->ok) {
      failed_ = true;
      return;
    }
    checksum_ = static_cast<uint32_t>(adler32_combine(checksum_, band->checksum, static_cast<z_off_t>(band->filteredBytes)));
    if (band->last) PutBigEndian(checksum_, &band->out);
    if (!sink_(band->out.data(), band->out.size())) failed_ = true;
  }
}

bool PngBands::Finish() {
  if (failed_ || rowsTaken_ != height_ || height_ == 0) return false;
  // Without workers every band was compressed as it was handed in.
  while (workers_ && !failed_ && !inFlight_.empty()) {
    workers_->RunUntil(inFlight_.front()->done);
    Send();
  }
  return !failed_;
}

}  // namespace pc
