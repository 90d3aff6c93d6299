#pragma once
// What the C++ side calls in the page (page_bridge.js). Texts are UTF-8 with their length. page_sleep and
// page_yield return to the browser and come back when it is the program's turn again.

#include <cstddef>
#include <cstdint>

extern "C" {
void page_mode(int mode);
void page_frame(const uint8_t* rgba, int width, int height);
void page_console(const char* text, std::size_t length);
void page_file(int change, const char* name, std::size_t length);
void page_run_started(const char* program, std::size_t length, uint32_t seed, const char* folder,
                      std::size_t folderLength);
void page_problem(const char* text, std::size_t length);
void page_note(const char* text, std::size_t length);
// A kept picture, by its path on the page's disk, offered finer (1) or no longer (0) under a number.
void page_fine(int change, const char* path, std::size_t length, uint32_t number);
void page_sleep(double milliseconds);
void page_yield();
}
