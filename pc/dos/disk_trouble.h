#pragma once
// What a host's refusal of a file means, in the words a person reads: one vocabulary for the start check,
// the DOS layer's error codes and the saves that fail in the background.

#include <cstdint>
#include <string>

namespace pc {

// DOS error codes returned in AX with the carry flag set.
inline constexpr uint16_t kDosPathNotFound = 0x03;
inline constexpr uint16_t kDosTooManyOpenFiles = 0x04;
inline constexpr uint16_t kDosAccessDenied = 0x05;
inline constexpr uint16_t kDosInvalidHandle = 0x06;
inline constexpr uint16_t kDosWriteProtected = 0x13;
inline constexpr uint16_t kDosWriteFault = 0x1D;
inline constexpr uint16_t kDosDiskFull = 0x27;
inline constexpr uint16_t kDosFileExists = 0x50;
inline constexpr uint16_t kDosCannotMakeEntry = 0x52;

// The DOS error code for errno's reason, on the disk of the host folder given (a full disk and one without
// room for another file both say ENOSPC).
uint16_t DosErrorOf(int error, const std::string& folder);

// What a DOS error code means.
const char* DosErrorText(uint16_t code);

// What errno's reason means for a file in the folder: the text of its DOS error code where it has one of its
// own, else the host's words.
std::string DiskTrouble(int error, const std::string& folder);

// Why a folder that exists takes no new file, for the start check: as DiskTrouble, and a folder whose file
// system makes no files at all (/proc) says so.
std::string FolderRefusal(int error, const std::string& folder);

}  // namespace pc
