// Apart from the rest of the window: the X11 headers that SDL_syswm.h brings define common words as macros.
#include "app/WindowDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace App {

int DisplayConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

} // namespace App
