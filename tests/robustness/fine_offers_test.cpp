// Kept pictures offered finer rather than written with the run, as the page offers them: an offer's rows,
// computed after the run and after its program's state has been cleared, give the very picture --scale writes,
// and the store keeps the newest offers.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "landgen/land_tables.h"
#include "pc/faces/headless/headless_face.h"
#include "plasmagen/plasma_tables.h"
#include "scenegen/scene_tables.h"
#include "shell/fine_offers.h"
#include "shell/programs.h"
#include "shell/run_program.h"
#include "shell/settings.h"
#include "tests/support/headless_run.h"
#include "tilegen/tile_tables.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

constexpr int32_t kScale = 2;

class QuietFront : public shell::Front {
 public:
  void Problem(const std::string& line) override { problems.push_back(line); }
  std::unique_ptr<pc::Face> MakeFace(const shell::Program&, const shell::Settings&, uint32_t, std::string*) override {
    return pc::MakeHeadlessFace({});
  }
  std::vector<std::string> problems;
};

// Offers every kept picture at kScale, as the page does, and keeps the offers by name.
class OfferingFront : public QuietFront {
 public:
  int32_t OfferedScale() const override { return kScale; }
  void OfferFinePicture(const std::string& keptName, int32_t width, int32_t height,
                        const toolkit::FineRowFunction& row) override {
    offers.emplace(keptName, shell::FineOffer{width, height, row});
  }
  std::map<std::string, shell::FineOffer> offers;
};

int RunOnce(std::string_view program, const std::string& buttons, const fs::path& folder, shell::Front& front,
        bool scaled) {
  std::vector<std::string_view> arguments = {"--headless", "--seed", "5", "--buttons", buttons, "--pictures",
                                             folder.native()};
  if (scaled) arguments.insert(arguments.end(), {"--scale", "2"});
  auto settings = shell::ParseSettings(arguments);
  return shell::RunProgram(*shell::FindProgram(program), std::get<shell::Settings>(std::move(settings)), front);
}

// A PNG's pixels as opaque red, green, blue, alpha bytes; empty when it is no PNG.
std::vector<uint8_t> RgbaOfPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  return rgba;
}

std::map<std::string, std::vector<uint8_t>> FilesIn(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadFile(entry.path());
  return files;
}

struct ProgramCase {
  const char* program;
  std::string buttons;
  void (*clearState)();
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.program; }

class FineOffersOfAProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(FineOffersOfAProgram, AreThePicturesScaleWritesWhenComputedLater) {
  const ProgramCase& c = GetParam();
  ScratchFolder written, offered;
  QuietFront plain;
  ASSERT_EQ(RunOnce(c.program, c.buttons, written.path(), plain, true), 0);
  OfferingFront front;
  ASSERT_EQ(RunOnce(c.program, c.buttons, offered.path(), front, false), 0);
  EXPECT_TRUE(plain.problems.empty() && front.problems.empty());

  // The run that offers writes only what a run without --scale writes.
  auto files = FilesIn(written.path());
  std::vector<std::string> fineNames;
  for (auto it = files.begin(); it != files.end();) {
    if (it->first.ends_with("@2x.PNG")) {
      fineNames.push_back(it->first);
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_EQ(FilesIn(offered.path()), files);
  ASSERT_EQ(front.offers.size(), fineNames.size());
  ASSERT_FALSE(fineNames.empty());

  // Long after the run, its program's state cleared as the next run of it clears it, the offers still give the
  // pictures: they read nothing of the program's.
  c.clearState();
  for (const auto& [keptName, offer] : front.offers) {
    const std::string fineName = keptName.substr(0, keptName.rfind('.')) + "@2x.PNG";
    SCOPED_TRACE(fineName);
    std::vector<uint8_t> rgba(4 * static_cast<std::size_t>(offer.width) * offer.height);
    shell::FineRowsRgba(offer, 0, offer.height, rgba.data());
    EXPECT_TRUE(rgba == RgbaOfPng(written.path() / fineName));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, FineOffersOfAProgram,
    testing::Values(ProgramCase{"plasmagen", "2,1,2,3", [] { plasmagen::Program() = {}; }},
                    // kept while only its first rows were on the screen: the save's own pass draws the rest
                    ProgramCase{"scenegen", "0*200,2,3", [] { scenegen::Program() = {}; }},
                    ProgramCase{"landgen", "0*480,1,0*100,1,0*480,2,0", [] { landgen::Program() = {}; }},
                    ProgramCase{"tilegen", "2,1,2,3", [] { tilegen::Program() = {}; }}),
    [](const auto& info) { return std::string(info.param.program); });

shell::FineOffer OfferOfShade(uint8_t shade) {
  return {1, 1, [shade](int32_t, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = shade; }};
}

TEST(FineOffers, KeepTheNewestAndGiveUpTheOldest) {
  using Named = shell::FineOffers::Named;
  shell::FineOffers offers(2);
  std::vector<Named> givenUp;
  const uint32_t a = offers.Add("a", OfferOfShade(1), &givenUp);
  const uint32_t b = offers.Add("b", OfferOfShade(2), &givenUp);
  EXPECT_TRUE(givenUp.empty());
  // Offered again, a name is the newest, under a number of its own, in place of its older offer.
  const uint32_t a2 = offers.Add("a", OfferOfShade(3), &givenUp);
  EXPECT_EQ(givenUp, (std::vector<Named>{{a, "a"}}));
  EXPECT_EQ(offers.Find(a), nullptr);
  givenUp.clear();
  const uint32_t c = offers.Add("c", OfferOfShade(4), &givenUp);
  EXPECT_EQ(givenUp, (std::vector<Named>{{b, "b"}}));
  EXPECT_EQ(offers.Find(b), nullptr);
  EXPECT_EQ(std::set<uint32_t>({a, b, a2, c}).size(), 4u);

  // One being computed outlives its removal.
  const auto computing = offers.Find(a2);
  ASSERT_NE(computing, nullptr);
  offers.Remove(a2);
  EXPECT_EQ(offers.Find(a2), nullptr);
  uint8_t rgba[4];
  shell::FineRowsRgba(*computing, 0, 1, rgba);
  EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4), (std::vector<uint8_t>{3, 3, 3, 255}));
  EXPECT_NE(offers.Find(c), nullptr);
}

}  // namespace
