// Entry points of the Android-side library: the library load, the renderer's calls (initialisation,
// frames, input, pause and resume) from com.vk.brontel.GameRenderer. The host class's exit callback
// comes with the game's host bridge (bridge.cpp).
#include <filesystem>
#include <memory>

#include "Common/AppEntry.h"
#include "gx/gx.h"
#include "jni_glue.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr jint kKeyBack = 4;   // android.view.KeyEvent.KEYCODE_BACK
constexpr jint kKeyMenu = 82;  // android.view.KeyEvent.KEYCODE_MENU

gx::AppHooks* g_app = nullptr;  // owned by the game
bool g_started = false;
gx::FramePacer g_pacer;  // the steps of nativeRender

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
    skybolt::jni::Start(vm);
    return JNI_VERSION_1_4;
}

// Where the content was unpacked and where the settings store lives. Call before the first init.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assets,
                                                                       jstring data) {
    std::string root = skybolt::jni::JStringToUtf8(env, assets);
    std::string dir = skybolt::jni::JStringToUtf8(env, data);
    if (!root.empty()) gx::Assets::SetRoot(root);
    if (!dir.empty()) gx::Assets::SetWritableDir(dir);
}

// The renderer's initialisation, with the surface size in pixels. The first call starts the game; a
// later call means the graphics context was rebuilt (after a return to the foreground).
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    gx::Runner& run = gx::Runner::Get();
    run.SetFrameSize(gx::Extent{static_cast<float>(width), static_cast<float>(height)});
    if (g_started) {
        // Shaders, primitive drawing and every texture are made again; the default state comes back.
        run.ContextRestored();
        return;
    }
    std::error_code ec;
    std::string dataDir = gx::Assets::WritableDir();
    std::filesystem::create_directories(dataDir, ec);
    gx::Prefs::Get().UseFile((std::filesystem::path(dataDir) / "prefs.json").string());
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

// n frames at once (test hosts); returns how many ran.
JNIEXPORT jint JNICALL Java_com_vk_brontel_GameRenderer_nativeStep(JNIEnv*, jclass, jint frames) {
    return Step(frames);
}

JNIEXPORT jboolean JNICALL Java_com_vk_brontel_GameRenderer_nativeFinished(JNIEnv*, jclass) {
    return gx::Runner::Get().Finished() ? JNI_TRUE : JNI_FALSE;
}

// A touch in surface pixels (y down): phase 0 down, 1 move, 2 up, 3 cancel.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                    jfloat x, jfloat y) {
    if (phase < 0 || phase > 3) return;
    gx::Runner& run = gx::Runner::Get();
    run.QueueTouch(phase, id, run.PixelToDesign(gx::Pt{x, y}));
}

JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeKey(JNIEnv*, jclass, jint keyCode) {
    if (keyCode == kKeyBack) gx::Runner::Get().QueueKey(gx::Key::Back);
    if (keyCode == kKeyMenu) gx::Runner::Get().QueueKey(gx::Key::Menu);
}

JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeText(JNIEnv* env, jclass, jstring text) {
    std::string s = skybolt::jni::JStringToUtf8(env, text);
    if (!s.empty()) gx::Runner::Get().QueueText(s);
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
