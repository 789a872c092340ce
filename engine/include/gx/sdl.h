// The desktop platform on SDL2: a window (or an off-screen target) that draws the running stage, the
// mouse as one finger, keys, text input, window state and the audio output of the mixer. Drawing goes
// through the OpenGL ES 2 backend (gx/gles.h) in a GL ES context of the window, or of EGL off-screen;
// where no such context can be had, through SDL_Renderer with SDL2_image and SDL2_ttf.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gx/pacer.h"
#include "gx/runner.h"

namespace gx::sdl {

enum class Drawing {
    Auto,        // OpenGL ES 2, else SDL_Renderer
    Gles,        // OpenGL ES 2 only (Open fails without a context)
    SdlRenderer  // SDL_Renderer only
};

struct PlatformOptions {
    // No window: the picture is drawn into an off-screen target of width × height (tests, screenshots).
    bool offscreen = false;
    int width = 480, height = 800;  // initial window size in pixels, or the off-screen size
    Drawing drawing = Drawing::Auto;
    std::string title = "Skybolt";
    bool sound = true;  // the mixer on SDL audio; when the device cannot open: one log line and silence
};

// What the host wants done when the window state changes. Unset callbacks do nothing.
struct PlatformEvents {
    std::function<void()> background;  // focus lost or minimised (after having had focus)
    std::function<void()> foreground;  // focus back or restored
    std::function<void()> quit;        // the window was closed
};

class Drawer;

// Quads drawn and quads skipped as off-screen (or outside the scroller being drawn) in the last frame.
struct DrawStats {
    int drawn = 0, culled = 0;
    int drawCalls = 0;  // GL ES draw calls (SDL_Renderer: one per quad drawn)
};

class Platform {
  public:
    // Opens SDL, the window and its renderer, installs the drawing backend on the Runner, the TTF
    // text measurer for captions and (with sound) the mixer as gx::Sound. Null with a log line on
    // failure. One platform at a time.
    static std::unique_ptr<Platform> Open(const PlatformOptions& opts);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    void SetEvents(PlatformEvents ev) { events_ = std::move(ev); }
    // Handles every pending event. With waitSeconds > 0 it first waits up to that long for one.
    void Pump(double waitSeconds = 0);
    // Whether the next frames should be drawn (catch-up frames are run but not drawn).
    void SetDrawing(bool on);
    // The frame drawn last, as a PNG. Call after the frame and before Present.
    bool SaveScreenshot(const std::string& file);
    void Present();
    void ToggleFullscreen();
    bool Offscreen() const { return offscreen_; }
    bool DrawsWithGles() const { return gles_ != nullptr; }
    // What a phone goes through on a return to the foreground: the GL context is thrown away and a
    // new one made, then the backend is told (off-screen GL ES only; false elsewhere).
    bool RecreateContext();
    DrawStats LastFrameStats() const;
    double Now() const;  // monotonic seconds
    void Sleep(double seconds);

  private:
    Platform() = default;
    void HandleKey(int sym, bool repeat);
    bool offscreen_ = false;
    bool hadFocus_ = false, inBackground_ = false, mouseDown_ = false, textOn_ = false;
    bool mixerOpen_ = false;
    void* window_ = nullptr;     // SDL_Window*
    void* renderer_ = nullptr;   // SDL_Renderer*
    void* surface_ = nullptr;    // SDL_Surface* (off-screen)
    void* glContext_ = nullptr;  // SDL_GLContext of the window
    std::unique_ptr<Drawer> drawer_;
    struct Gles;
    std::unique_ptr<Gles> gles_;
    PlatformEvents events_;
};

// Whether a window can be opened here (a display is set and the video driver starts).
bool DisplayAvailable();

}  // namespace gx::sdl
