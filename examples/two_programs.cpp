// Two programs at once, on two threads: each run keeps three pictures and writes them, as BMP files, into the
// folder given, under names of its own.
#include <picturegen/picturegen.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

// Writes each picture it is given as the file the command line would have written.
class WritingSink : public picturegen::PictureSink {
 public:
  explicit WritingSink(std::string folder) : folder_(std::move(folder)) {}
  void Take(picturegen::Picture picture) override {
    std::ofstream(folder_ + "/" + picture.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.file.data()), static_cast<std::streamsize>(picture.file.size()));
    std::printf("%s: %d x %d\n", picture.name.c_str(), picture.pixels.width, picture.pixels.height);
  }

 private:
  std::string folder_;
};

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  auto run = [&folder](const char* program, uint32_t seed) {
    picturegen::RunDescription description;
    description.program = program;
    description.seed = seed;
    description.count = 3;
    description.names = "{program}-{seed}-{n}";
    description.fileBytes = true;
    WritingSink sink(folder);
    picturegen::Run(description, sink);
  };
  std::thread plasma(run, "plasmagen", 7), tiles(run, "tilegen", 8);
  plasma.join();
  tiles.join();
}
