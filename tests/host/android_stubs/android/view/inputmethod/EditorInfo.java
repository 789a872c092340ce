// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view.inputmethod;
public class EditorInfo {
    public static final int IME_ACTION_DONE = 6, IME_FLAG_NO_FULLSCREEN = 0x2000000;
    public int inputType, imeOptions;
}
