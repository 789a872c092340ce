/*
 * Opens and closes the desktop side of the engine and feeds it input. Open picks a window or an
 * off-screen target, then GL ES or SDL_Renderer, and registers the resulting backend and sound
 * with the engine's shared objects; the destructor undoes this in dependency order. In a frame
 * loop, Pump turns SDL events into queued touches, keys and text, and Present shows what the
 * backend drew. After a successful Open exactly one of gles_ and drawer_ is set, and the other
 * methods choose their path by that.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "gx/sdl.h"
#include "gx/sound.h"
#if GX_HAVE_GLES
#include "gx/gles.h"
#endif
#include "gx/ui.h"
#include "sdl/draw.h"
#include "sdl/sound.h"
#include "sdl/text.h"
#include "sdl/textures.h"

namespace gx::sdl {
namespace {

SDL_Window* Win(void* p) {
    return static_cast<SDL_Window*>(p);
}
SDL_Renderer* Ren(void* p) {
    return static_cast<SDL_Renderer*>(p);
}
// Set at the end of a successful Open and cleared by the destructor. One platform at a time,
// because the runner, the sound and the texture banks are shared by the whole process.
bool g_open = false;

}  // namespace

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    // The dummy driver shows nothing, so naming it does not count as a display.
    bool named = (x && *x) || (w && *w) || (forced && *forced && std::string(forced) != "dummy");
    if (!named) return false;
    // A named display may still be unreachable, so video is started once as a trial and stopped
    // again, leaving the subsystem's count as it was.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

#if GX_HAVE_GLES
struct Platform::Gles {
    std::unique_ptr<gles::Offscreen> offscreen;
    // Declared after the off-screen context so that it is destroyed first; members go in reverse
    // order.
    std::unique_ptr<gles::Renderer> renderer;
};
#else
// An empty definition, so that the type is complete where the platform is destroyed.
struct Platform::Gles {};
#endif

namespace {

#if GX_HAVE_GLES
// A GL ES 2 context for the window, from SDL (EGL or GLX, whichever the video driver offers).
void* MakeGlContext(SDL_Window* w) {
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        Log("sdl: no OpenGL ES 2 context for the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    return ctx;
}
#endif

}  // namespace

std::unique_ptr<Platform> Platform::Open(const PlatformOptions& opts) {
    if (g_open) {
        Log("sdl: a platform is already open");
        return nullptr;
    }
    // Created only after the g_open check: the destructor clears that flag, so a refused second
    // Open must not get as far as owning an object. From here on each early return runs the
    // destructor on whatever has been filled in.
    std::unique_ptr<Platform> p(new Platform());
    p->offscreen_ = opts.offscreen;
    bool tryGles = opts.drawing != Drawing::SdlRenderer;
#if !GX_HAVE_GLES
    if (opts.drawing == Drawing::Gles) {
        Log("sdl: built without the OpenGL ES backend");
        return nullptr;
    }
    tryGles = false;
#endif
    // Each side falls back on its own: a width of 0 with a height of 600 gives 480 by 600.
    int w = opts.width > 0 ? opts.width : 480, h = opts.height > 0 ? opts.height : 800;
    if (opts.offscreen) {
#if GX_HAVE_GLES
        if (tryGles) {
            auto g = std::make_unique<Gles>();
            g->offscreen = gles::Offscreen::Open(w, h);
            if (g->offscreen) g->renderer = gles::Renderer::Create();
            if (g->renderer) {
                g->renderer->SetOutputSize(w, h);
                p->gles_ = std::move(g);
            } else if (opts.drawing == Drawing::Gles) {
                // Off-screen, a failed GL ES start ends Open only when GL ES was asked for by
                // name; otherwise the software renderer below takes over.
                return nullptr;
            } else {
                Log("sdl: off-screen drawing falls back to the software renderer");
            }
        }
#endif
        // The software renderer draws straight into the surface, so the surface is kept in the
        // platform and must outlive the renderer.
        if (!p->gles_) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
            if (!r) {
                Log("sdl: cannot make the off-screen renderer (%s)", SDL_GetError());
                if (s) SDL_FreeSurface(s);
                return nullptr;
            }
            p->surface_ = s;
            p->renderer_ = r;
        }
        Runner::Get().SetFrameSize(Extent{static_cast<float>(w), static_cast<float>(h)});
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log("sdl: cannot start video (%s)", SDL_GetError());
            return nullptr;
        }
        // The hint is read when a texture is created, so it has to be set before any are made.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (tryGles) {
            // SDL reads these attributes while creating the window and its context, so they come
            // before SDL_CreateWindow.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            flags |= SDL_WINDOW_OPENGL;
        }
        SDL_Window* win =
            SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        // Some video drivers refuse a window with the OpenGL flag. The second try leaves the flag
        // out, and clearing tryGles skips the context step so that SDL_Renderer is used.
        if (!win && tryGles) {
            Log("sdl: no OpenGL window (%s); trying without", SDL_GetError());
            tryGles = false;
            win = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        }
        if (!win) {
            Log("sdl: cannot open a window (%s)", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return nullptr;
        }
        p->window_ = win;
#if GX_HAVE_GLES
        if (tryGles) {
            p->glContext_ = MakeGlContext(win);
            auto g = std::make_unique<Gles>();
            if (p->glContext_) g->renderer = gles::Renderer::Create();
            // The renderer is null when either the context or its own start failed, so one test
            // covers both.
            if (g->renderer) {
                int dw = 0, dh = 0;
                SDL_GL_GetDrawableSize(win, &dw, &dh);
                g->renderer->SetOutputSize(dw, dh);
                p->gles_ = std::move(g);
            } else {
                // The context is removed before SDL_Renderer is made on the same window, and the
                // pointer is cleared so that the destructor does not delete it again.
                if (p->glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(p->glContext_));
                p->glContext_ = nullptr;
                if (opts.drawing == Drawing::Gles) {
                    SDL_DestroyWindow(win);
                    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                    // The window and the subsystem have just been released by hand; with window_
                    // null the destructor leaves both alone.
                    p->window_ = nullptr;
                    return nullptr;
                }
                Log("sdl: drawing falls back to SDL_Renderer");
            }
        }
#endif
        if (!p->gles_) {
            // An accelerated renderer synchronised to the display is preferred; the software one
            // is the last resort and is asked for without that flag.
            SDL_Renderer* r =
                SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
            if (!r) {
                Log("sdl: cannot make a renderer (%s)", SDL_GetError());
                SDL_DestroyWindow(win);
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                p->window_ = nullptr;
                return nullptr;
            }
            p->renderer_ = r;
        }
        // The runner works in window units, the same ones mouse events use, while the renderers
        // draw in output pixels. The size is read back because the window manager may not grant
        // the one requested.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        Runner::Get().SetFrameSize(Extent{static_cast<float>(ww), static_cast<float>(wh)});
        SDL_StopTextInput();  // on while an entry field has the focus
        SDL_RendererInfo info{};
        if (p->renderer_ && SDL_GetRendererInfo(Ren(p->renderer_), &info) == 0)
            Log("sdl: window %dx%d, renderer %s", ww, wh, info.name);
        if (p->gles_) Log("sdl: window %dx%d, OpenGL ES 2", ww, wh);
    }
    // The image and text libraries serve only the SDL_Renderer path. A failed TextBank::Start is
    // not fatal: text is then measured by formula and not drawn.
    if (!p->gles_) {
        IMG_Init(IMG_INIT_PNG);
        TextBank::Start();
        p->drawer_ = std::make_unique<Drawer>(Ren(p->renderer_));
        Runner::Get().SetBackend(p->drawer_.get());
    }
#if GX_HAVE_GLES
    else {
        Runner::Get().SetBackend(p->gles_->renderer.get());
    }
#endif
    if (opts.sound) {
        bool opened = false;
        // With no audio device a silent sound is installed instead, and mixerOpen_ stays false so
        // that the destructor has no mixer to shut down.
        Sound::Install(OpenSound(opened));
        p->mixerOpen_ = opened;
    }
    g_open = true;
    return p;
}

Platform::~Platform() {
    Backend* mine = drawer_ ? static_cast<Backend*>(drawer_.get()) : nullptr;
#if GX_HAVE_GLES
    if (gles_) mine = gles_->renderer.get();
#endif
    // The backend is detached first, before anything it draws with is freed, and only if it is
    // still this platform's own.
    if (Runner::Get().GetBackend() == mine) Runner::Get().SetBackend(nullptr);
    if (mixerOpen_) {
        Sound::Get().Shutdown();
        Sound::Install(std::make_unique<RecordingSound>());
    }
    if (drawer_) {
        // The drawer goes first because its destructor frees text textures through the renderer,
        // which is destroyed further down. TextBank::Stop can then close the fonts.
        drawer_.reset();
        TextBank::Stop();
        TextureBank::Bind(nullptr);
        IMG_Quit();
    }
#if GX_HAVE_GLES
    if (gles_) {
        gles_->renderer.reset();  // with its context still current
        gles_->offscreen.reset();
        gles_.reset();
    }
#endif
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    // The renderer goes before the surface or window it draws to.
    if (renderer_) SDL_DestroyRenderer(Ren(renderer_));
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    if (window_) {
        SDL_DestroyWindow(Win(window_));
        // Balances the one SDL_InitSubSystem call of a windowed Open; off-screen platforms never
        // made it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    g_open = false;
}

void Platform::SetDrawing(bool on) {
    if (drawer_) drawer_->SetEnabled(on);
#if GX_HAVE_GLES
    if (gles_) gles_->renderer->SetEnabled(on);
#endif
}

DrawStats Platform::LastFrameStats() const {
#if GX_HAVE_GLES
    if (gles_) {
        gles::FrameStats f = gles_->renderer->LastFrame();
        return DrawStats{f.drawn, f.culled, f.drawCalls};
    }
#endif
    // The drawer issues one SDL_RenderGeometry call per quad, so the number drawn is also the
    // number of draw calls.
    return DrawStats{drawer_->DrawnLastFrame(), drawer_->CulledLastFrame(), drawer_->DrawnLastFrame()};
}

bool Platform::RecreateContext() {
#if GX_HAVE_GLES
    // Only an off-screen GL ES context can be rebuilt on request; every other set-up answers
    // false. The runner is told after the new context exists, so that whatever it reloads has
    // somewhere to go.
    if (gles_ && gles_->offscreen) {
        if (!gles_->offscreen->Recreate()) return false;
        Runner::Get().ContextRestored();
        return true;
    }
#endif
    return false;
}

void Platform::Present() {
#if GX_HAVE_GLES
    if (gles_ && window_) {
        SDL_GL_SwapWindow(Win(window_));
        return;
    }
#endif
    // Off-screen there is nothing to show, so the call does nothing.
    if (window_) SDL_RenderPresent(Ren(renderer_));
}

// Call it after drawing and before Present, since the back buffer's content is not defined once it
// has been shown.
bool Platform::SaveScreenshot(const std::string& file) {
#if GX_HAVE_GLES
    if (gles_) {
        gles::Pixels px;
        bool ok = gles_->renderer->ReadPixels(px) && gles::WritePng(file, px);
        if (!ok) Log("sdl: cannot write the screenshot %s", file.c_str());
        return ok;
    }
#endif
    SDL_Renderer* r = Ren(renderer_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) {
        // The picture has no transparency: every pixel is made opaque for viewers.
        auto* px = static_cast<uint32_t*>(shot->pixels);
        // The pitch is in bytes and a row may be padded, so rows are stepped by pitch / 4 pixels,
        // not by w. With a pitch of 1920, the pixel x = 5, y = 2 is at index 2 * 480 + 5 = 965.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * (shot->pitch / 4) + x] |= 0xFF000000u;
        ok = IMG_SavePNG(shot, file.c_str()) == 0;
    }
    if (!ok) Log("sdl: cannot write the screenshot %s (%s)", file.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

void Platform::ToggleFullscreen() {
    if (!window_) return;
    // The desktop flag includes the plain fullscreen bit, so the test is true for either kind of
    // fullscreen.
    bool full = (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Win(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Seconds from an arbitrary start: only differences between two readings mean anything.
double Platform::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Platform::Sleep(double seconds) {
    // Cut to whole milliseconds, so 0.0167 s asks for 16 ms and anything under a millisecond for
    // 0. SDL_Delay may still return later than asked.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

// Auto-repeat matters only to Backspace in a focused entry field. The other keys act on the first
// press, so holding F11 does not flip the window back and forth.
void Platform::HandleKey(int sym, bool repeat) {
    Runner& run = Runner::Get();
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!repeat) run.QueueKey(Key::Back);
            break;
        case SDLK_BACKSPACE:
            // A focused entry field takes the key (and its repeats) as editing.
            if (EntryField* f = EntryField::FocusedField()) {
                f->Backspace();
            } else if (!repeat) {
                run.QueueKey(Key::Back);
            }
            break;
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            if (!repeat) run.QueueKey(Key::Menu);
            break;
        case SDLK_F11:
            if (!repeat) ToggleFullscreen();
            break;
        default:
            break;
    }
}

void Platform::Pump(double waitSeconds) {
    if (!window_) return;
    Runner& run = Runner::Get();
    SDL_Event e;
    // Only this first fetch may wait, for at most waitSeconds; the loop then drains the queue
    // without waiting, so one call handles everything pending.
    bool have = waitSeconds > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(waitSeconds * 1000)) != 0
                                : SDL_PollEvent(&e) != 0;
    auto inPicture = [&](int x, int y) {
        Box r = run.PictureRect();
        return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
    };
    auto toDesign = [&](int x, int y) {
        return run.PixelToDesign(Pt{static_cast<float>(x), static_cast<float>(y)});
    };
    // Losing focus and being minimised often arrive together; the inBackground_ guard makes the
    // pair call the game once.
    auto toBackground = [&]() {
        if (inBackground_) return;
        inBackground_ = true;
        // The release may never reach a window in the background, so an open touch is ended here
        // with its own kind, 3. Clearing mouseDown_ makes a late release be ignored.
        if (mouseDown_) {
            run.QueueTouch(3, 0, Pt{});
            mouseDown_ = false;
        }
        if (events_.background) events_.background();
    };
    auto toForeground = [&]() {
        if (!inBackground_) return;
        inBackground_ = false;
        if (events_.foreground) events_.foreground();
    };
    while (have) {
        switch (e.type) {
            case SDL_QUIT:
                if (events_.quit) events_.quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int ww = 0, wh = 0;
                        SDL_GetWindowSize(Win(window_), &ww, &wh);
                        run.SetFrameSize(Extent{static_cast<float>(ww), static_cast<float>(wh)});
#if GX_HAVE_GLES
                        // GL ES needs the size in pixels, which on a high-density screen can be
                        // 960 by 1600 for a 480 by 800 window. The SDL drawer asks for its output
                        // size in each frame and needs no notice.
                        if (gles_) {
                            int dw = 0, dh = 0;
                            SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
                            gles_->renderer->SetOutputSize(dw, dh);
                        }
#endif
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        hadFocus_ = true;
                        toForeground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        toForeground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A loss counts only once the window has had the focus, so one reported
                        // during start-up does not send the game to the background.
                        if (hadFocus_) toBackground();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        toBackground();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A press in the margins around the picture goes nowhere.
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_ && !inBackground_ &&
                    inPicture(e.button.x, e.button.y)) {
                    mouseDown_ = true;
                    run.QueueTouch(0, 0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves and releases are not tested against the picture, so a drag begun inside
                // goes on when the pointer leaves it and still gets its end.
                if (mouseDown_) run.QueueTouch(1, 0, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    run.QueueTouch(2, 0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                HandleKey(e.key.keysym.sym, e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT:
                if (EntryField::FocusedField()) run.QueueText(e.text.text);
                break;
            // After a device reset the textures have lost their contents and must be made again.
            case SDL_RENDER_DEVICE_RESET:
                run.ContextRestored();
                break;
            default:
                break;
        }
        have = SDL_PollEvent(&e) != 0;
    }
    // Typed text is on only while an entry field has the focus (no composition pop-ups otherwise).
    bool wantText = EntryField::FocusedField() != nullptr;
    // Compared with the last state so that SDL is called only on a change, not on every pump.
    if (wantText != textOn_) {
        textOn_ = wantText;
        if (wantText) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

}  // namespace gx::sdl
