// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.view.inputmethod;
public class BaseInputConnection implements InputConnection {
    public BaseInputConnection(android.view.View v, boolean fullEditor) {}
    public boolean commitText(CharSequence text, int newCursorPosition) { return true; }
    public boolean deleteSurroundingText(int before, int after) { return true; }
    public boolean sendKeyEvent(android.view.KeyEvent e) { return true; }
    public boolean performEditorAction(int action) { return true; }
}
