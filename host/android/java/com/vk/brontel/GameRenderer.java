package com.vk.brontel;

/**
 * The native side of the game's renderer. On a device the activity's GL renderer calls these from its
 * render thread (nativeInit from onSurfaceCreated/onSurfaceChanged, nativeRender from onDrawFrame);
 * touches and keys are handed over on the same thread.
 */
public final class GameRenderer {
    private GameRenderer() {}

    public static final int TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;

    /** Where the content was unpacked and where the settings store lives; before the first nativeInit. */
    public static native void nativeSetPaths(String assetDir, String dataDir);

    /** Surface ready: the first call starts the game, later calls rebuild the graphics state. */
    public static native void nativeInit(int width, int height);

    /** One frame; false once the game has ended. */
    public static native boolean nativeRender();

    /** Several frames at once (test hosts); returns how many ran. */
    public static native int nativeStep(int frames);

    public static native boolean nativeFinished();

    /** A touch in surface pixels (y down). */
    public static native void nativeTouch(int phase, int id, float x, float y);

    /** An Android key code (KEYCODE_BACK, KEYCODE_MENU). */
    public static native void nativeKey(int keyCode);

    /** Text typed into the focused entry field. */
    public static native void nativeText(String text);

    /** The activity paused / resumed. */
    public static native void nativePause();

    public static native void nativeResume();

    /** Orderly end of the library. */
    public static native void nativeShutdown();

    /** Test hosts: the running stage's tag, -1 when none. */
    public static native int nativeSceneTag();

    /** Test hosts: one call of each kind into the host class; see the library for the answer's shape. */
    public static native String nativeBridgeCheck(String probe);
}
