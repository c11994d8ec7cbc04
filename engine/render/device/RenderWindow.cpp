/*
 * Provides two windows behind one interface: one that only remembers a size, and one that drives
 * SDL and OpenGL. The SDL window opens in two steps, construction and then Open, which starts the
 * video subsystem, creates the window, then the context, and makes it current. A failure at any
 * step leaves the handles made so far in the object, and its destructor releases them. PumpEvents
 * drains the SDL queue, latches a quit request and passes each event to the registered listeners.
 * Both windows keep their listeners in the same kind of list.
 */
#include "engine/render/device/RenderWindow.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <utility>
#include <vector>

namespace engine {

namespace {

// Keeps listeners in the order they were added and calls them in that order. Ids count up from 1
// and are not reused after a removal, so an old id cannot hit a newer listener.
class ListenerList {
public:
    int Add(RawEventListener listener)
    {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void Remove(int id)
    {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Dispatch(const void* event) const
    {
        // The loop walks the vector itself, so a listener must not add or remove entries during
        // the call.
        for (const auto& [id, listener] : listeners_)
            listener(event);
    }

private:
    std::vector<std::pair<int, RawEventListener>> listeners_;
    int nextId_ = 1;
};

class NullWindow final : public IRenderWindow {
public:
    NullWindow(int width, int height, float dpi) : width_(width), height_(height), dpi_(dpi) {}

    bool IsHeadless() const override { return true; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    float Dpi() const override { return dpi_; }
    void NativeResolution(int& width, int& height) const override
    {
        width = nativeWidth_;
        height = nativeHeight_;
    }
    bool IsFullScreen() const override { return fullScreen_; }
    bool SetResolution(int width, int height, bool fullScreen) override
    {
        if (width <= 0 || height <= 0)
            return false;
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
        return true;
    }
    bool SetVsync(bool) override { return true; }
    bool PumpEvents() override { return true; }
    bool QuitRequested() const override { return false; }
    void SwapBuffers() override {}
    int AddRawEventListener(RawEventListener listener) override { return listeners_.Add(std::move(listener)); }
    void RemoveRawEventListener(int id) override { listeners_.Remove(id); }

private:
    int width_, height_;
    // Initialised from width_ and height_, which must therefore stay declared before these. Being
    // const, they keep the opening size after SetResolution changes the current one.
    const int nativeWidth_ = width_, nativeHeight_ = height_;
    float dpi_;
    bool fullScreen_ = false;
    ListenerList listeners_;
};

class SdlWindow final : public IRenderWindow {
public:
    // Releases in reverse order of creation: the context before its window, and the video
    // subsystem last. Each check covers an Open that stopped early.
    ~SdlWindow() override
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        if (videoStarted_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowSettings& s)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("render: no video device: ") + SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        SDL_DisplayMode mode{};
        // If the query fails, the native size stays 0 by 0 and opening goes on.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            nativeWidth_ = mode.w;
            nativeHeight_ = mode.h;
        }
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (s.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (s.fullScreen)
            flags |= SDL_WINDOW_FULLSCREEN;
        if (s.hidden)
            flags |= SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                   flags);
        if (!window_) {
            Log::Warning(std::string("render: cannot open a window: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            Log::Warning(std::string("render: no OpenGL 3.3 core context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
        // The result is ignored: a refused vsync setting does not stop the window from opening.
        SetVsync(s.vsync);
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0)
            dpi_ = ddpi;
        return true;
    }

    bool IsHeadless() const override { return false; }

    int Width() const override
    {
        int w = 0, h = 0;
        // On a high-DPI display the drawable can exceed the window size: a 1280-wide window at
        // scale 2 reports 2560 pixels.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }

    int Height() const override
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }

    float Dpi() const override { return dpi_; }

    void NativeResolution(int& width, int& height) const override
    {
        width = nativeWidth_;
        height = nativeHeight_;
    }

    bool IsFullScreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

    bool SetResolution(int width, int height, bool fullScreen) override
    {
        if (width <= 0 || height <= 0)
            return false;
        if (fullScreen) {
            // The unknown format and zero refresh rate leave both open to SDL. If it finds no mode
            // large enough, the window's display mode is left as it was.
            SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr};
            SDL_DisplayMode got{};
            if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window_), &want, &got))
                SDL_SetWindowDisplayMode(window_, &got);
        }
        SDL_SetWindowSize(window_, width, height);
        // Success is judged by the full-screen switch alone, because SDL_SetWindowSize returns
        // nothing.
        return SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
    }

    bool SetVsync(bool on) override { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

    bool PumpEvents() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The quit flag is never cleared, so later calls return false too. The quit event
            // still reaches the listeners, and the rest of the queue is drained.
            if (event.type == SDL_QUIT)
                quit_ = true;
            listeners_.Dispatch(&event);
        }
        return !quit_;
    }

    bool QuitRequested() const override { return quit_; }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    int AddRawEventListener(RawEventListener listener) override { return listeners_.Add(std::move(listener)); }
    void RemoveRawEventListener(int id) override { listeners_.Remove(id); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool quit_ = false;
    int nativeWidth_ = 0, nativeHeight_ = 0;
    float dpi_ = 0;
    ListenerList listeners_;
};

} // namespace

std::unique_ptr<IRenderWindow> CreateNullWindow(int width, int height, float dpi)
{
    // Raises each non-positive side to 1, so 0 by -5 opens as 1 by 1; SetResolution refuses such
    // sizes instead.
    return std::make_unique<NullWindow>(width > 0 ? width : 1, height > 0 ? height : 1, dpi);
}

std::unique_ptr<IRenderWindow> CreateSdlWindow(const WindowSettings& settings)
{
    auto window = std::make_unique<SdlWindow>();
    // On failure the unique_ptr destroys the half-opened window, which frees whatever Open had
    // acquired.
    if (!window->Open(settings))
        return nullptr;
    return window;
}

} // namespace engine
