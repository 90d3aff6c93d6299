#include "toolkit/fast/pixel_rows.h"

#include "pc/fast/host_pages.h"
#include "toolkit/fast/parallel.h"

namespace toolkit {

PixelRows::PixelRows(int32_t rowBytes, int32_t rows)
    : rowBytes_(rowBytes),
      bytes_(std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(rowBytes) * rows)) {
  // Should the rows go before a worker gets to this, the advice finds their pages gone or taken by something
  // else, and changes what they hold in neither case.
  RunAside([start = bytes_.get(), bytes = static_cast<std::size_t>(rowBytes) * rows] {
    pc::PopulatePages(start, bytes);
  });
}

}  // namespace toolkit
