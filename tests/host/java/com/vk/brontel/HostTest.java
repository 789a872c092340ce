package com.vk.brontel;

/**
 * Drives the Android-side library on the desktop JVM: load, first and later initialisation, resizes
 * and context losses, frames, the name entry through the soft keyboard's calls, keys, pause and
 * resume, the host bridge in both directions, the exit callback and the shutdown.
 * Usage: HostTest <library.so> <asset dir> <data dir> [--relaunch]. Exit code 0 when every check holds.
 * With --relaunch the run is the next process after an exit: the save of the run before is there.
 */
public final class HostTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    private static void tap(float[] xy) {
        GameRenderer.nativeTouch(GameRenderer.TOUCH_DOWN, 0, xy[0], xy[1]);
        GameRenderer.nativeTouch(GameRenderer.TOUCH_UP, 0, xy[0], xy[1]);
    }

    /** Steps until the control at `path` shows (at most `frames` frames); its centre or null. */
    private static float[] waitFor(String path, int frames) {
        for (int i = 0; i < frames; i++) {
            float[] xy = GameRenderer.nativeControlCenter(path);
            if (xy != null) return xy;
            GameRenderer.nativeStep(1);
        }
        return null;
    }

    private static final int KEY_BACK = 4;

    /** From the start screen (it waits for a tap) to the cover; the challenge button's centre or null. */
    private static float[] toCover() {
        float[] challenge = null;
        for (int i = 0; i < 40 && challenge == null; i++) {
            GameRenderer.nativeStep(30);
            tap(new float[] {240, 400});
            challenge = GameRenderer.nativeControlCenter("layer_cover/bottom/pkBattle");
        }
        return challenge;
    }

    /**
     * The challenge's name entry as the activity drives it: tapping the challenge button focuses the
     * name field (the keyboard is asked for), committed text arrives whole, BACK closes the keyboard
     * before it closes the pop-up, and held-key repeats do nothing.
     */
    private static void nameEntry() {
        // A fresh save opens the daily pop-up on the cover: its reward is taken.
        float[] challenge = toCover();
        boolean collected = false;
        for (int i = 0; i < 10; i++) {
            GameRenderer.nativeStep(60);
            float[] collect = GameRenderer.nativeControlCenter("layer_daily/prompt/recevie");
            if (collect == null) break;
            tap(collect);
            collected = true;
        }
        check(collected, "the first login of the day offers its reward");
        check(challenge != null, "the cover's challenge button shows");
        if (challenge == null) return;
        check(!GameRenderer.nativeWantsKeyboard(), "no keyboard on the cover");
        GameRenderer.nativeStep(30);
        tap(challenge);
        float[] confirm = waitFor("layer_input/middle/pkName/receive", 30);
        check(confirm != null, "without a saved name the challenge asks for one");
        check(GameRenderer.nativeWantsKeyboard(), "the name field takes the focus and asks for the keyboard");
        // An input method commits its composition as whole characters; a surrogate pair stays one.
        GameRenderer.nativeText("张");
        GameRenderer.nativeText("三");
        GameRenderer.nativeText("\uD83D\uDE00");
        GameRenderer.nativeStep(1);
        check("张三\uD83D\uDE00".equals(GameRenderer.nativeFocusedText()),
              "committed text reaches the field whole (" + GameRenderer.nativeFocusedText() + ")");
        GameRenderer.nativeText("\b");
        GameRenderer.nativeStep(1);
        check("张三".equals(GameRenderer.nativeFocusedText()), "a delete removes the last character");

        GameRenderer.nativeKey(KEY_BACK, 0);
        GameRenderer.nativeStep(2);
        check(!GameRenderer.nativeWantsKeyboard(), "BACK first closes the keyboard");
        check(GameRenderer.nativeControlCenter("layer_input/middle/pkName/receive") != null,
              "the name pop-up stays while the keyboard closes");
        GameRenderer.nativeKey(KEY_BACK, 1);
        GameRenderer.nativeKey(KEY_BACK, 2);
        GameRenderer.nativeStep(2);
        check(GameRenderer.nativeControlCenter("layer_input/middle/pkName/receive") != null,
              "a held BACK's repeats do nothing");
        int asked = mbrontel.readyEndCalls;
        GameRenderer.nativeKey(KEY_BACK, 0);
        GameRenderer.nativeStep(2);
        check(GameRenderer.nativeControlCenter("layer_input/middle/pkName/receive") == null,
              "the next BACK closes the pop-up");
        check(mbrontel.readyEndCalls == asked, "and asks nothing more");
        check(GameRenderer.nativeControlCenter("layer_cover/bottom/pkBattle") != null, "back on the cover");
        GameRenderer.nativeStep(10);
    }

    public static void main(String[] args) {
        if (args.length < 3) {
            System.err.println("usage: HostTest <library.so> <asset dir> <data dir>");
            System.exit(2);
        }
        boolean relaunch = args.length > 3 && args[3].equals("--relaunch");
        java.io.File save = new java.io.File(args[2], "prefs.json");
        if (relaunch) {
            check(save.isFile(), "the run before left its save");
        } else {
            // A save with the tutorial done (the store keeps each value as hex of its bytes: "63").
            try {
                java.nio.file.Files.createDirectories(save.toPath().getParent());
                java.nio.file.Files.writeString(save.toPath(), "{\"game_guide\":\"3633\"}\n");
            } catch (java.io.IOException e) {
                System.out.println("FAIL cannot write the save " + save + ": " + e);
                System.exit(1);
            }
        }
        System.load(args[0]);
        GameRenderer.nativeSetPaths(args[1], args[2]);

        GameRenderer.nativeInit(480, 800);  // first call: the game starts
        check(GameRenderer.nativeStep(1) == 1, "the first frame runs");
        check(GameRenderer.nativeSceneTag() >= 0, "a stage is running after the first frame");
        check(GameRenderer.nativeStep(119) == 119, "120 frames run headless");
        if (relaunch) {
            // Today's login reward was taken in the run before: the cover opens without its pop-up.
            check(toCover() != null, "the cover shows");
            GameRenderer.nativeStep(60);
            check(GameRenderer.nativeControlCenter("layer_daily/prompt/recevie") == null,
                  "the save of the run before is read: no second login reward today");
            GameRenderer.nativeShutdown();
            check(GameRenderer.nativeFinished(), "the relaunched game shuts down in order");
            finish();
            return;
        }

        GameRenderer.nativeResize(600, 1000);  // a plain size change: nothing reloads
        GameRenderer.nativeResize(480, 800);
        check(GameRenderer.nativeContextRestores() == 0, "a resize keeps the graphics context");
        GameRenderer.nativeInit(480, 800);  // a new context: graphics rebuilt, nothing restarts
        check(GameRenderer.nativeContextRestores() == 1, "a new context rebuilds the graphics once");
        check(GameRenderer.nativeStep(10) == 10, "frames go on after the context is rebuilt");

        nameEntry();

        // The game may call the host on its own; each check counts the calls of the round trip only.
        int more0 = mbrontel.moreGameCalls, vib0 = mbrontel.vibrateCalls, music0 = mbrontel.musicCalls;
        int channel0 = mbrontel.channelCalls;
        String bridge = GameRenderer.nativeBridgeCheck("中文");
        System.out.println("     bridge: " + bridge);
        check(bridge.contains("void=ok") && mbrontel.moreGameCalls == more0 + 1, "a void host call arrives");
        check(bridge.contains("long=ok") && mbrontel.vibrateCalls == vib0 + 1 && mbrontel.lastVibrateMs == 300, "vibration gets 300 ms");
        check(bridge.contains("int=0") && mbrontel.musicCalls == music0 + 1, "the music answer comes back");
        check(bridge.contains("string=desktop") && mbrontel.channelCalls == channel0 + 1, "the channel string comes back");
        check(bridge.contains("missing=error"), "a missing host method reports an error and the VM goes on");
        check(bridge.contains("gb=d6d0cec4"), "host strings convert to GB2312 bytes");

        int gen = GameRenderer.nativeSceneTag();
        GameRenderer.nativeTouch(GameRenderer.TOUCH_DOWN, 0, 240, 400);
        GameRenderer.nativeTouch(GameRenderer.TOUCH_UP, 0, 240, 400);
        GameRenderer.nativeText("abc");
        GameRenderer.nativeKey(82, 0);  // menu
        check(GameRenderer.nativeStep(2) == 2, "touches, text and keys are taken without trouble");

        GameRenderer.nativePause();
        check(GameRenderer.nativeStep(5) == 0, "no frame runs while paused");
        GameRenderer.nativeResume();
        check(GameRenderer.nativeStep(5) == 5, "frames run again after resume");

        mbrontel.FromJavaZulExitGame(false);
        GameRenderer.nativeStep(5);
        check(!GameRenderer.nativeFinished(), "a refused exit changes nothing");

        boolean sample = GameRenderer.nativeSceneTag() == 100;  // the engine sample stands in for the game
        mbrontel.FromJavaZulExitGame(true);
        GameRenderer.nativeStep(10);
        if (sample) {
            check(GameRenderer.nativeFinished(), "a confirmed exit ends the sample run");
            check(!GameRenderer.nativeRender(), "no frame runs after the end");
        } else {
            System.out.println("     (the game decides about the exit; stage " + gen + ")");
        }

        GameRenderer.nativeShutdown();
        check(GameRenderer.nativeFinished(), "the library shuts down in order");
        String saved = "";
        try {
            saved = java.nio.file.Files.readString(save.toPath());
        } catch (java.io.IOException e) {
            saved = "";
        }
        check(saved.contains("\"game_guide\"") && saved.length() > 30, "the game's save is on disk after the shutdown");
        // The same process does not start a second game (the activity ends the process instead).
        GameRenderer.nativeInit(480, 800);
        check(GameRenderer.nativeStep(5) == 0 && GameRenderer.nativeFinished(),
              "no second game starts in the process that shut down");
        finish();
    }

    private static void finish() {
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("host test passed");
    }
}
