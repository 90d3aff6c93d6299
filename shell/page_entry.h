#pragma once
// What the page's JavaScript (page/page.js) calls in the module: the option table's address part, one run at a
// time, and the buttons and the request to end, which come in between the program's turns.

#include <cstdint>

extern "C" {
// The program table as the page lists it: each program's name, a tab and what it draws, one a line.
const char* picturegen_programs();
// The page's disk: its size in bytes, and its folder, which holds a folder for each run.
double picturegen_disk_bytes();
const char* picturegen_disk_folder();
// Runs the program the page's address names with the settings it gives, read as its command line would be.
// The address comes as a list of its parts between '&', decoded: count parts, each its length in four bytes
// (least significant first) and then its bytes, so that a value may hold any byte and stays in its part.
// Returns the exit code, or 2 for a bad address, which page_problem describes and picturegen_address_fault
// points at.
int picturegen_run(const uint8_t* parts, int count);
// Room in the module for an address's parts of that many bytes, for picturegen_run.
uint8_t* picturegen_address_buffer(int size);
// The part of the last address refused, counted from 0; -1 when it was none of them.
int picturegen_address_fault();
// source: a small number for one mouse button, key or control (0..31); button: the bit it holds down.
void picturegen_press(int source, int button);
void picturegen_release(int source);
void picturegen_release_all(uint32_t sources);
// The program's own ending, as Q, Escape or closing the window asks for it.
void picturegen_quit();
}
