#include "shell/kept_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/dos/host_file.h"
#include "shell/sha256.h"
#include "shell/tar_stream.h"

namespace shell {

namespace {

// Every byte to the descriptor, or errno's reason: EPIPE once a pipe's reader has gone.
int WriteAll(int descriptor, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

std::string_view Stem(std::string_view name) { return name.substr(0, name.rfind('.')); }

void AppendMember(std::string* archive, const std::string& header, std::string_view bytes) {
  archive->append(header).append(bytes).append(TarPadding(bytes.size()), '\0');
}

}  // namespace

std::shared_ptr<KeptOutput> KeptOutput::Open(const KeptOutputPlan& plan, std::string* problem) {
  std::shared_ptr<KeptOutput> output(new KeptOutput(plan));
  if (plan.manifest) {
    // Added to, never replaced: the manifests of many runs may share a file, and none is lost to a slip.
    output->manifest_ = std::fopen(plan.manifest->c_str(), "ae");
    if (!output->manifest_) {
      *problem = std::strerror(errno);
      return nullptr;
    }
  }
  return output;
}

KeptOutput::~KeptOutput() {
  if (manifest_) std::fclose(manifest_);
}

void KeptOutput::Inspect(pc::FinishedPicture* picture) {
  if (manifest_ || plan_.tar) picture->digest = Sha256Hex(picture->bytes);
}

ManifestEntry KeptOutput::EntryOf(std::string_view name, const pc::FinishedPicture& picture) const {
  ManifestEntry entry = plan_.facts;
  entry.name = std::string(name);
  entry.number = picture.number;
  entry.bytes = picture.bytes.size();
  entry.sha256 = picture.digest;
  return entry;
}

int KeptOutput::StreamBytes(std::string_view name, const pc::FinishedPicture& picture, const std::string& line,
                            std::string* bytes) const {
  const std::string_view pixels(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size());
  if (!plan_.tar) {
    bytes->assign(pixels);
    return 0;
  }
  const std::string stem(Stem(name));
  const std::string facts = line + "\n";
  const auto pictureHeader = TarHeader(stem + ".png", pixels.size());
  const auto factsHeader = TarHeader(stem + ".json", facts.size());
  if (!pictureHeader || !factsHeader) return ENAMETOOLONG;
  AppendMember(bytes, *pictureHeader, pixels);
  AppendMember(bytes, *factsHeader, facts);
  return 0;
}

int KeptOutput::Keep(std::string_view name, const pc::FinishedPicture& picture) {
  const std::string line = ManifestLine(EntryOf(name, picture));
  if (plan_.output == "-" && !plan_.tar) {
    if (const int error = WriteAll(STDOUT_FILENO, picture.bytes.data(), picture.bytes.size()); error != 0) {
      return error;
    }
  } else if (plan_.output) {
    std::string bytes;
    if (const int error = StreamBytes(name, picture, line, &bytes); error != 0) return error;
    if (*plan_.output == "-") {
      if (const int error = WriteAll(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
          error != 0) {
        return error;
      }
    } else {
      // The one picture of -o FILE, whole under the name or not at all, in place of what was there.
      if (plan_.tar) bytes.append(kTarEndBytes, '\0');
      int error = 0;
      auto file = pc::HostFile::Create(*plan_.output, pc::Naming::kWhenWholeReplacing, &error);
      if (!file) return error;
      file->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (!file->Close()) return file->error() != 0 ? file->error() : EIO;
    }
  }
  if (manifest_) {
    // A line a picture as it is kept, out at once: a run cut short still has the lines of what it kept.
    if (std::fprintf(manifest_, "%s\n", line.c_str()) < 0 || std::fflush(manifest_) != 0) return errno;
  }
  return 0;
}

int KeptOutput::End() {
  int error = 0;
  // Even an archive of nothing is one, which readers take.
  if (plan_.tar && plan_.output == "-") {
    const std::string end(kTarEndBytes, '\0');
    error = WriteAll(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(end.data()), end.size());
  }
  if (manifest_) {
    if (std::fclose(manifest_) != 0 && error == 0) error = errno;
    manifest_ = nullptr;
  }
  return error;
}

}  // namespace shell
