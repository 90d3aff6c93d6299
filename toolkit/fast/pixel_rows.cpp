#include "toolkit/fast/pixel_rows.h"

#include "pc/fast/host_pages.h"
#include "toolkit/fast/parallel.h"

namespace toolkit {

PixelRows::PixelRows(int32_t rowBytes, int32_t rows)
    : rowBytes_(rowBytes),
      bytes_(new uint8_t[static_cast<std::size_t>(rowBytes) * rows]) {  // uncleared, as it is overwritten
  // The worker holds the rows too: a run of one picture may be over, its rows gone, before a worker gets to
  // them, and the pages must not be someone else's by then.
  RunAside([rows = bytes_, bytes = static_cast<std::size_t>(rowBytes) * rows] { pc::PopulatePages(rows.get(), bytes); });
}

}  // namespace toolkit
