#pragma once

struct SDL_Window;

namespace App {

// The descriptor of the window's connection to the display, which becomes readable when the display has
// events for it; -1 when the video driver has none that can be watched (or no display at all).
int DisplayConnectionFd(SDL_Window* window);

} // namespace App
