package com.vk.brontel;

/**
 * Drives the Android-side library on the desktop JVM: load, first and later initialisation, frames,
 * input, pause and resume, the host bridge in both directions, the exit callback and the shutdown.
 * Usage: HostTest <library.so> <asset dir> <data dir>. Exit code 0 when every check holds.
 */
public final class HostTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    public static void main(String[] args) {
        if (args.length < 3) {
            System.err.println("usage: HostTest <library.so> <asset dir> <data dir>");
            System.exit(2);
        }
        System.load(args[0]);
        GameRenderer.nativeSetPaths(args[1], args[2]);

        GameRenderer.nativeInit(480, 800);  // first call: the game starts
        check(GameRenderer.nativeStep(1) == 1, "the first frame runs");
        check(GameRenderer.nativeSceneTag() >= 0, "a stage is running after the first frame");
        check(GameRenderer.nativeStep(119) == 119, "120 frames run headless");

        GameRenderer.nativeInit(480, 800);  // later call: graphics context rebuilt, nothing restarts
        check(GameRenderer.nativeStep(10) == 10, "frames go on after the context is rebuilt");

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
        GameRenderer.nativeKey(82);  // menu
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
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("host test passed");
    }
}
