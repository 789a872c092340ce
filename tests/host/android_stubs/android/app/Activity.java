// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.app;
public class Activity extends android.content.Context {
    protected void onCreate(android.os.Bundle state) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}
    public void finish() {}
    public boolean isChangingConfigurations() { return false; }
    public final void runOnUiThread(Runnable r) {}
    public void setContentView(android.view.View v) {}
    public boolean onTouchEvent(android.view.MotionEvent e) { return false; }
    public boolean onKeyDown(int keyCode, android.view.KeyEvent e) { return false; }
}
