/*
 * Sums the sizes of the regular files in a folder tree, counting a folder that cannot be opened as
 * 0.
 */
#include "pc/dos/disk_space.h"

#include <dirent.h>
#include <sys/stat.h>

namespace pc {

uint64_t BytesUnder(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return 0;
  uint64_t bytes = 0;
  while (const dirent* entry = readdir(listing)) {
    // Skipping . and .. keeps the recursion finite; other dot names go uncounted too.
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat status;
    // lstat does not follow symbolic links, so a link to a parent folder cannot cause a loop.
    if (lstat(path.c_str(), &status) != 0) continue;  // deleted meanwhile
    if (S_ISREG(status.st_mode)) bytes += static_cast<uint64_t>(status.st_size);
    if (S_ISDIR(status.st_mode)) bytes += BytesUnder(path);
  }
  closedir(listing);
  return bytes;
}

}  // namespace pc
