// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view.inputmethod;
public final class InputMethodManager {
    public static final int SHOW_IMPLICIT = 1;
    public void restartInput(android.view.View v) {}
    public boolean showSoftInput(android.view.View v, int flags) { return true; }
    public boolean hideSoftInputFromWindow(android.os.IBinder t, int flags) { return true; }
}
