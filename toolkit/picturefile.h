#pragma once
// Picture files: 24-bit uncompressed BMP, bottom-up rows of blue, green, red, under a random eight-letter name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/dos.h"
#include "toolkit/open_picture.h"

namespace toolkit {

inline constexpr int kPictureHeaderBytes = 54;

// The 54-byte header of a width x height picture.
std::array<uint8_t, kPictureHeaderBytes> PictureHeader(int32_t width, int32_t height);

// Where a picture file's bytes go: the DOS layer for the programs' pictures, a host file for the screenshot.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // Appends the bytes; false when not all of them were taken.
  virtual bool Write(const uint8_t* bytes, uint16_t count) = 0;
};

// The writer core: the header in one write, and a row in one write, into any sink. Every header goes through
// it, and every row written whole (the screenshot's, landgen's); the saves' pixels, which the programs write
// as the design's single-byte DOS writes, go through WritePicturePixel(s) below, straight to the DOS layer.
bool WritePictureHeader(PictureSink& sink, int32_t width, int32_t height);
bool WritePictureRow(PictureSink& sink, const uint8_t* row, uint16_t bytes);
// A whole picture from top-down rows of width pixels, in the file's order: the header, then the last row
// first, up to row 0.
bool WritePicture(PictureSink& sink, const uint8_t* topDownRows, int32_t width, int32_t height);

// The program's current name (the run's toolkitState.pictureName): the prefix and count letters "A".."X",
// one Random(24) a letter.
void MakePictureName(std::string_view prefix, int count);

// When a picture's name is its own: once it is whole (the saves), or from its header on, so that it can be
// watched while it is drawn (landgen's landscapes, deleted again when interrupted). Either appears on the disk
// only once whole.
enum class PictureNaming : uint8_t { kWhenWhole, kWhileDrawn };

// Creates the current name + ".BMP" and writes the header. A name already taken on disk is never
// overwritten: the picture goes to the first free name with a suffix, e.g. "MEGABCDE-2.BMP", also when the
// name is taken by someone else while the picture is written.
void CreatePicture(int32_t width, int32_t height, PictureNaming naming = PictureNaming::kWhenWhole);
// The row form: one write of a whole row.
void WritePictureRow(const uint8_t* row, uint16_t bytes);
// The pixel form for a whole pixel: three single-byte writes, blue first, then green, then red.
void WritePicturePixel(uint8_t blue, uint8_t green, uint8_t red);
// Pixels of red, green, blue bytes, each as WritePicturePixel(blue, green, red) writes it: a row at once.
void WritePicturePixels(const uint8_t* rgb, uint16_t pixels);
// Closes the file; a picture named once whole gets its name once it is on the disk, without the program
// waiting for it. A picture that could not be written completely is named on standard error with the reason,
// and no short file is ever left behind under its name. A picture closed whole is then handed to
// the run's toolkitState.pictureKept, when set.
void ClosePicture();
// Deletes the file this picture created, once it is closed.
void DeleteUnfinishedPicture();

}  // namespace toolkit
