#pragma once
// Picture files: 24-bit uncompressed BMP, bottom-up rows of blue, green, red, under a random eight-letter name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

inline constexpr int kPictureHeaderBytes = 54;

// The 54-byte header of a width x height picture.
std::array<uint8_t, kPictureHeaderBytes> PictureHeader(int32_t width, int32_t height);

// The program's current name: the prefix and count letters "A".."X", one Random(24) a letter.
extern std::string pictureName;
void MakePictureName(std::string_view prefix, int count);

// Creates the current name + ".BMP" and writes the header. A name already taken on disk is never
// overwritten: the picture goes to the first free name with a suffix, e.g. "MEGABCDE-2.BMP".
void CreatePicture(int32_t width, int32_t height);
// The row form: one write of a whole row.
void WritePictureRow(const uint8_t* row, uint16_t bytes);
// The pixel form: one single-byte write.
void WritePictureByte(uint8_t value);
// The pixel form for a whole pixel: three single-byte writes, blue first, then green, then red.
void WritePicturePixel(uint8_t blue, uint8_t green, uint8_t red);
// Closes the file. A picture that could not be written completely is removed again and named on
// standard error with the reason, so no short file is ever left behind.
void ClosePicture();
// Deletes the file this picture created, once it is closed.
void DeleteUnfinishedPicture();

void ResetPictureFile();

}  // namespace toolkit
