#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// How the window opens.
struct WindowSettings {
    std::string title = "velk";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false; ///< for off-screen rendering (screenshots, tests under a virtual display)
};

/// Receives every raw platform event the window pumps (an SDL_Event for the SDL window).
using RawEventListener = std::function<void(const void* platformEvent)>;

/// The window the game draws into. The SDL window owns an OpenGL 3.3 core context; the null window only has a size.
class IRenderWindow {
public:
    virtual ~IRenderWindow() = default;

    /// True for the window that shows nothing.
    virtual bool IsHeadless() const = 0;
    /// Drawable width in pixels.
    virtual int Width() const = 0;
    /// Drawable height in pixels.
    virtual int Height() const = 0;
    /// Dots per inch of the display; 0 when unknown.
    virtual float Dpi() const = 0;
    /// Size of the display the window is on, read when the window opened.
    virtual void NativeResolution(int& width, int& height) const = 0;
    /// True while the window covers the screen.
    virtual bool IsFullScreen() const = 0;
    /// Resizes the window and switches full screen; false when the platform refused.
    virtual bool SetResolution(int width, int height, bool fullScreen) = 0;
    /// Turns vsync on or off; false when the platform refused.
    virtual bool SetVsync(bool on) = 0;
    /// Processes pending platform events and hands each to the listeners; returns false once quitting was asked.
    virtual bool PumpEvents() = 0;
    /// True once the user asked to close the window.
    virtual bool QuitRequested() const = 0;
    /// Shows the frame just drawn.
    virtual void SwapBuffers() = 0;
    /// Adds a listener for raw events (input uses it); returns its id for RemoveRawEventListener.
    virtual int AddRawEventListener(RawEventListener listener) = 0;
    /// Removes a listener; unknown ids are ignored.
    virtual void RemoveRawEventListener(int id) = 0;
};

/// A window of the given size that shows nothing, for headless runs and tests.
std::unique_ptr<IRenderWindow> CreateNullWindow(int width, int height, float dpi = 0.0f);

/// Opens an SDL2 window with an OpenGL 3.3 core context made current; returns null (and logs why) when there is
/// no display or no such context.
std::unique_ptr<IRenderWindow> CreateSdlWindow(const WindowSettings& settings);

} // namespace engine
