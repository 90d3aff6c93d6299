#pragma once
// The DOS services the programs call through interrupt 21h, with their register contracts.

#include <array>
#include <cstdint>
#include <string_view>

namespace toolkit::dos {

inline constexpr int32_t kNoFile = -1;
inline constexpr int32_t kStandardError = 2;
// The DOS error code of a disk without room for the bytes.
inline constexpr uint16_t kDiskFull = 0x27;
// The DOS error code of a name that is taken.
inline constexpr uint16_t kFileExists = 0x50;

// Create a file that must not exist yet (function 5Bh); kNoFile with the DOS error code when it exists or
// DOS refuses. It appears under its name once whole, after CloseFile once it is on the disk, under the next
// free suffix if the name is taken by then.
int32_t CreateNewFile(std::string_view name, bool* exists, uint16_t* error);
// What a DOS error code means, for a person.
std::string_view ErrorText(uint16_t error);
// Appends count bytes; returns how many DOS took.
uint16_t WriteFile(int32_t handle, const uint8_t* data, uint16_t count);
// Three one-byte writes, first to third, as three WriteFile calls of one byte make them; stops at the first
// byte DOS does not take and returns how many it took.
uint16_t WriteThreeSingleBytes(int32_t handle, uint8_t first, uint8_t second, uint8_t third);
// Pixels of red, green, blue bytes, each as WriteThreeSingleBytes(blue, green, red) writes it, in order; stops
// at the first byte DOS does not take and returns how many bytes it took.
uint16_t WritePixelsAsSingleBytes(int32_t handle, const uint8_t* rgb, uint16_t pixels);
// False when the file could not be completed on disk, with the DOS error code in *error when asked. A new
// file that cannot be put on the disk after the close is reported by DOS on standard error.
bool CloseFile(int32_t handle, uint16_t* error = nullptr);
bool DeleteFile(std::string_view name);
// Function 68h: the bytes written so far go to the file, and a new file keeps its name from now on, though it
// appears under it only once whole; false with kFileExists when the name was taken meanwhile, and the file
// stays open, to be renamed.
bool CommitFile(int32_t handle, uint16_t* error);
// Function 56h: never replaces; false with kFileExists when the new name exists.
bool RenameFile(std::string_view from, std::string_view to, uint16_t* error);

// The 37 bytes of an unopened file control block: drive, eight name and three extension characters.
using FileControlBlock = std::array<uint8_t, 37>;
FileControlBlock MakeFileControlBlock(std::string_view name, std::string_view extension);
// AH = 13h; AL = 00h deleted, FFh not found.
uint8_t DeleteByFcb(const FileControlBlock& fcb);

struct TimeOfDay {
  uint16_t cx = 0;  // CH hour, CL minute
  uint16_t dx = 0;  // DH second, DL hundredths
};
TimeOfDay GetTimeOfDay();

// AH = 4Ch with the given AL: the process ends without the run time's exit handling.
[[noreturn]] void Terminate(uint8_t al);

}  // namespace toolkit::dos
