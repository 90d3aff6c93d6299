// The floor the whole runs are measured against: a 640x480 plasma from a sine table, six table look-ups a
// pixel, written as a BMP file with one call. A static program that does nothing else, so its time is about
// what a process that makes such a picture cannot go below.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 480, kHeaderBytes = 54, kRowBytes = kWidth * 3;
constexpr int kFileBytes = kHeaderBytes + kRowBytes * kHeight;

uint8_t file[kFileBytes];
uint8_t sine[256];

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

int main() {
  for (int i = 0; i < 256; ++i) sine[i] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(i * (2 * M_PI / 256)));
  uint8_t* header = file;
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, kFileBytes);
  Put32(header + 10, kHeaderBytes);
  Put32(header + 14, 40);
  Put32(header + 18, kWidth);
  Put32(header + 22, kHeight);
  header[26] = 1;
  header[28] = 24;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* pixel = file + kHeaderBytes + (kHeight - 1 - y) * kRowBytes;
    for (int x = 0; x < kWidth; ++x, pixel += 3) {
      pixel[0] = static_cast<uint8_t>((sine[(x + y) & 255] + sine[(3 * y) & 255]) >> 1);
      pixel[1] = static_cast<uint8_t>((sine[(2 * x) & 255] + sine[(x - y) & 255]) >> 1);
      pixel[2] = static_cast<uint8_t>((sine[(x * 3 + 40) & 255] + sine[(y * 2 + x / 2) & 255]) >> 1);
    }
  }
  const int out = open("FLOOR.BMP", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || write(out, file, kFileBytes) != kFileBytes || close(out) != 0) return 1;
  return 0;
}
