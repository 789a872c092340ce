// A compile-time stand-in of the Android API (only what the app's activity uses).
package android.view;
public final class WindowInsets {
    public DisplayCutout getDisplayCutout() { return null; }
}
