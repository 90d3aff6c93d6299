#pragma once
// The record of the picture file being written.

#include <cstdint>
#include <string>

#include "toolkit/dos.h"

namespace toolkit {

struct OpenPicture {
  int32_t handle = dos::kNoFile;
  std::string fileName;  // the name the file has or is to get
  int suffix = 1;        // 1 for the current name itself, else the suffix that fileName carries
  bool named = false;    // on disk under fileName, whole or not
  bool failed = false;
  std::string reason;
};

}  // namespace toolkit
