package com.vk.brontel;

/**
 * The native side of the game's renderer. On a device the activity's GL renderer calls these from its
 * render thread (nativeInit after onSurfaceCreated made a context, nativeResize for a later size
 * change, nativeRender from onDrawFrame); touches, keys and text are handed over on the same thread.
 * One game runs per process: after nativeShutdown the activity ends the process.
 */
public final class GameRenderer {
    private GameRenderer() {}

    public static final int TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;

    /** The content folder ("" when the content comes from the package) and where the save lives; before the first nativeInit. */
    public static native void nativeSetPaths(String assetDir, String dataDir);

    /** The content is read in place from the package through this android.content.res.AssetManager. */
    public static native void nativeUsePackageAssets(Object assetManager);

    /** A new graphics context: the first call starts the game, later calls rebuild the graphics state. */
    public static native void nativeInit(int width, int height);

    /** The surface changed size; the graphics context was kept. */
    public static native void nativeResize(int width, int height);

    /** One frame; false once the game has ended. */
    public static native boolean nativeRender();

    /** Several frames at once (test hosts); returns how many ran. */
    public static native int nativeStep(int frames);

    public static native boolean nativeFinished();

    /** A touch in surface pixels (y down); one that goes down in the margins around the picture is dropped. */
    public static native void nativeTouch(int phase, int id, float x, float y);

    /** Surface pixels along each edge that the picture keeps clear of (display cutout, system bars). */
    public static native void nativeInsets(float left, float top, float right, float bottom);

    /** A key press: the Android key code (KEYCODE_BACK, KEYCODE_MENU) and the event's repeat count. */
    public static native void nativeKey(int keyCode, int repeatCount);

    /** Text committed by the keyboard into the focused entry field; "\b" deletes a character. */
    public static native void nativeText(String text);

    /** Whether an entry field has the focus (the soft keyboard shows while it has). */
    public static native boolean nativeWantsKeyboard();

    /** The soft keyboard was closed: the field gives up the focus. */
    public static native void nativeKeyboardClosed();

    /** The activity paused / resumed. */
    public static native void nativePause();

    public static native void nativeResume();

    /** Orderly end of the library. */
    public static native void nativeShutdown();

    /** Test hosts: the running stage's tag, -1 when none. */
    public static native int nativeSceneTag();

    /** Test hosts: a shown control's centre in surface pixels, by its name path; null when none. */
    public static native float[] nativeControlCenter(String path);

    /** Test hosts: the focused entry field's text, null when no field has the focus. */
    public static native String nativeFocusedText();

    /** Test hosts: how many times the graphics context was rebuilt. */
    public static native int nativeContextRestores();

    /** Test hosts: one call of each kind into the host class; see the library for the answer's shape. */
    public static native String nativeBridgeCheck(String probe);
}
