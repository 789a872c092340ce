// A compile-time stand-in of the Android API (only what the app's activity uses).
package android.os;
public class Build {
    public static class VERSION {
        public static final int SDK_INT = 35;
    }
}
