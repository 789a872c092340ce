// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view;
public class View {
    public View(android.content.Context c) {}
    public void setFocusableInTouchMode(boolean on) {}
    public final boolean requestFocus() { return true; }
    public android.os.IBinder getWindowToken() { return null; }
    public boolean onCheckIsTextEditor() { return false; }
    public android.view.inputmethod.InputConnection onCreateInputConnection(android.view.inputmethod.EditorInfo i) { return null; }
    public boolean onKeyPreIme(int keyCode, KeyEvent e) { return false; }
    public interface OnApplyWindowInsetsListener { WindowInsets onApplyWindowInsets(View v, WindowInsets insets); }
    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener l) {}
}
