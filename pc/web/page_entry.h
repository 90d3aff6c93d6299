#pragma once
// What the page's JavaScript (web/page.js) calls in the module: one run at a time, and the buttons and the
// request to end, which come in between the program's turns.

#include <cstdint>

extern "C" {
// Runs the program with the settings given one argument a line, as on its command line; returns its exit code,
// or 2 for a bad setting, which page_problem describes.
int picturegen_run(const char* program, const char* settingsLines);
// source: a small number for one mouse button, key or control (0..31); button: the bit it holds down.
void picturegen_press(int source, int button);
void picturegen_release(int source);
void picturegen_release_all(uint32_t sources);
// The program's own ending, as Q, Escape or closing the window asks for it.
void picturegen_quit();
}
