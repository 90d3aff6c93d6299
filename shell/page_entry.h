#pragma once
// What the page's JavaScript (page/page.js) calls in the module: the option table's address part, one run at a
// time, and the buttons and the request to end, which come in between the program's turns.

#include <cstdint>

extern "C" {
// The options the page takes from its address, as their names without dashes, one a line.
const char* picturegen_address_options();
// The page's disk: its size in bytes, and its folder, which holds a folder for each run.
double picturegen_disk_bytes();
const char* picturegen_disk_folder();
// Runs the program with its settings as on its command line, given as a list: count arguments, each its
// length in four bytes (least significant first) and then its bytes, so that a value may hold any byte and
// never becomes an argument of its own. Returns the exit code, or 2 for a bad setting, which page_problem
// describes.
int picturegen_run(const char* program, const uint8_t* arguments, int count);
// source: a small number for one mouse button, key or control (0..31); button: the bit it holds down.
void picturegen_press(int source, int button);
void picturegen_release(int source);
void picturegen_release_all(uint32_t sources);
// The program's own ending, as Q, Escape or closing the window asks for it.
void picturegen_quit();
}
