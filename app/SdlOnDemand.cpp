// SDL and its font and picture libraries are loaded when the window first calls them, not when the program
// starts: loading and linking them (and the sixty libraries they pull in) costs a run without a window
// about 10 ms of processor time. Each SDL function the window calls is defined here and forwards to the
// library's own, found on its first call. A function the window starts to call needs a line below; the
// link of the program fails until it has one.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

enum Library { Sdl, Ttf, Image, kLibraries };

struct Libraries {
    void* handles[kLibraries] = {};
    std::string error; // why one of them could not be loaded, empty when all were
};

const Libraries& Loaded() {
    static const Libraries loaded = [] {
        Libraries l;
        const char* const names[kLibraries] = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libSDL2_image-2.0.so.0"};
        for (int i = 0; i < kLibraries; ++i) {
            l.handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
            if (!l.handles[i] && l.error.empty()) {
                const char* why = dlerror();
                l.error = std::string("cannot load ") + names[i] + (why ? std::string(": ") + why : std::string());
            }
        }
        return l;
    }();
    return loaded;
}

template <class F>
F Find(Library library, const char* name) {
    void* handle = Loaded().handles[library];
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    template <std::size_t I>
    using Arg = std::tuple_element_t<I, std::tuple<A...>>;
};

// What a function gives when its library could not be loaded: nothing, null, zero or false.
template <class R>
R Missing() {
    if constexpr (!std::is_void_v<R>) return R{};
}

} // namespace

#define ARG(n, i) Signature<decltype(&::n)>::Arg<i>
#define ON_DEMAND(library, n, params, args)                                                                   \
    extern "C" Signature<decltype(&::n)>::Result n params {                                                   \
        using F = decltype(&::n);                                                                             \
        static const F real = Find<F>(library, #n);                                                          \
        if (!real) return Missing<Signature<F>::Result>();                                                    \
        return real args;                                                                                     \
    }
#define ON_DEMAND_0(lib, n) ON_DEMAND(lib, n, (), ())
#define ON_DEMAND_1(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0), (a0))
#define ON_DEMAND_2(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1), (a0, a1))
#define ON_DEMAND_3(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1, ARG(n, 2) a2), (a0, a1, a2))
#define ON_DEMAND_4(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1, ARG(n, 2) a2, ARG(n, 3) a3), (a0, a1, a2, a3))
#define ON_DEMAND_5(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1, ARG(n, 2) a2, ARG(n, 3) a3, ARG(n, 4) a4), (a0, a1, a2, a3, a4))
#define ON_DEMAND_6(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1, ARG(n, 2) a2, ARG(n, 3) a3, ARG(n, 4) a4, ARG(n, 5) a5), (a0, a1, a2, a3, a4, a5))
#define ON_DEMAND_7(lib, n) ON_DEMAND(lib, n, (ARG(n, 0) a0, ARG(n, 1) a1, ARG(n, 2) a2, ARG(n, 3) a3, ARG(n, 4) a4, ARG(n, 5) a5, ARG(n, 6) a6), (a0, a1, a2, a3, a4, a5, a6))

// The calls that start each library say why they failed when it could not be loaded.
extern "C" const char* SDL_GetError(void) {
    static const auto real = Find<decltype(&::SDL_GetError)>(Sdl, "SDL_GetError");
    return real ? real() : Loaded().error.c_str();
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    static const auto real = Find<decltype(&::SDL_InitSubSystem)>(Sdl, "SDL_InitSubSystem");
    return real ? real(flags) : -1;
}

extern "C" int TTF_Init(void) {
    static const auto real = Find<decltype(&::TTF_Init)>(Ttf, "TTF_Init");
    return real ? real() : -1;
}

extern "C" int IMG_Init(int flags) {
    static const auto real = Find<decltype(&::IMG_Init)>(Image, "IMG_Init");
    return real ? real(flags) : 0;
}

ON_DEMAND_0(Image, IMG_Quit)
ON_DEMAND_2(Image, IMG_SavePNG)
ON_DEMAND_5(Sdl, SDL_CreateRGBSurfaceWithFormat)
ON_DEMAND_6(Sdl, SDL_CreateRGBSurfaceWithFormatFrom)
ON_DEMAND_3(Sdl, SDL_CreateRenderer)
ON_DEMAND_2(Sdl, SDL_CreateTextureFromSurface)
ON_DEMAND_6(Sdl, SDL_CreateWindow)
ON_DEMAND_1(Sdl, SDL_DestroyRenderer)
ON_DEMAND_1(Sdl, SDL_DestroyTexture)
ON_DEMAND_1(Sdl, SDL_DestroyWindow)
ON_DEMAND_3(Sdl, SDL_FillRect)
ON_DEMAND_1(Sdl, SDL_FreeSurface)
ON_DEMAND_0(Sdl, SDL_GetClipboardText)
ON_DEMAND_0(Sdl, SDL_GetCurrentVideoDriver)
ON_DEMAND_2(Sdl, SDL_GetMouseState)
ON_DEMAND_3(Sdl, SDL_GetRendererOutputSize)
ON_DEMAND_1(Sdl, SDL_GetWindowID)
ON_DEMAND_2(Sdl, SDL_GetWindowWMInfo)
ON_DEMAND_0(Sdl, SDL_HasClipboardText)
ON_DEMAND_2(Sdl, SDL_HasEvents)
ON_DEMAND_1(Sdl, SDL_PollEvent)
ON_DEMAND_0(Sdl, SDL_PumpEvents)
ON_DEMAND_5(Sdl, SDL_QueryTexture)
ON_DEMAND_0(Sdl, SDL_Quit)
ON_DEMAND_1(Sdl, SDL_RenderClear)
ON_DEMAND_4(Sdl, SDL_RenderCopy)
ON_DEMAND_7(Sdl, SDL_RenderCopyEx)
ON_DEMAND_2(Sdl, SDL_RenderFillRect)
ON_DEMAND_6(Sdl, SDL_RenderGeometry)
ON_DEMAND_5(Sdl, SDL_RenderLogicalToWindow)
ON_DEMAND_1(Sdl, SDL_RenderPresent)
ON_DEMAND_5(Sdl, SDL_RenderReadPixels)
ON_DEMAND_2(Sdl, SDL_RenderSetClipRect)
ON_DEMAND_3(Sdl, SDL_RenderSetLogicalSize)
ON_DEMAND_3(Sdl, SDL_RenderSetScale)
ON_DEMAND_2(Sdl, SDL_RenderSetViewport)
ON_DEMAND_5(Sdl, SDL_RenderWindowToLogical)
ON_DEMAND_2(Sdl, SDL_SetHint)
ON_DEMAND_2(Sdl, SDL_SetRenderDrawBlendMode)
ON_DEMAND_5(Sdl, SDL_SetRenderDrawColor)
ON_DEMAND_2(Sdl, SDL_SetSurfaceBlendMode)
ON_DEMAND_2(Sdl, SDL_SetTextureAlphaMod)
ON_DEMAND_2(Sdl, SDL_SetTextureBlendMode)
ON_DEMAND_4(Sdl, SDL_SetTextureColorMod)
ON_DEMAND_0(Sdl, SDL_StartTextInput)
ON_DEMAND_0(Sdl, SDL_StopTextInput)
ON_DEMAND_4(Sdl, SDL_UpperBlit)
ON_DEMAND_4(Sdl, SDL_UpperBlitScaled)
ON_DEMAND_1(Sdl, SDL_free)
ON_DEMAND_1(Ttf, TTF_CloseFont)
ON_DEMAND_1(Ttf, TTF_FontLineSkip)
ON_DEMAND_2(Ttf, TTF_OpenFont)
ON_DEMAND_0(Ttf, TTF_Quit)
ON_DEMAND_3(Ttf, TTF_RenderUTF8_Blended)
ON_DEMAND_2(Ttf, TTF_SetFontDirection)
ON_DEMAND_4(Ttf, TTF_SizeUTF8)
