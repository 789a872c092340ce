// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view;
public final class MotionEvent {
    public static final int ACTION_DOWN = 0, ACTION_UP = 1, ACTION_MOVE = 2, ACTION_CANCEL = 3,
        ACTION_POINTER_DOWN = 5, ACTION_POINTER_UP = 6;
    public int getActionMasked() { return 0; }
    public int getActionIndex() { return 0; }
    public int getPointerId(int i) { return 0; }
    public float getX(int i) { return 0; }
    public float getY(int i) { return 0; }
}
