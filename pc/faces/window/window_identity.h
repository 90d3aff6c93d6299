#pragma once
// What tells the window apart in a window manager: the program's icon, and a legacy title it can read.

#include <string>

struct SDL_Window;

namespace pc {

// Shows the kWindowIconSize-square R, G, B, A pixels as the window's icon; nothing for null.
void ShowIcon(SDL_Window* window, const unsigned char* rgba);

// SDL writes a title's UTF-8 bytes into X11's legacy WM_NAME as they are, where they are read as Latin-1
// ("plasmagen Â· seed 7"): this writes the same title there in Latin-1. Call it after each SDL_SetWindowTitle.
void SetLegacyTitle(SDL_Window* window, const std::string& title);

}  // namespace pc
