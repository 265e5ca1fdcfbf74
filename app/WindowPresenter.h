#pragma once
#include "app/WindowLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace App {

// The window: draws the UI tree in a window of a phone's shape (portrait, resizable, the canvas scaled to
// fit), and turns the mouse, the wheel and the keyboard into the actions the script driver queues: a click
// is UiInput::Click on the object drawn there, the wheel and a drag scroll, Escape is the back key, typed
// text goes to the focused field, and closing the window quits. A frame is drawn only when what it would
// show changed. Runs under SDL's offscreen video driver too (no display needed).
class WindowPresenter {
public:
    // Opens the window; throws std::runtime_error when SDL, the window or the font cannot be had. Paced, a
    // frame is looked at and drawn at most at a screen's rate (frames of a virtual clock come faster).
    explicit WindowPresenter(int width = 450, int height = 800, bool paced = true);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Takes in the window's events (between frames).
    void PumpEvents();
    // The descriptor a sleeping loop watches for the window's events; -1 when there is none to watch.
    int EventFd() const;
    // Called with a clock time (ns) by which the loop must run a frame even if nothing else happens: a
    // frame left undrawn for pacing, events already taken from the display, or a video driver whose
    // events can only be polled (then every frame).
    void SetWakeBy(std::function<void(int64_t clockNs)> wakeBy);
    // The presenter phase of a frame: draws when something changed. True when it drew.
    bool OnFrame();
    // Draws now, changed or not.
    void Draw();
    // Draws now and writes the picture as PNG; an error text, or empty.
    std::string Screenshot(const std::string& file);

    // Where the last frame put things, in canvas units.
    const WindowLayout::Frame& LastFrame() const;
    // A canvas point in window pixels, and back.
    void CanvasToWindow(float x, float y, int& wx, int& wy) const;
    // The SDL window's id, which the events of its mouse and keyboard carry.
    uint32_t WindowId() const;
    // How many frames were drawn.
    int64_t DrawnFrames() const;

    // The pixels of the last drawn picture, 0xAARRGGBB, at the window's size in pixels.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint32_t> data;
        uint32_t At(int x, int y) const { return data[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
    };
    Pixels ReadPixels();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace App
