/*
 * Turns errno values into DOS error codes and those codes into words. DosErrorOf picks the code,
 * DosErrorText words it, and DiskTrouble chains the two for the errors it lists, while
 * FolderRefusal settles two cases before falling back on DiskTrouble. The folder is looked at only
 * for ENOSPC.
 */
#include "pc/dos/disk_trouble.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

// A disk with blocks to spare and no file slot left: every create fails as on a full disk.
bool NoRoomForAnotherFile(const std::string& folder) {
  struct statvfs disk;
  // A total of zero means the file system counts no inodes, so zero free ones then say nothing. If
  // statvfs fails, ENOSPC reads as a full disk.
  return statvfs(folder.c_str(), &disk) == 0 && disk.f_files > 0 && disk.f_favail == 0 && disk.f_bavail > 0;
}

}  // namespace

uint16_t DosErrorOf(int error, const std::string& folder) {
  switch (error) {
    case EEXIST: return kDosFileExists;
    case ENOENT:
    case ENOTDIR: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EROFS: return kDosWriteProtected;
    case EIO: return kDosWriteFault;
    case ENOSPC: return NoRoomForAnotherFile(folder) ? kDosCannotMakeEntry : kDosDiskFull;
    case EDQUOT: return kDosDiskFull;
    default: return kDosAccessDenied;
  }
}

const char* DosErrorText(uint16_t code) {
  switch (code) {
    case kDosPathNotFound: return "the folder cannot be found";
    case kDosTooManyOpenFiles: return "too many files are open";
    case kDosAccessDenied: return "access denied (the folder is not writable)";
    case kDosWriteProtected: return "the disk is read-only";
    case kDosWriteFault: return "the disk failed to write it (an I/O error)";
    case kDosDiskFull: return "the disk is full";
    case kDosFileExists: return "the file exists";
    case kDosCannotMakeEntry: return "the disk has room for no more files (no free inodes)";
    default: return "DOS refused it";
  }
}

std::string DiskTrouble(int error, const std::string& folder) {
  // DosErrorOf makes access denied of an errno it has no case for, so only the reasons listed here
  // go through it; others would be misnamed.
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EROFS:
    case EIO:
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM: return DosErrorText(DosErrorOf(error, folder));
    // A file system whose names are shorter than the 255 bytes the settings allow for.
    case ENAMETOOLONG: return "the name is too long for the file system";
    default: return std::strerror(error);
  }
}

std::string FolderRefusal(int error, const std::string& folder) {
  // DiskTrouble would word ENOENT as a folder that cannot be found, but here the folder exists.
  if (error == ENOENT || error == EOPNOTSUPP) return "the folder takes no new files";
  return DiskTrouble(error, folder);
}

}  // namespace pc
