// The page's entry points: a run of one program with the settings from the page's address, through the same
// run as the command line's, and the page's buttons and its request to end.

#include "shell/page_entry.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/faces/web/page_bridge.h"
#include "pc/faces/web/web_face.h"
#include "shell/fine_offers.h"
#include "shell/page_address.h"
#include "shell/programs.h"
#include "shell/run_program.h"

namespace shell {

namespace {

// The page's disk, in the module's memory: every run saves into a folder of its own on it, so that a run
// again gives the names a first run gives, and the pictures of every run kept in the page fill it together
// until the page's Clear deletes them.
constexpr const char* kDiskFolder = "/pictures";
// As large as a page can keep without the browser running short of memory; a full disk answers as a full
// disk does.
constexpr uint64_t kDiskBytes = 256ull * 1024 * 1024;

int runsStarted = 0;

// Every kept picture is offered four times finer, computed when asked for. The newest 64 are kept: at most 32
// MiB of plans, beside the disk's 256 MiB of pictures.
constexpr int32_t kOfferedScale = 4;
constexpr std::size_t kOffersKept = 64;
FineOffers fineOffers(kOffersKept);
enum FineChange { kFineWithdrawn = 0, kFineOffered = 1 };

// The page knows each offer by its number, which it hands back as it is, with nothing to convert: it asks for
// an offer between the program's turns, when a call that takes a text would be taken for the program's own.
void TellFine(FineChange change, const FineOffers::Named& offer) {
  page_fine(change, offer.name.data(), offer.name.size(), offer.number);
}

// The offer being computed into the page's canvas, a band of rows at a time, and the band's bytes.
std::shared_ptr<const FineOffer> computing;
std::vector<uint8_t> computedRows;

pc::WebFace* running = nullptr;

void ShowProblem(const std::string& text) { page_problem(text.data(), text.size()); }

class PageFront final : public Front {
 public:
  explicit PageFront(std::string_view name) : name_(name) {}

  void Problem(const std::string& line) override { ShowProblem(name_ + ": " + line); }
  void Note(const std::string& line) override { page_note(line.data(), line.size()); }

  std::unique_ptr<pc::Face> MakeFace(const Program&, const Settings& settings, uint32_t,
                                     std::string*) override {
    auto face = std::make_unique<pc::WebFace>(settings.rowsPerSecond);
    face_ = face.get();
    return face;
  }

  void Configure(pc::MachineConfig& config) override {
    config.consoleOutput = [](std::string_view text) { page_console(text.data(), text.size()); };
    // The module's C library starts with a mask that leaves no permission at all; a process's usual one
    // instead, so that the files the emulated DOS makes can be read back.
    umask(022);
    mkdir(kDiskFolder, 0777);
    folder_ = std::string(kDiskFolder) + "/run-" + std::to_string(++runsStarted);
    mkdir(folder_.c_str(), 0777);
    config.currentDirectory = folder_;
    config.diskFolder = kDiskFolder;
    config.diskCapacityBytes = kDiskBytes;
  }

  void Started(pc::Machine&, uint32_t seed) override {
    running = face_;
    page_run_started(name_.data(), name_.size(), seed, folder_.data(), folder_.size());
  }
  void Ended() override { running = nullptr; }

  int32_t OfferedScale() const override { return kOfferedScale; }
  void OfferFinePicture(const std::string& keptName, int32_t width, int32_t height,
                        const toolkit::FineRowFunction& row) override {
    std::string path = folder_ + "/" + keptName;
    std::vector<FineOffers::Named> givenUp;
    const uint32_t number = fineOffers.Add(path, {width, height, row}, &givenUp);
    for (const FineOffers::Named& offer : givenUp) TellFine(kFineWithdrawn, offer);
    TellFine(kFineOffered, {number, std::move(path)});
  }

 private:
  std::string name_;
  std::string folder_;
  pc::WebFace* face_ = nullptr;
};

int addressFault = -1;
// The address of the next run, which the page writes here: an address may be longer than a call's stack.
std::vector<uint8_t> addressBytes;

// The address's parts as the page hands them over: each its length in four bytes, least significant first,
// then its bytes, so that a value may hold any byte, a NUL, an '&' or a newline too, and stays in its part.
std::vector<std::string_view> PartList(const uint8_t* parts, int count) {
  std::vector<std::string_view> list;
  for (int i = 0; i < count; ++i) {
    const uint32_t length = parts[0] | parts[1] << 8 | parts[2] << 16 | uint32_t{parts[3]} << 24;
    list.emplace_back(reinterpret_cast<const char*>(parts + 4), length);
    parts += 4 + length;
  }
  return list;
}

}  // namespace

}  // namespace shell

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* picturegen_programs() {
  static const std::string table = [] {
    std::string text;
    for (const shell::Program& program : shell::Programs()) {
      text.append(program.name).append("\t").append(program.help.summary).append("\n");
    }
    return text;
  }();
  return table.c_str();
}

EMSCRIPTEN_KEEPALIVE double picturegen_disk_bytes() { return static_cast<double>(shell::kDiskBytes); }

EMSCRIPTEN_KEEPALIVE const char* picturegen_disk_folder() { return shell::kDiskFolder; }

EMSCRIPTEN_KEEPALIVE uint8_t* picturegen_address_buffer(int size) {
  shell::addressBytes.assign(static_cast<std::size_t>(size < 1 ? 1 : size), 0);
  return shell::addressBytes.data();
}

EMSCRIPTEN_KEEPALIVE int picturegen_run(const uint8_t* parts, int count) {
  using namespace shell;
  addressFault = -1;
  if (running) {
    ShowProblem("another program is still running");
    return 2;
  }
  auto read = ReadAddress(PartList(parts, count));
  if (auto* problem = std::get_if<AddressProblem>(&read)) {
    addressFault = static_cast<int>(problem->part);
    ShowProblem(problem->line);
    return 2;
  }
  AddressRun& run = std::get<AddressRun>(read);
  PageFront front(run.program->name);
  return RunProgram(*run.program, std::move(run.settings), front);
}

EMSCRIPTEN_KEEPALIVE int picturegen_address_fault() { return shell::addressFault; }

EMSCRIPTEN_KEEPALIVE void picturegen_press(int source, int button) {
  if (shell::running) shell::running->buttons().Press(source, static_cast<uint16_t>(button));
}

EMSCRIPTEN_KEEPALIVE void picturegen_release(int source) {
  if (shell::running) shell::running->buttons().Release(source);
}

EMSCRIPTEN_KEEPALIVE void picturegen_release_all(uint32_t sources) {
  if (shell::running) shell::running->buttons().ReleaseAll(sources);
}

EMSCRIPTEN_KEEPALIVE void picturegen_quit() {
  if (shell::running) shell::running->AskQuit();
}

// A fine picture offered, by its number, computed a band at a time between the program's turns: begin (0 when
// it is no longer offered), its size, each band's rows as red, green, blue, alpha bytes, and the end.
EMSCRIPTEN_KEEPALIVE int picturegen_fine_begin(uint32_t number) {
  shell::computing = shell::fineOffers.Find(number);
  return shell::computing ? shell::kOfferedScale : 0;
}

EMSCRIPTEN_KEEPALIVE int picturegen_fine_width() { return shell::computing ? shell::computing->width : 0; }
EMSCRIPTEN_KEEPALIVE int picturegen_fine_height() { return shell::computing ? shell::computing->height : 0; }

EMSCRIPTEN_KEEPALIVE const uint8_t* picturegen_fine_rows(int first, int count) {
  using namespace shell;
  if (!computing || first < 0 || count < 1 || count > computing->height - first) return nullptr;
  computedRows.resize(4 * static_cast<std::size_t>(computing->width) * count);
  FineRowsRgba(*computing, first, count, computedRows.data());
  return computedRows.data();
}

EMSCRIPTEN_KEEPALIVE void picturegen_fine_end() {
  shell::computing.reset();
  std::vector<uint8_t>().swap(shell::computedRows);
}

EMSCRIPTEN_KEEPALIVE int picturegen_fine_kept() { return static_cast<int>(shell::kOffersKept); }

// A kept picture deleted from the page's disk takes its offer with it.
EMSCRIPTEN_KEEPALIVE void picturegen_fine_forget(uint32_t number) { shell::fineOffers.Remove(number); }

}  // extern "C"
