// The window's event pump on SDL's dummy video driver: events pushed as the desktop would send them
// come out as design-space touches, keys, typed text and window state changes.
#include <gtest/gtest.h>

#if SKYBOLT_HAVE_SDL
#include <SDL.h>

#include <cstdlib>

#include "gx/gx.h"
#include "gx/rig.h"
#include "gx/sdl.h"

namespace {

class Recorder : public gx::InputNode {
  public:
    std::vector<std::pair<char, gx::Pt>> touches;  // 'd' down, 'm' move, 'u' up, 'a' abort
    int back = 0, menu = 0;
    bool TouchDown(const gx::TouchPoint& p) override {
        touches.push_back({'d', p.now});
        return true;
    }
    void TouchMove(const gx::TouchPoint& p) override { touches.push_back({'m', p.now}); }
    void TouchUp(const gx::TouchPoint& p) override { touches.push_back({'u', p.now}); }
    void TouchAbort(const gx::TouchPoint& p) override { touches.push_back({'a', p.now}); }
    void OnBack() override { ++back; }
    void OnMenu() override { ++menu; }
};

class EventApp : public gx::AppHooks {
  public:
    Recorder* rec = nullptr;
    gx::EntryField* field = nullptr;
    void OnLaunched() override {
        gx::Stage* s = gx::Stage::Create();
        rec = gx::Make<Recorder>();
        rec->SetExtent(gx::Extent{480, 800});
        rec->EnableTouch(0, true);
        rec->EnableKeys(true);
        s->Attach(rec);
        field = gx::EntryField::Create();
        s->Attach(field);
        gx::Runner::Get().Start(s);
    }
};

void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event KeyDown(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(SdlEvents, TheWindowsEventsBecomeTouchesKeysTextAndWindowState) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    gx::TestRig rig;
    gx::sdl::PlatformOptions po;
    po.sound = false;
    auto platform = gx::sdl::Platform::Open(po);
    ASSERT_NE(platform, nullptr);
    int background = 0, foreground = 0, quit = 0;
    platform->SetEvents({[&] { ++background; }, [&] { ++foreground; }, [&] { ++quit; }});
    EventApp app;
    rig.Launch(app);
    rig.Step();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // The mouse is finger 0, in design points (480 × 800 window: y flips).
    Push(Mouse(SDL_MOUSEMOTION, 10, 10));  // no button: not a touch
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 240, 200));
    Push(Mouse(SDL_MOUSEMOTION, 250, 210));
    Push(Mouse(SDL_MOUSEBUTTONUP, 260, 220));
    platform->Pump();
    rig.Step();
    ASSERT_EQ(app.rec->touches.size(), 3u);
    EXPECT_EQ(app.rec->touches[0].first, 'd');
    EXPECT_EQ(app.rec->touches[0].second, (gx::Pt{240, 600}));
    EXPECT_EQ(app.rec->touches[1].first, 'm');
    EXPECT_EQ(app.rec->touches[2].first, 'u');
    EXPECT_EQ(app.rec->touches[2].second, (gx::Pt{260, 580}));

    // Keys: Escape and Backspace are the back key, F1 the menu key; repeats do not count again.
    Push(KeyDown(SDLK_ESCAPE));
    Push(KeyDown(SDLK_ESCAPE, true));
    Push(KeyDown(SDLK_BACKSPACE));
    Push(KeyDown(SDLK_F1));
    platform->Pump();
    rig.Step();
    EXPECT_EQ(app.rec->back, 2);
    EXPECT_EQ(app.rec->menu, 1);

    // With an entry field focused, typed text goes into it and Backspace edits it instead.
    app.field->Focus();
    platform->Pump();  // text input starts
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "名字ab");
    Push(text);
    platform->Pump();
    rig.Step();
    EXPECT_EQ(app.field->Text(), "名字ab");
    Push(KeyDown(SDLK_BACKSPACE));
    Push(KeyDown(SDLK_BACKSPACE, true));
    Push(KeyDown(SDLK_BACKSPACE));
    platform->Pump();
    rig.Step();
    EXPECT_EQ(app.field->Text(), "名");
    EXPECT_EQ(app.rec->back, 2);
    app.field->Blur();

    // Focus loss counts only after the window had the focus; a held finger is cancelled.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    platform->Pump();
    EXPECT_EQ(background, 0);
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
    platform->Pump();
    EXPECT_EQ(background, 1);
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    platform->Pump();
    EXPECT_EQ(foreground, 1);
    rig.Step();
    ASSERT_GE(app.rec->touches.size(), 5u);
    EXPECT_EQ(app.rec->touches[3].first, 'd');
    EXPECT_EQ(app.rec->touches[4].first, 'a');

    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    platform->Pump();
    EXPECT_EQ(quit, 1);
    platform.reset();
    gx::Runner::Get().SetBackend(nullptr);
}

}  // namespace
#endif
