/*
 * Sets up and drives one run of the game on the desktop. RunHost finds the content, prepares the
 * data folder and the input script, opens a window or falls back to headless, creates the app
 * object and then counts ticks until the director finishes or the frame cap is reached. Each tick
 * first queues the script's events and then runs one frame of the shared gx::Runner. Window events
 * and script events go through the same background and foreground functions, which stop and
 * restart that runner's loop. Shutdown gives the director a few more frames before sound and
 * window are closed.
 */
#include "host_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Common/AppEntry.h"
#include "GDevOptions.h"
#include "content_folder.h"
#include "gx/gx.h"
#include "input_script.h"
#include "sample_scene.h"
#if SKYBOLT_HAVE_SDL
#include "gx/sdl.h"
#endif

// The build's asset folder, absolute and as seen from the program's own folder; the installed layout.
#ifndef SKYBOLT_BUILD_ASSETS
#define SKYBOLT_BUILD_ASSETS ""
#endif
#ifndef SKYBOLT_BUILD_ASSETS_REL
#define SKYBOLT_BUILD_ASSETS_REL ""
#endif
#ifndef SKYBOLT_INSTALLED_ASSETS_REL
#define SKYBOLT_INSTALLED_ASSETS_REL "../share/skybolt"
#endif

namespace skybolt::desktop {
namespace {

constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time
// --autoplay-once runs until the pilot's summary: an hour of game time, far beyond any battle, only
// keeps a run that never ends from going on for ever.
constexpr long kAutoplayOnceFrames = 60L * 60 * 60;
// Each frame advances the game by this fixed step, however late the real clock is; a slow machine
// catches up with more frames, not longer ones.
constexpr double kStep = 1.0 / 60;

// Writes "scene <tag>" whenever the running stage changes.
class SceneWatch {
  public:
    explicit SceneWatch(bool on) : on_(on) {}
    void Check() {
        gx::Stage* s = gx::Runner::Get().Current();
        int tag = s ? s->Tag() : -1;
        // Both are compared: a new stage can carry the old one's tag, or be allocated at the
        // address of a stage already freed. A null stage is remembered but not logged.
        if (s == last_ && tag == lastTag_) return;
        last_ = s;
        lastTag_ = tag;
        if (on_ && s) gx::Log("scene %d", tag);
    }

  private:
    bool on_;
    gx::Stage* last_ = nullptr;  // compared only, never used
    int lastTag_ = -1;
};

// Plays each event once. next_ only moves forward and Deliver stops at the first event still in
// the future, so the list must be sorted by frame, as ParseInputScript returns it.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Queues the events of this tick.
    void Deliver(long tick) {
        gx::Runner& run = gx::Runner::Get();
        // With events at frames 5, 5 and 9, tick 5 queues the first two in file order and stops at
        // the third.
        for (; next_ < events_.size() && events_[next_].frame <= tick; ++next_) {
            const ScriptEvent& e = events_[next_];
            switch (e.kind) {
                case ScriptEvent::Tap:
                    // The first argument is the phase of the touch: 0 down, 1 move, 2 up. A tap
                    // queues down and up together, at one point and in one tick.
                    run.QueueTouch(0, 0, e.at);
                    run.QueueTouch(2, 0, e.at);
                    break;
                case ScriptEvent::TapWidget: {
                    // The path is looked up when the event comes due, not when the script is read,
                    // so it is matched against the stage running at that tick. A widget that is
                    // absent costs only this tap; the script goes on.
                    gx::Control* c = gx::FindControlPath(run.Current(), e.text);
                    if (!c) {
                        gx::Log("input script line %d: no widget %s on screen; tap skipped", e.line,
                                e.text.c_str());
                        break;
                    }
                    gx::Box b = c->WorldBox();
                    // The tap lands in the middle of the widget: x 100 and width 80 give 140.
                    gx::Pt at{b.x + b.w / 2, b.y + b.h / 2};
                    run.QueueTouch(0, 0, at);
                    run.QueueTouch(2, 0, at);
                    break;
                }
                case ScriptEvent::Down:
                    run.QueueTouch(0, 0, e.at);
                    break;
                case ScriptEvent::Move:
                    run.QueueTouch(1, 0, e.at);
                    break;
                case ScriptEvent::Up:
                    run.QueueTouch(2, 0, e.at);
                    break;
                case ScriptEvent::Back:
                    run.QueueKey(gx::Key::Back);
                    break;
                case ScriptEvent::Menu:
                    run.QueueKey(gx::Key::Menu);
                    break;
                case ScriptEvent::Background:
                    EnterBackground();
                    break;
                case ScriptEvent::Foreground:
                    EnterForeground();
                    break;
                case ScriptEvent::Type:
                    run.QueueText(e.text);
                    break;
            }
        }
    }

  private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Orderly exit: the director quits on its next frame; the loop runs on until it has.
void RequestExit() {
    gx::Runner& run = gx::Runner::Get();
    run.Quit();
    // A run in the background has its loop stopped, and runTick then runs no frames. Without these
    // two calls a quit from there would never get the frame that carries it out.
    run.StartLoop();
    run.Resume();
}

}  // namespace

// The hook runs while the loop is still going, before the director is paused. The check makes a
// repeated call harmless, so a window event and a script event for the same change call the hook
// once.
void EnterBackground() {
    gx::Runner& run = gx::Runner::Get();
    if (!run.Looping()) return;
    if (gx::AppHooks* h = run.Hooks()) h->OnBackground();
    run.Pause();
    run.StopLoop();
}

// Undoes EnterBackground in reverse: the loop and the director run again before the game hears of
// it. It does nothing while the loop is already running.
void EnterForeground() {
    gx::Runner& run = gx::Runner::Get();
    if (run.Looping()) return;
    run.StartLoop();
    run.Resume();
    if (gx::AppHooks* h = run.Hooks()) h->OnForeground();
}

// Returns 2 when the content or the input script cannot be read, 1 when no app object is created
// or the run ends in one of the failures tested at the bottom, and 0 otherwise.
int RunHost(const HostOptions& opts) {
    gx::SetLogToStderr(opts.log);
    gx::Runner& run = gx::Runner::Get();

    ContentSearch search;
    search.explicitDir = opts.assets;
    search.programPath = opts.program;
    search.besideRel = {SKYBOLT_INSTALLED_ASSETS_REL, SKYBOLT_BUILD_ASSETS_REL};
    search.buildDir = SKYBOLT_BUILD_ASSETS;
    std::string assets = FindContentFolder(search);
    std::error_code ec;
    // The game cannot start without its content: say so and stop (the sample scene needs none).
    if (assets.empty()) {
        // An explicit folder is the only candidate ContentCandidates then returns, so front()
        // exists and names the very folder that was tried.
        if (!opts.assets.empty()) {
            std::fprintf(stderr, "skybolt: asset folder %s not found (or it holds no Config folder)\n",
                         ContentCandidates(search).front().c_str());
        } else {
            std::string tried;
            for (const auto& dir : ContentCandidates(search)) tried += "\n  " + dir;
            std::fprintf(stderr,
                         "skybolt: no asset folder found (build the content first, or give --assets); "
                         "looked in:%s\n",
                         tried.c_str());
        }
        if (!opts.sample) return 2;
    } else {
        gx::Log("skybolt: content folder %s", assets.c_str());
    }
    gx::Assets::SetRoot(assets);

    // The chosen save folder has to be set before WritableDir is read, because the folder created
    // below and the path of prefs.json both come from that answer. Failing to create it is
    // reported but does not end the run.
    if (!opts.saveDir.empty()) gx::Assets::SetWritableDir(opts.saveDir);
    std::string dataDir = gx::Assets::WritableDir();
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        std::fprintf(stderr, "skybolt: cannot create the data folder %s (%s)\n", dataDir.c_str(),
                     ec.message().c_str());
    gx::Prefs::Get().UseFile((std::filesystem::path(dataDir) / "prefs.json").string());

    std::vector<ScriptEvent> script;
    if (!opts.inputScript.empty()) {
        std::string text;
        if (!ReadFile(opts.inputScript, text)) {
            std::fprintf(stderr, "skybolt: cannot read the input script %s\n", opts.inputScript.c_str());
            return 2;
        }
        script = ParseInputScript(text);
    }
    ScriptPlayer player(std::move(script));

    bool headless = opts.headless;
#if SKYBOLT_HAVE_SDL
    if (!headless && !gx::sdl::DisplayAvailable()) {
        std::fprintf(stderr, "skybolt: no display found; running headless\n");
        headless = true;
    }
#else
    if (!headless) std::fprintf(stderr, "skybolt: built without SDL2; running headless\n");
    headless = true;
#endif
    const bool once = opts.dev.count("autoplay-once") > 0;
    const long headlessCap = once ? kAutoplayOnceFrames : kDefaultHeadlessFrames;
    long frames = opts.frames;
    // A negative count means no limit, which suits a window that the user can close. Headless runs
    // have no such end, so they get a cap.
    if (headless && frames < 0) frames = headlessCap;

    bool shotFailed = false;
#if SKYBOLT_HAVE_SDL
    std::unique_ptr<gx::sdl::Platform> platform;
    auto drawing = opts.drawing == "gles"  ? gx::sdl::Drawing::Gles
                   : opts.drawing == "sdl" ? gx::sdl::Drawing::SdlRenderer
                                           : gx::sdl::Drawing::Auto;
    if (!headless) {
        gx::sdl::PlatformOptions po;
        po.width = opts.width;
        po.height = opts.height;
        po.drawing = drawing;
        platform = gx::sdl::Platform::Open(po);
        if (!platform) {
            std::fprintf(stderr, "skybolt: cannot open a window; running headless\n");
            headless = true;
            // The earlier cap was passed over because a window was still expected; without this
            // one the headless fallback could run without end.
            if (frames < 0) frames = headlessCap;
        }
    }
    // Comes after the window attempt, so a run that has just fallen back to headless also gets its
    // offscreen surface. Headless runs without a screenshot open no platform at all.
    if (headless && !opts.screenshot.empty()) {
        gx::sdl::PlatformOptions po;
        po.offscreen = true;
        po.sound = false;
        po.width = opts.width;
        po.height = opts.height;
        po.drawing = drawing;
        platform = gx::sdl::Platform::Open(po);
        if (!platform) shotFailed = true;
    }
    if (platform) {
        gx::sdl::PlatformEvents ev;
        ev.background = &EnterBackground;
        ev.foreground = &EnterForeground;
        ev.quit = &RequestExit;
        platform->SetEvents(ev);
    }
#else
    if (!opts.screenshot.empty()) {
        std::fprintf(stderr, "skybolt: screenshots need the SDL2 build\n");
        shotFailed = true;
    }
#endif

    // The application object belongs to the game (or to the sample); the host never deletes it.
    gx::AppHooks* app = nullptr;
    if (opts.sample) {
        app = sample::CreateSampleApp();
    } else {
        SetDeveloperOptions(opts.dev);
        app = CreateApp();
    }
    if (!app) {
        std::fprintf(stderr, "skybolt: the game did not start\n");
        return 1;
    }
    run.SetHooks(app);
    app->OnLaunched();

    SceneWatch watch(opts.log);
    long tick = 0;
    // One tick of the 60 Hz clock: the script's events for it, then a frame unless the loop is stopped.
    auto runTick = [&](bool draw) {
        player.Deliver(tick);
        // Counts even while the loop is stopped, or a scripted "foreground" would never come due.
        // With background at 100 and foreground at 160, ticks 100 to 159 run no frame but still
        // use up the frame cap.
        ++tick;
        if (!run.Looping()) return false;
#if SKYBOLT_HAVE_SDL
        if (platform) platform->SetDrawing(draw);
#endif
        run.Frame(kStep);
        watch.Check();
        return true;
    };
    // Asked before runTick advances the count: with 600 frames it is true at tick 599.
    auto lastTick = [&]() { return frames >= 0 && tick + 1 >= frames; };
    auto done = [&]() { return run.Finished() || (frames >= 0 && tick >= frames); };

    if (headless) {
        // As fast as it goes; only the last frame is drawn (for the screenshot).
        while (!done()) runTick(lastTick());
    }
#if SKYBOLT_HAVE_SDL
    else {
        gx::FramePacer pacer;
        pacer.Reset(platform->Now());
        while (!done()) {
            platform->Pump(0);
            if (done()) break;
            int due = pacer.Due(platform->Now());
            bool drew = false;
            for (int i = 0; i < due && !done(); ++i) {
                // Only the final tick of a batch is drawn. With three due, the first two run
                // undrawn; if the frame cap falls on the second, that one is drawn instead, since
                // the loop ends there.
                bool last = i + 1 == due || lastTick();
                if (runTick(last) && last) drew = true;
            }
            if (drew) {
                // Saved before Present, because the contents of a back buffer are not dependable
                // once it has been shown.
                if (done() && !opts.screenshot.empty() && !platform->SaveScreenshot(opts.screenshot))
                    shotFailed = true;
                platform->Present();
            }
            double wait = pacer.UntilNext(platform->Now());
            if (!run.Looping()) {
                platform->Pump(0.05);  // in the background: wait for the window to come back
            } else if (wait > 0.002) {
                // Wakes slightly early, as a sleep may overrun: a wait of 0.010 sleeps 0.009.
                // Waits of 0.002 or less go straight round the loop.
                platform->Sleep(wait - 0.001);
            }
        }
    }
    if (headless && platform && !shotFailed && !opts.screenshot.empty()) {
        if (!platform->SaveScreenshot(opts.screenshot)) shotFailed = true;
    }
#endif
    if (!opts.screenshot.empty() && !shotFailed)
        std::fprintf(stderr, "skybolt: screenshot %s\n", opts.screenshot.c_str());
    // A run cut off by its frame cap says so (the game did not end it).
    const bool capped = !run.Finished() && frames >= 0 && tick >= frames;
    if (capped && once)
        std::fprintf(stderr,
                     "skybolt: --autoplay-once stopped at its cap of %ld frames before the battle ended\n",
                     frames);
    else if (capped)
        std::fprintf(stderr, "skybolt: stopped at the frame cap (%ld frames)\n", frames);

    // Orderly shutdown: the director ends (stages released), then the audio, then the app object.
    if (!run.Finished()) {
        RequestExit();
        // Calls Frame directly, so no more script events are delivered and the tick count stays as
        // reported. The limit keeps a director that does not finish from holding up the exit.
        for (int i = 0; i < 8 && !run.Finished(); ++i) {
#if SKYBOLT_HAVE_SDL
            if (platform) platform->SetDrawing(false);
#endif
            run.Frame(kStep);
        }
    }
    gx::Sound::Get().Shutdown();
#if SKYBOLT_HAVE_SDL
    platform.reset();
#endif
    run.SetHooks(nullptr);
    // The conditional binds last, so one true term is enough for 1. Reaching the cap is a normal
    // end for other runs, but with autoplay-once it means the battle had no result.
    return shotFailed || (capped && once) || DeveloperExitStatus() != 0 ? 1 : 0;
}

}  // namespace skybolt::desktop
