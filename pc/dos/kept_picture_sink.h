#pragma once
// Where the host's kept pictures go beside the disk, or instead of it: each whole picture's final bytes, made
// from the program's BMP bytes on the namer's converter threads, handed over one at a time in the order the
// pictures were closed. A stream to standard output, an archive, a manifest of checksums and a check of one
// are each such a sink; the emulated PC knows only this interface.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct FinishedPicture {
  uint64_t number = 0;         // in this run, from 1
  std::vector<uint8_t> bytes;  // the file's bytes, in the output's format
  std::string digest;          // what the sink worked out of the bytes on a converter's thread (see Inspect)
};

class KeptPictureSink {
 public:
  virtual ~KeptPictureSink() = default;
  // Whether the pictures go here instead of into files: then nothing of them reaches the disk, and their
  // names are only this run's own (a name the run gave already takes the next suffix).
  virtual bool ReplacesFiles() const = 0;
  // On any converter's thread, for many pictures at once: whatever the sink works out of the bytes, such as a
  // checksum, into picture->digest, so that the ordered Keep below stays short.
  virtual void Inspect(FinishedPicture* picture) { (void)picture; }
  // One at a time, in the order the pictures were closed: the picture is kept under name, on the disk and
  // whole by now unless ReplacesFiles. 0, or errno's reason why the sink could not take it: the picture then
  // counts as not saved, as on a disk that refused it.
  virtual int Keep(std::string_view name, const FinishedPicture& picture) = 0;
};

}  // namespace pc
