// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view;
public class KeyEvent {
    public static final int KEYCODE_BACK = 4, KEYCODE_MENU = 82, KEYCODE_DEL = 67, ACTION_DOWN = 0, ACTION_UP = 1;
    public final int getAction() { return 0; }
    public final int getKeyCode() { return 0; }
    public final int getRepeatCount() { return 0; }
}
