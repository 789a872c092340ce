// Entry points of the Android-side library: the library load, the renderer's calls (initialisation,
// frames, input, pause and resume) from com.vk.brontel.GameRenderer. The host class's exit callback
// comes with the game's host bridge (bridge.cpp).
//
// One game per process: after nativeShutdown the activity ends the process (the game's managers and
// caches are process-wide and made for one launch), so the next launch starts afresh from the save.
// A nativeInit after the shutdown in the same process starts nothing and says so.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Common/AppEntry.h"
#include "gx/gx.h"
#if defined(__ANDROID__)
#include "gx/aaudio.h"
#endif
#include "jni_glue.h"
#include "logcat.h"
#if SKYBOLT_HAVE_GLES
#include "gx/gles.h"
#endif

namespace {

constexpr double kStep = 1.0 / 60;
constexpr jint kKeyBack = 4;   // android.view.KeyEvent.KEYCODE_BACK
constexpr jint kKeyMenu = 82;  // android.view.KeyEvent.KEYCODE_MENU

gx::AppHooks* g_app = nullptr;  // owned by the game
bool g_started = false;
bool g_shutDown = false;    // nativeShutdown ran: this process runs no second game
int g_contextRestores = 0;  // graphics contexts rebuilt since the start
gx::FramePacer g_pacer;     // the steps of nativeRender
#if SKYBOLT_HAVE_GLES
std::unique_ptr<gx::gles::Renderer> g_renderer;  // the OpenGL ES 2 backend, made in the first GL context
#endif

// The drawing backend for the surface (made once a GL context is current; none without one).
void InstallRenderer() {
#if SKYBOLT_HAVE_GLES
    if (!g_renderer) {
        g_renderer = gx::gles::Renderer::Create();
        if (g_renderer) gx::Runner::Get().SetBackend(g_renderer.get());
    }
    if (g_renderer) g_renderer->FollowFrameSize(true);  // nativeResize changes the frame size
#endif
}

void Background() {
    gx::Runner& run = gx::Runner::Get();
    if (!run.Looping()) return;
    if (gx::AppHooks* h = run.Hooks()) h->OnBackground();
    run.Pause();
    run.StopLoop();
}

void Foreground() {
    gx::Runner& run = gx::Runner::Get();
    if (run.Looping()) return;
    run.StartLoop();
    run.Resume();
    if (gx::AppHooks* h = run.Hooks()) h->OnForeground();
}

// Runs up to n frames; fewer once the game has ended or while the loop is stopped.
int Step(int n) {
    gx::Runner& run = gx::Runner::Get();
    int done = 0;
    for (int i = 0; i < n && g_started && !run.Finished() && run.Looping(); ++i) {
        run.Frame(kStep);
        ++done;
    }
    return done;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    skybolt::jni::SendLogToLogcat();
#ifndef __ANDROID__
    // Desktop test hosts: SKYBOLT_LOG_STDERR=1 shows the game's log on stderr.
    if (std::getenv("SKYBOLT_LOG_STDERR")) gx::SetLogToStderr(true);
#endif
    skybolt::jni::Start(vm);
    return JNI_VERSION_1_4;
}

// The content folder ("" when the content comes from the package) and where the save lives. Call
// before the first init.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assets,
                                                                       jstring data) {
    std::string root = skybolt::jni::JStringToUtf8(env, assets);
    std::string dir = skybolt::jni::JStringToUtf8(env, data);
    if (!root.empty()) gx::Assets::SetRoot(root);
    if (!dir.empty()) gx::Assets::SetWritableDir(dir);
}

// The renderer's initialisation with a new graphics context, with the surface size in pixels. The
// first call starts the game; a later call means the context was really lost and made again (the
// renderer calls nativeResize for a plain size change).
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    gx::Runner& run = gx::Runner::Get();
    if (g_shutDown) {
        gx::Log("app: the game has ended in this process; it starts again with a new process");
        return;
    }
    run.SetFrameSize(gx::Extent{static_cast<float>(width), static_cast<float>(height)});
    InstallRenderer();
    if (g_started) {
        // Shaders, primitive drawing and every texture are made again; the default state comes back.
        run.ContextRestored();
        ++g_contextRestores;
        return;
    }
    std::error_code ec;
    std::string dataDir = gx::Assets::WritableDir();
    std::filesystem::create_directories(dataDir, ec);
    gx::Prefs::Get().UseFile((std::filesystem::path(dataDir) / "prefs.json").string());
#if defined(__ANDROID__)
    gx::Sound::Install(gx::android::OpenSound());  // the mixer on AAudio, or silence with a log line
#endif
    g_app = skybolt::CreateApp();
    if (!g_app) {
        gx::Log("app: the game did not start");
        return;
    }
    g_started = true;
    run.SetHooks(g_app);
    g_app->OnLaunched();
}

// One drawn frame of the render loop, whatever the screen's refresh rate: the steps the monotonic clock
// says are due (0, 1 or a few, at 60 a second), or the stage drawn again when none is. False once the
// game has ended.
JNIEXPORT jboolean JNICALL Java_com_vk_brontel_GameRenderer_nativeRender(JNIEnv*, jclass) {
    if (g_started) gx::RunDrawnFrame(g_pacer, gx::FramePacer::MonotonicNow());
    return gx::Runner::Get().Finished() ? JNI_FALSE : JNI_TRUE;
}

// The surface changed size with its graphics context kept: nothing is reloaded.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeResize(JNIEnv*, jclass, jint width,
                                                                     jint height) {
    if (width <= 0 || height <= 0) return;
    gx::Runner::Get().SetFrameSize(gx::Extent{static_cast<float>(width), static_cast<float>(height)});
}

// n frames at once (test hosts); returns how many ran.
JNIEXPORT jint JNICALL Java_com_vk_brontel_GameRenderer_nativeStep(JNIEnv*, jclass, jint frames) {
    return Step(frames);
}

JNIEXPORT jboolean JNICALL Java_com_vk_brontel_GameRenderer_nativeFinished(JNIEnv*, jclass) {
    return g_shutDown || gx::Runner::Get().Finished() ? JNI_TRUE : JNI_FALSE;
}

// A touch in surface pixels (y down): phase 0 down, 1 move, 2 up, 3 cancel.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                    jfloat x, jfloat y) {
    if (phase < 0 || phase > 3) return;
    // Through the picture's transform; a touch that goes down in the margins around it goes nowhere.
    gx::Runner::Get().QueuePixelTouch(phase, id, gx::Pt{x, y});
}

// The display cutout and system bars the picture keeps clear of, in surface pixels from each edge.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeInsets(JNIEnv*, jclass, jfloat left, jfloat top,
                                                                     jfloat right, jfloat bottom) {
    auto clean = [](jfloat v) { return v > 0 && v < 1e5f ? static_cast<float>(v) : 0.0f; };
    gx::Runner::Get().SetSafeInsets(clean(left), clean(top), clean(right), clean(bottom));
}

// A key press: the key code and the event's repeat count. A held key's repeats are dropped (one press,
// one action, as on the desktop). BACK while an entry field has the focus only closes the keyboard.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeKey(JNIEnv*, jclass, jint keyCode,
                                                                  jint repeat) {
    if (repeat > 0) return;
    if (keyCode == kKeyBack) {
        if (gx::EntryField* field = gx::EntryField::FocusedField()) {
            field->Blur();
            return;
        }
        gx::Runner::Get().QueueKey(gx::Key::Back);
    }
    if (keyCode == kKeyMenu) gx::Runner::Get().QueueKey(gx::Key::Menu);
}

// Text committed by the keyboard (an input method's composition arrives whole, once committed); "\b"
// deletes the last character.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeText(JNIEnv* env, jclass, jstring text) {
    std::string s = skybolt::jni::JStringToUtf8(env, text);
    if (!s.empty()) gx::Runner::Get().QueueText(s);
}

// Whether an entry field has the focus: the renderer shows the soft keyboard while it has.
JNIEXPORT jboolean JNICALL Java_com_vk_brontel_GameRenderer_nativeWantsKeyboard(JNIEnv*, jclass) {
    return g_started && !g_shutDown && gx::EntryField::FocusedField() ? JNI_TRUE : JNI_FALSE;
}

// The keyboard was closed by the system or the player: the field gives up the focus.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeKeyboardClosed(JNIEnv*, jclass) {
    if (gx::EntryField* field = gx::EntryField::FocusedField()) field->Blur();
}

JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativePause(JNIEnv*, jclass) {
    Background();
}
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeResume(JNIEnv*, jclass) {
    Foreground();
}

// Orderly end of the library: the director quits, the stages are released, the audio ends.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeShutdown(JNIEnv*, jclass) {
    gx::Runner& run = gx::Runner::Get();
    if (g_shutDown) return;
    g_shutDown = true;
    if (g_started && !run.Finished()) {
        run.Quit();
        run.StartLoop();
        run.Resume();
        for (int i = 0; i < 8 && !run.Finished(); ++i) run.Frame(kStep);
    }
    gx::Sound::Get().Shutdown();
    run.SetHooks(nullptr);
    g_app = nullptr;
}

}  // extern "C"

int skybolt::jni::ContextRestores() {
    return g_contextRestores;
}
